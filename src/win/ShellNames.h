#pragma once
// What the shell answers alike for many items, asked of it once and then applied to the others
// (the display names of the items of a folder listing), and the test for the settings that make
// the shell show a folder or its items otherwise (a desktop.ini). Every item that the shell may
// show otherwise is still asked of the shell.
#include <shlobj.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Whether the folder at the path holds a desktop.ini, which can give it an icon or names of its
// own; true too where that cannot be told (no path, or a path too long to look into).
bool MayHaveDesktopIni(const std::wstring& folder);

// The shell's rule for showing a file's extension, learnt per kind of item (attribute bits) and
// extension from the shell's first answer for a file of that kind, and then applied to the
// others. The rule depends on the extension alone (the user's setting for known types and the
// file type's own), so several listings may share one set.
class TExtensionRules {
public:
    TExtensionRules() = default;
    TExtensionRules(const TExtensionRules&) = delete;
    TExtensionRules& operator=(const TExtensionRules&) = delete;

    // The display name of a file whose extension begins at stem (0 < stem <= fileName.size()):
    // by the rule learnt for its kind and extension, or askShell's answer, from which the rule is
    // learnt. An extension whose first answer was neither form is asked every time.
    std::wstring NameOf(ULONG attributes, const std::wstring& fileName, size_t stem,
                        const std::function<std::wstring()>& askShell);

private:
    enum class TRule { Shown, Hidden, AskShell };
    // The kind of item (its stream and link bits) and the extension.
    using TKey = std::pair<ULONG, std::wstring>;
    std::map<TKey, TRule> FRules;
    std::map<TKey, TRule>::iterator FLast = FRules.end();
};

// The display names (SHGDN_INFOLDER) of the items that one listing of a folder reads.
//
// The shell names a file by its file name, with the extension hidden or shown by a rule that
// depends on the extension, and looks that rule up in the registry for every file; here the
// rules of TExtensionRules decide. The shell is asked as before for a folder, an item outside
// the file system, a file that a desktop.ini of the folder names ([LocalizedFileNames]), a name
// that is all extension, and every file of an extension whose first answer was neither form.
class TFolderNames {
public:
    // folderPath: the file-system path of the listed folder; empty for a folder that has none.
    explicit TFolderNames(const std::wstring& folderPath);
    // The same with extension rules shared with other listings, and with what the caller knows
    // already of whether the folder may hold a desktop.ini.
    TFolderNames(const std::wstring& folderPath, TExtensionRules& rules, bool mayHaveDesktopIni);
    TFolderNames(const TFolderNames&) = delete;
    TFolderNames& operator=(const TFolderNames&) = delete;

    // The item's name in the file system (its parsing name in the folder); empty for an item
    // outside the file system or of a folder without a path.
    std::wstring FileNameOf(IShellFolder* folder, PCUITEMID_CHILD child, ULONG attributes) const;
    // The path of the item of that file name; empty for an empty file name.
    std::wstring PathOf(const std::wstring& fileName) const;
    // attributes: the item's SFGAO_* attributes (the folder, stream, link and file-system
    // bits at least); fileName: as FileNameOf gave it.
    std::wstring NameOf(IShellFolder* folder, PCUITEMID_CHILD child, ULONG attributes, const std::wstring& fileName);
    // The same for an item that the caller found in the file system itself: askShell gives the
    // shell's display name of the item, when the rules need it.
    std::wstring NameOf(ULONG attributes, const std::wstring& fileName, const std::function<std::wstring()>& askShell);

private:
    bool NamedByDesktopIni(const std::wstring& fileName) const;

    std::wstring FFolderPath;  // empty where items are not looked at in the file system
    // The file names that the folder's desktop.ini gives names of their own.
    std::vector<std::wstring> FLocalized;
    TExtensionRules FOwnRules;
    TExtensionRules* FRules;
};

// The shell's display name of a child item in the form flags asks for; empty when it has none.
std::wstring ShellDisplayName(IShellFolder* folder, PCUITEMID_CHILD child, SHGDNF flags);
// The shell's display name in its folder (SHGDN_INFOLDER) of the item at a file-system path;
// empty when the shell does not know the path.
std::wstring ShellDisplayNameOfPath(const std::wstring& path);

// A shortcut never shows its extension, whatever the shell's setting for other types: the
// display name without ".lnk" when both it and the item's path end in it.
std::wstring ShortcutDisplayName(std::wstring name, const std::wstring& path);
