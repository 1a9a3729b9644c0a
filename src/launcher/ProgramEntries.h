#pragma once
// What typing in the launcher finds: the entries and folders below the Start menu's Programs
// folders and the quick links (listed here), the programs on the search path, those registered
// by name and the Control Panel's items (each listed by a lister of its own, SearchSources), and
// the typed text itself when it is a command. The folders are read by plain directory listing
// when a search first needs them, and everything is named as the program tree names it.
#include "util/FileStamp.h"
#include "win/ShellNames.h"

#include <cstddef>
#include <string>
#include <set>
#include <utility>
#include <vector>

class TStrings;

enum class TEntryKind {
    Program,           // an entry of the Start menu
    Folder,            // a folder of the Start menu
    QuickLink,
    PathProgram,       // a program on the search path
    RegisteredProgram, // a program registered by name (App Paths)
    ControlPanelItem,
    Command,           // the typed text, run as the run box runs it
};

struct TProgramEntry {
    TEntryKind Kind = TEntryKind::Program;
    // As the tree shows it; a quick link's name; a program's file name (or registered name); a
    // Control Panel item's name.
    std::wstring Name;
    // Where it lives, searched with the name: the folders between the Programs folder and the
    // entry, named as the tree names them and joined by "\"; empty at the top of the Programs
    // folder, for quick links and for programs on the search path.
    std::wstring Folder;
    // Where it lives as the row shows it when that is not Folder: the folder of a program on
    // the search path, a word for a quick link or a Control Panel item.
    std::wstring Location;
    // The file or folder; a quick link's path; a Control Panel item's name as the shell parses it.
    std::wstring Path;
    // A Control Panel item's absolute item ID list, as the shell opens it.
    std::string Item;
    // A folder without a desktop.ini, which shows the shell's one folder icon.
    bool PlainFolder = false;
    // A Start menu file's size and last write time as its folder's listing gave them: what tells
    // that a shortcut's target, once read, still holds.
    TFileStamp Stamp;
    bool IsFolder() const { return Kind == TEntryKind::Folder; }
    // Where it comes from, for the order of rows alike otherwise (TSearchIndex): the Start menu
    // and the quick links, the programs on the search path and registered by name, the Control
    // Panel.
    int SourceOrder() const;
};

// Whether every stamp, taken at takenAt (FILETIME units), is still that of its file or folder.
// A write time can be as coarse as the system's clock tick, so a change right after an earlier
// one may leave it as it was: a stamp written less than two seconds before it was taken is not
// trusted, and the folders are read again.
bool StampsCurrent(const std::vector<std::pair<std::wstring, TFileStamp>>& stamps, std::uint64_t takenAt);

// A damaged or looping folder tree (a junction the listing cannot tell, say) must not hold up
// the launcher: folders deeper than this below a Programs folder are not read, and no more
// entries than this are taken.
constexpr int MaxEntryDepth = 8;
constexpr size_t MaxEntries = 50000;

// The Programs folders that a search reads, each once: first the one that the tree shows (root
// as the tree takes it: "rfPrograms", "rfCommonPrograms" or a folder; empty when it names
// none), then the other Programs folders that can be found.
std::vector<std::wstring> SearchedProgramsFolders(const std::wstring& treeRoot);

class TProgramEntryLister {
public:
    // Adds what lies below a Programs folder: its entries at every level and, for the folder that
    // the tree shows (treeFolder), its folders too. Hidden items are left out as the tree leaves
    // them out, and junctions and symbolic links to folders are not followed. An entry of another
    // Programs folder is left out when the tree's folder has one of the same name at the same
    // folder path (letter case ignored): the shell shows the two as one.
    void AddProgramsFolder(const std::wstring& root, bool treeFolder);
    // Adds the quick links of a link list ("name TAB path" lines) that have a name and a path;
    // separators ("-") and lines without a TAB are left out.
    void AddQuickLinks(const TStrings& links);
    std::vector<TProgramEntry>& Entries() { return FEntries; }
    // What tells whether the entries are still those on disk: each folder listed (a folder that
    // could not be listed included), stamped just before its listing, and each desktop.ini that
    // named something, stamped before it was read. An entry added, removed or renamed changes
    // its folder's stamp.
    const std::vector<std::pair<std::wstring, TFileStamp>>& Stamps() const { return FStamps; }

private:
    // What a listing of a folder found: its items' file names one after the other (a folder of
    // many items makes one string, not one each), where each item's name lies in them, and
    // whether the folder holds a desktop.ini.
    struct TListed {
        size_t NameStart, NameLength;
        DWORD Attributes;
        std::uint64_t Size, LastWrite;
    };
    struct TListing {
        std::wstring Names;
        std::vector<TListed> Items;
        bool HasDesktopIni = false;
    };
    bool Full() const { return FEntries.size() >= MaxEntries; }
    // Lists a folder's items that the tree shows (hidden ones are left out); false when it
    // cannot be listed.
    bool List(const std::wstring& path, TListing& listing);
    // Adds the listed items of the folder at path, whose folder path below the Programs folder
    // is folder and which lies depth levels below it.
    void AddItems(const std::wstring& path, const std::wstring& folder, const TListing& listing, int depth,
                  bool treeFolder);
    // Whether an entry of that folder path and name was taken from the tree's folder.
    bool Shadowed(const std::wstring& folder, const std::wstring& name);

    TExtensionRules FRules;
    std::vector<TProgramEntry> FEntries;
    std::vector<std::pair<std::wstring, TFileStamp>> FStamps;
    // The entries taken from the tree's folder, as runs [first, end) of FEntries.
    std::vector<std::pair<size_t, size_t>> FTreeRuns;
    // Folder path and name, in upper case, of each entry of the tree's folder; made only once
    // another Programs folder has an entry to compare, from the runs up to FKeyedRuns.
    std::set<std::wstring> FSeen;
    size_t FKeyedRuns = 0;
};
