#include "win/Dialogs.h"

#include "win/Application.h"
#include "win/SideEffects.h"
#include "win/Timer.h"

#include <algorithm>
#include <vector>

namespace {
// Room for a long path: a name that does not fit would make the dialog fail.
const size_t FileNameBufferSize = 32768;

const wchar_t* NullIfEmpty(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

// The window that opened the dialog gets the keyboard back (a form puts the focus back where it
// was as it is activated). As the dialog goes, the system may hand the activation to another
// program's window behind it: Wine does under a window manager that passes over an owned window
// such as ours, and takes the keyboard back from that one only when the window manager offers
// it to the program again, which it does for a window shown anew. Our owner window, which
// carries the taskbar entry, is that one: shown anew without being activated, it hands the
// keyboard on to our active window.
void GiveKeyboardBack(HWND owner)
{
    if (!owner || !IsWindow(owner) || !IsWindowVisible(owner)) return;
    const HWND top = GetAncestor(owner, GA_ROOT);
    if (GetForegroundWindow() != top) {
        SetForegroundWindow(top);
        const HWND taskbarOwner = GetWindow(top, GW_OWNER);
        if (taskbarOwner && IsWindowVisible(taskbarOwner)) {
            ShowWindow(taskbarOwner, SW_HIDE);
            ShowWindow(taskbarOwner, SW_SHOWNA);
        }
    }
}
}  // namespace

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

TOpenDialog::~TOpenDialog() = default;

namespace {
constexpr unsigned KeepKeyboardMs = 3000, KeepKeyboardEveryMs = 50;

// What the system shows of the user's input now; keys by the thread's own state (what its
// messages said) for the moment the dialog closed, by the keyboard's state afterwards.
TUserInputWatch::TLook InputNow(bool threadKeys)
{
    TUserInputWatch::TLook look;
    LASTINPUTINFO info{};
    info.cbSize = sizeof(info);
    if (GetLastInputInfo(&info)) look.LastInput = info.dwTime;
    POINT pointer{};
    GetCursorPos(&pointer);
    look.PointerX = pointer.x;
    look.PointerY = pointer.y;
    for (int vk = 1; vk < 255; ++vk) {
        const SHORT state = threadKeys ? GetKeyState(vk) : GetAsyncKeyState(vk);
        if (state & 0x8000) look.Down.set(static_cast<size_t>(vk));
    }
    look.Now = GetTickCount();
    return look;
}
}  // namespace

void TOpenDialog::KeepKeyboard(HWND owner)
{
    if (!owner) return;
    FKeptFor = owner;
    FInput.Start(InputNow(true));
    const DWORD started = GetTickCount();
    if (!FKeeper) FKeeper = std::make_unique<TTimer>(nullptr);
    FKeeper->SetInterval(KeepKeyboardEveryMs);
    FKeeper->OnTimer = [this, started](TObject*) {
        // A click, a move or a key of the user's since: wherever the keyboard went, the user
        // sent it. While that is not clear yet, the keyboard is left where it is.
        const TUserInputWatch::TVerdict input = FInput.Check(InputNow(false));
        if (GetTickCount() - started >= KeepKeyboardMs || input == TUserInputWatch::TVerdict::UserActed ||
            !IsWindow(FKeptFor)) {
            FKeeper->SetEnabled(false);
            return;
        }
        if (input == TUserInputWatch::TVerdict::Nothing) GiveKeyboardBack(FKeptFor);
    };
    FKeeper->SetEnabled(true);
}

std::wstring TOpenDialog::SystemFilter(const std::wstring& filter)
{
    if (filter.empty()) return std::wstring();
    std::wstring out = filter;
    for (wchar_t& c : out)
        if (c == L'|') c = L'\0';
    out.push_back(L'\0');
    out.push_back(L'\0');
    return out;
}

DWORD TOpenDialog::SystemFlags(TOpenOptions options)
{
    DWORD flags = OFN_EXPLORER;
    if (options & ofHideReadOnly) flags |= OFN_HIDEREADONLY;
    if (options & ofNoChangeDir) flags |= OFN_NOCHANGEDIR;
    if (options & ofPathMustExist) flags |= OFN_PATHMUSTEXIST;
    if (options & ofFileMustExist) flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    if (options & ofEnableSizing) flags |= OFN_ENABLESIZING;
    if (options & ofNoDereferenceLinks) flags |= OFN_NODEREFERENCELINKS;
    return flags;
}

bool TOpenDialog::Execute(HWND owner)
{
    if (!owner) owner = GetActiveWindow();
    if (!owner && Application) owner = Application->ShowOwner();
    std::vector<wchar_t> name(FileNameBufferSize, L'\0');
    FFileName.copy(name.data(), std::min(FFileName.size(), name.size() - 1));
    const std::wstring filter = SystemFilter(FFilter);

    OPENFILENAMEW info{};
    info.lStructSize = sizeof(info);
    info.hwndOwner = owner;
    info.lpstrFilter = NullIfEmpty(filter);
    info.nFilterIndex = static_cast<DWORD>(FFilterIndex > 0 ? FFilterIndex : 0);
    info.lpstrFile = name.data();
    info.nMaxFile = static_cast<DWORD>(name.size());
    info.lpstrInitialDir = NullIfEmpty(FInitialDir);
    info.lpstrTitle = NullIfEmpty(FTitle);
    info.lpstrDefExt = NullIfEmpty(FDefaultExt);
    info.Flags = SystemFlags(FOptions);
    const BOOL chosen = SideEffects().GetOpenFileNameFn(&info);
    GiveKeyboardBack(owner);
    KeepKeyboard(owner);
    // Enter or Esc that ended the dialog may still be held: its repeats would press the button
    // that opened it, or the window's default button.
    if (Application) Application->IgnoreHeldKeys();
    if (!chosen) return false;
    FFileName = name.data();
    FFilterIndex = static_cast<int>(info.nFilterIndex);
    return true;
}
