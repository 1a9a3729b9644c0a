/*
 * Shows the shell's folder browser and keeps the file-system path the user confirms. Both Execute
 * overloads store their texts in members and end in RunBrowser, which fills the browse description
 * and makes the call. While that call runs, the static callback gets the object back from its data
 * argument and reads the stored texts to set the caption, the first selection and the status line.
 * The result goes into FFolder, which is empty after a cancel.
 */
#include "controls/FolderDialogEx.h"

#include "framework/LanguageManager.h"
#include "win/Form.h"
#include "win/SideEffects.h"

#include <objbase.h>

namespace {

// The shell's browser wants COM on this thread (the new dialog style needs it); a thread that
// already runs another apartment model keeps its own.
class ComScope {
public:
    // S_FALSE, for COM already initialised in this mode, counts as success and also needs its own
    // CoUninitialize. A refused mode change fails and must not be balanced.
    ComScope() : FInitialized(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope()
    {
        if (FInitialized) CoUninitialize();
    }
    // A copy would call CoUninitialize a second time for one initialisation.
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool FInitialized;
};

// The file-system path of a shell item; empty for an item without one.
std::wstring PathOfItem(PCIDLIST_ABSOLUTE item)
{
    wchar_t path[MAX_PATH + 1] = {};
    if (!item || !SHGetPathFromIDListW(item, path)) return std::wstring();
    return path;
}

}  // namespace

TFolderDialogEx::TFolderDialogEx(TComponent* AOwner) : TComponent(AOwner), FOwner(dynamic_cast<TForm*>(AOwner)) {}

bool TFolderDialogEx::Execute(const std::wstring& ACaption, const std::wstring& ATitle, const std::wstring& AFolder)
{
    return Execute(ACaption, ATitle, AFolder, std::wstring(), std::wstring());
}

bool TFolderDialogEx::Execute(const std::wstring& ACaption, const std::wstring& ATitle, const std::wstring& AFolder,
                              const std::wstring& AStatusPrompt1, const std::wstring& AStatusPrompt2)
{
    InitCaption = ACaption;
    InitTitle = ATitle;
    InitFolder = AFolder;
    StatusPrompt1 = AStatusPrompt1;
    StatusPrompt2 = AStatusPrompt2;
    return RunBrowser();
}

UINT TFolderDialogEx::BrowseFlags() const
{
    UINT flags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    if (FOptions & FolderOptionSet(foNewDlg)) flags |= BIF_NEWDIALOGSTYLE;
    if (FOptions & FolderOptionSet(foEditBox)) flags |= BIF_EDITBOX;
    if (FOptions & FolderOptionSet(foShowFiles)) flags |= BIF_BROWSEINCLUDEFILES;
    return flags;
}

bool TFolderDialogEx::RunBrowser()
{
    // Declared first so that it is destroyed last, after the item list has been freed.
    ComScope com;
    wchar_t displayName[MAX_PATH + 1] = {};
    // A named local, because the description holds only a raw pointer to its characters while the
    // browser runs.
    const std::wstring title = InitTitle.empty() ? GetResStringDef(10302, L"Wählen Sie einen Ordner") : InitTitle;
    BROWSEINFOW info{};
    info.hwndOwner = FOwner ? FOwner->Handle() : nullptr;
    info.pidlRoot = nullptr;  // the desktop
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    info.ulFlags = BrowseFlags();
    info.lpfn = &TFolderDialogEx::BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(this);

    PIDLIST_ABSOLUTE item = SideEffects().BrowseForFolderFn(&info);
    // Cleared only once the browser has returned, so the previous choice stays readable while it
    // is open.
    FFolder.clear();
    if (!item) return false;
    FFolder = PathOfItem(item);
    CoTaskMemFree(item);
    // Only file-system folders can be confirmed; an item without a path counts as no choice.
    return !FFolder.empty();
}

int CALLBACK TFolderDialogEx::BrowseCallback(HWND wnd, UINT msg, LPARAM lParam, LPARAM data)
{
    auto* self = reinterpret_cast<TFolderDialogEx*>(data);
    // Nothing may unwind through the shell's dialog.
    try {
        if (msg == BFFM_INITIALIZED)
            self->BrowserInitialized(wnd);
        else if (msg == BFFM_SELCHANGED)
            self->SelectionChanged(wnd, reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam));
    } catch (...) {
    }
    return 0;
}

void TFolderDialogEx::BrowserInitialized(HWND wnd)
{
    if (!InitCaption.empty()) SetWindowTextW(wnd, InitCaption.c_str());
    // TRUE tells the browser that the last argument is a path string and not an item list.
    SendMessageW(wnd, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(InitFolder.c_str()));
}

void TFolderDialogEx::SelectionChanged(HWND wnd, PCIDLIST_ABSOLUTE item)
{
    const std::wstring path = PathOfItem(item);
    std::wstring prefix;
    if (!path.empty())
        prefix = StatusPrompt2.empty() ? GetResStringDef(10301, L"Pfad:") : StatusPrompt2;
    else
        prefix = StatusPrompt1.empty() ? GetResStringDef(10300, L"Kein Pfad.") : StatusPrompt1;
    // With the default texts, C:\Temp gives "Pfad: C:\Temp"; an item without a path gives "Kein
    // Pfad." and a trailing blank.
    const std::wstring status = prefix + L" " + path;
    SendMessageW(wnd, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(status.c_str()));
}
