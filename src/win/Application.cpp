#include "win/Application.h"

#include "win/Exceptions.h"
#include "win/Form.h"
#include "win/Keyboard.h"
#include "win/Menus.h"
#include "win/SideEffects.h"
#include "win/Timer.h"

#include <commctrl.h>

#include <cstdlib>
#include <vector>

TApplication* Application = nullptr;

namespace {
const wchar_t* const OwnerClass = L"OrbelleApplication";
const wchar_t* const UtilityClass = L"OrbelleUtility";

std::wstring ModuleBaseName()
{
    std::wstring name = ProgramFileName();
    size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name.erase(0, slash + 1);
    size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos) name.erase(dot);
    return name;
}

// The owner window's class has the application icon for the taskbar entry; the utility
// window is never seen and needs neither icon nor cursor (a class icon costs a scaled copy).
void RegisterClassOnce(const wchar_t* name, WNDPROC proc, bool withIcon)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &wc)) return;
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    if (withIcon) {
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    }
    wc.lpszClassName = name;
    if (!RegisterClassExW(&wc)) RaiseLastOSError();
}
}  // namespace

std::wstring ProgramFileName()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n < buffer.size()) return std::wstring(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring CurrentExceptionMessage()
{
    try {
        throw;
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        std::string what = e.what();
        return std::wstring(what.begin(), what.end());
    } catch (...) {
        return L"Unbekannter Fehler";
    }
}

TApplication::TApplication() : TComponent(nullptr), FTitle(ModuleBaseName())
{
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    RegisterClassOnce(OwnerClass, OwnerWndProc, true);
    // The owner window has a caption (the taskbar entry's text) and no size, so that it is
    // never seen itself.
    FHandle = CreateWindowExW(0, OwnerClass, FTitle.c_str(),
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                              GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!FHandle) RaiseLastOSError();
    Application = this;
}

HWND TApplication::ShowOwner()
{
    if (!FOwnerShown && FHandle) {
        FOwnerShown = true;
        const bool taskbarEntry = !(GetWindowLongW(FHandle, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        if (taskbarEntry && !IsWindowVisible(FHandle)) ShowWindow(FHandle, SW_SHOWNOACTIVATE);
    }
    return FHandle;
}

HWND TApplication::UtilityWindow()
{
    if (!FUtility) {
        RegisterClassOnce(UtilityClass, UtilityWndProc, false);
        FUtility = CreateWindowExW(WS_EX_TOOLWINDOW, UtilityClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        if (!FUtility) RaiseLastOSError();
    }
    return FUtility;
}

TApplication::~TApplication()
{
    DestroyComponents();
    if (FUtility) DestroyWindow(FUtility);
    if (FHandle) DestroyWindow(FHandle);
    if (Application == this) Application = nullptr;
}

void TApplication::SetTitle(const std::wstring& title)
{
    FTitle = title;
    if (FHandle) SetWindowTextW(FHandle, title.c_str());
}

bool TApplication::IsKeyMsg(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN && msg.message != WM_SYSCHAR && msg.message != WM_CHAR)
        return false;
    TWinControl* control = TWinControl::FindControl(msg.hwnd);
    if (!control) return false;
    TForm* form = control->ParentForm();
    if (!form || !form->Enabled()) return false;
    if (form->PreviewKey(msg)) return true;
    switch (ContextMenuKey(msg, KeyboardShiftState())) {
    case TMenuKey::Open:
        SendMessageW(msg.hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(msg.hwnd), -1);
        return true;
    case TMenuKey::Swallow:
        return true;
    case TMenuKey::None:
        break;
    }
    if (msg.message == WM_CHAR) return false;
    if (msg.message == WM_SYSCHAR) return form->DialogChar(static_cast<wchar_t>(msg.wParam));
    WORD key = static_cast<WORD>(msg.wParam);
    if (key != VK_RETURN && key != VK_ESCAPE && key != VK_TAB) return false;
    if (control->WantsKey(key)) {
        // A control wants Esc only to end something of its own (a list it opened, an edit in
        // place, a drag); held, the key would go on as the form's Esc and close the window.
        if (key == VK_ESCAPE) IgnoreHeldKeys();
        return false;
    }
    return form->DialogKey(key, KeyboardShiftState());
}

void TApplication::IgnoreHeldKeys()
{
    // The state as of the messages handled so far: a key whose release is still queued counts
    // as held, and its key-up clears it.
    for (int key = 1; key < 256; ++key)
        if (GetKeyState(key) < 0) FHeldKeys.set(static_cast<size_t>(key));
}

bool TApplication::IsHeldKeyRepeat(const MSG& msg)
{
    if (FHeldKeys.none()) return false;
    const size_t key = msg.wParam & 0xFF;
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (!FHeldKeys.test(key)) return false;
        // Bit 30: the key was down before this message, so this is the same press repeated.
        if (msg.lParam & (LPARAM(1) << 30)) return true;
        FHeldKeys.reset(key);
        return false;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        FHeldKeys.reset(key);
        return false;
    default:
        return false;
    }
}

bool TApplication::ProcessMessage(MSG& msg)
{
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        FTerminated = true;
        return true;
    }
    if (IsHeldKeyRepeat(msg)) return true;
    bool handled = false;
    try {
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) WatchMouse(msg);
        handled = IsKeyMsg(msg);
    } catch (...) {
        HandleCurrentException();
        handled = true;
    }
    if (!handled) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

void TApplication::AddMouseWatcher(const void* owner, TMouseWatcher watcher)
{
    FMouseWatchers.emplace_back(owner, std::move(watcher));
}

void TApplication::RemoveMouseWatchers(const void* owner)
{
    for (size_t i = FMouseWatchers.size(); i-- > 0;)
        if (FMouseWatchers[i].first == owner) FMouseWatchers.erase(FMouseWatchers.begin() + static_cast<std::ptrdiff_t>(i));
}

void TApplication::WatchMouse(const MSG& msg)
{
    // By index and through a copy: a watcher may add or remove watchers.
    for (size_t i = 0; i < FMouseWatchers.size(); ++i) {
        const TMouseWatcher watcher = FMouseWatchers[i].second;
        watcher(msg);
    }
}

void TApplication::ProcessMessages()
{
    MSG msg;
    while (ProcessMessage(msg)) {
    }
}

void TApplication::HandleMessage()
{
    MSG msg;
    if (!ProcessMessage(msg)) WaitMessage();
}

void TApplication::Run()
{
    while (!FTerminated) HandleMessage();
}

void TApplication::Terminate()
{
    if (!FTerminated) PostQuitMessage(0);
    FTerminated = true;
}

void TApplication::HandleCurrentException() { ShowException(CurrentExceptionMessage()); }

void TApplication::ShowException(const std::wstring& message)
{
    HWND owner = GetActiveWindow();
    if (!owner) owner = ShowOwner();
    std::wstring text = message;
    if (!text.empty() && text.back() > L'.') text += L'.';
    SideEffects().MessageBoxFn(owner, text.c_str(), FTitle.c_str(), MB_OK | MB_ICONSTOP);
}

int TApplication::RunGuarded(const std::function<int()>& body)
{
    try {
        return body();
    } catch (...) {
        std::wstring message = CurrentExceptionMessage();
        if (Application) {
            Application->ShowException(message);
        } else {
            SideEffects().MessageBoxFn(nullptr, message.c_str(), L"Fehler", MB_OK | MB_ICONSTOP);
        }
        return 1;
    }
}

LRESULT CALLBACK TApplication::OwnerWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER) {
        try {
            TTimer::Dispatch(wParam);
        } catch (...) {
            if (Application) Application->HandleCurrentException();
        }
        return 0;
    }
    if (msg == WM_CLOSE) {
        // Close runs the form's OnClose: its error is shown like any handler's, and must not
        // cross the system's callback.
        try {
            if (Application && Application->MainForm()) Application->MainForm()->Close();
            else if (Application) Application->Terminate();
        } catch (...) {
            if (Application) Application->HandleCurrentException();
        }
        return 0;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

LRESULT CALLBACK TApplication::UtilityWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    try {
        LRESULT result = 0;
        if (TPopupMenu::HandleMenuMessage(msg, wParam, lParam, result)) return result;
    } catch (...) {
        if (Application) Application->HandleCurrentException();
        return 0;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

// The runtime's own answer to an exception that nothing caught names the exception's type in
// full, which links the whole C++ demangler into every program. Every exception of ours is
// caught and shown above; whatever still reaches terminate ends the process as abort does.
namespace __gnu_cxx {
void __verbose_terminate_handler()
{
    std::abort();
}
}  // namespace __gnu_cxx
