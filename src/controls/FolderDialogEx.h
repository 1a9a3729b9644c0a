#pragma once
// The folder browse dialog: the shell's folder browser (through the side-effect table) with a
// window caption, a title line above the tree, an initial selection, a status line that
// follows the selection, and three options. The chosen file-system path is Folder.
#include "win/Component.h"

#include <windows.h>
#include <shlobj.h>
#include <string>

class TForm;

enum TFolderOption { foNewDlg, foEditBox, foShowFiles };
// A set of TFolderOption: bit n stands for the option of ordinal n.
using TFolderOptions = unsigned;
constexpr TFolderOptions FolderOptionSet(TFolderOption option) { return 1u << option; }

class TFolderDialogEx : public TComponent {
public:
    // The owner's window becomes the browser's owner when the owner is a form; any other
    // owner, or none, gives a browser without an owner.
    explicit TFolderDialogEx(TComponent* AOwner);

    // Runs the browser with a caption (empty: the browser's own), a title line (empty: text
    // 10302 "Wählen Sie einen Ordner") and the folder to select first. The status line shows
    // text 10301 "Pfad:" and the path of the selection, or text 10300 "Kein Pfad." for an item
    // without one. True when a folder was chosen; Folder is then its path, else empty.
    bool Execute(const std::wstring& ACaption, const std::wstring& ATitle, const std::wstring& AFolder);
    // The same with the two status prefixes (empty: the texts above).
    bool Execute(const std::wstring& ACaption, const std::wstring& ATitle, const std::wstring& AFolder,
                 const std::wstring& AStatusPrompt1, const std::wstring& AStatusPrompt2);

    // The chosen path, as the shell gives it (a trailing backslash only for a drive root).
    const std::wstring& Folder() const { return FFolder; }
    TFolderOptions Options() const { return FOptions; }
    void SetOptions(TFolderOptions value) { FOptions = value; }

    // The browse description's flags for the options: BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT,
    // plus BIF_NEWDIALOGSTYLE (foNewDlg), BIF_EDITBOX (foEditBox), BIF_BROWSEINCLUDEFILES
    // (foShowFiles).
    UINT BrowseFlags() const;

private:
    bool RunBrowser();
    static int CALLBACK BrowseCallback(HWND wnd, UINT msg, LPARAM lParam, LPARAM data);
    void BrowserInitialized(HWND wnd);
    void SelectionChanged(HWND wnd, PCIDLIST_ABSOLUTE item);

    std::wstring FFolder;
    TFolderOptions FOptions = 0;
    TForm* FOwner = nullptr;
    std::wstring InitCaption;
    std::wstring InitTitle;
    std::wstring InitFolder;
    std::wstring StatusPrompt1;
    std::wstring StatusPrompt2;
};
