#pragma once
// What the shell answers alike for many items, asked of it once and then applied to the others
// (the display names of the items of a folder listing), and the test for the settings that make
// the shell show a folder or its items otherwise (a desktop.ini). Every item that the shell may
// show otherwise is still asked of the shell.
#include <shlobj.h>

#include <map>
#include <string>
#include <vector>

// Whether the folder at the path holds a desktop.ini, which can give it an icon or names of its
// own; true too where that cannot be told (no path, or a path too long to look into).
bool MayHaveDesktopIni(const std::wstring& folder);

// The display names (SHGDN_INFOLDER) of the items that one listing of a folder reads.
//
// The shell names a file by its file name, with the extension hidden or shown by a rule that
// depends on the extension (the user's setting for known types and the file type's own), and
// looks that rule up in the registry for every file. Here its answer for the first file of each
// extension and kind decides for the others of the listing. The shell is asked as before for a
// folder, an item outside the file system, a file that a desktop.ini of the folder names
// ([LocalizedFileNames]), a name that is all extension, and every file of an extension whose
// first answer was neither form.
class TFolderNames {
public:
    // folderPath: the file-system path of the listed folder; empty for a folder that has none.
    explicit TFolderNames(const std::wstring& folderPath);

    // The item's name in the file system (its parsing name in the folder); empty for an item
    // outside the file system or of a folder without a path.
    std::wstring FileNameOf(IShellFolder* folder, PCUITEMID_CHILD child, ULONG attributes) const;
    // The path of the item of that file name; empty for an empty file name.
    std::wstring PathOf(const std::wstring& fileName) const;
    // attributes: the item's SFGAO_* attributes (the folder, stream, link and file-system
    // bits at least); fileName: as FileNameOf gave it.
    std::wstring NameOf(IShellFolder* folder, PCUITEMID_CHILD child, ULONG attributes, const std::wstring& fileName);

private:
    enum class TExtensionRule { Shown, Hidden, AskShell };
    bool NamedByDesktopIni(const std::wstring& fileName) const;

    std::wstring FFolderPath;  // empty where items are not looked at in the file system
    // The file names that the folder's desktop.ini gives names of their own.
    std::vector<std::wstring> FLocalized;
    // The rule by kind (attribute bits) and extension, as the shell's first answer showed it.
    std::map<std::wstring, TExtensionRule> FRules;
};

// The shell's display name of a child item in the form flags asks for; empty when it has none.
std::wstring ShellDisplayName(IShellFolder* folder, PCUITEMID_CHILD child, SHGDNF flags);
