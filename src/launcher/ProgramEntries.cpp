#include "launcher/ProgramEntries.h"

#include "launcher/QuickLinks.h"
#include "util/ShellUtils.h"
#include "win/Component.h"
#include "win/Handles.h"
#include "win/ShellTreeView.h"
#include "win/StringList.h"

namespace {

// The shell's name of an item that may be named otherwise than by its file name; the file name
// where the shell does not know the item.
std::wstring ShellName(const std::wstring& path, const std::wstring& fileName)
{
    std::wstring name = ShellDisplayNameOfPath(path);
    return name.empty() ? fileName : name;
}

std::wstring JoinFolder(const std::wstring& folder, const std::wstring& name)
{
    return folder.empty() ? name : folder + L"\\" + name;
}

// The folder path and name in upper case: an entry's key among those of the tree's folder.
std::wstring EntryKey(const std::wstring& folder, const std::wstring& name)
{
    std::wstring key;
    key.reserve(folder.size() + 1 + name.size());
    key.append(folder).append(1, L'\\').append(name);
    // Most names are plain ASCII, which is upper-cased here; the system is asked only for the
    // others.
    bool ascii = true;
    for (wchar_t& c : key) {
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - (L'a' - L'A'));
        else if (c >= 0x80) ascii = false;
    }
    if (!ascii) CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
    return key;
}
}  // namespace

int TProgramEntry::SourceOrder() const
{
    switch (Kind) {
    case TEntryKind::PathProgram:
    case TEntryKind::RegisteredProgram: return 1;
    case TEntryKind::ControlPanelItem: return 2;
    case TEntryKind::Command: return 3;
    default: return 0;
    }
}

std::vector<std::wstring> SearchedProgramsFolders(const std::wstring& treeRoot)
{
    std::vector<std::wstring> folders{RemoveBackslash(TCustomShellTreeView::RootFolderPath(treeRoot))};
    for (const wchar_t* root : {L"rfPrograms", L"rfCommonPrograms"}) {
        // The tree's own is known already: the shell is asked for each folder once.
        if (SameText(root, treeRoot)) continue;
        std::wstring folder = RemoveBackslash(TCustomShellTreeView::RootFolderPath(root));
        if (!folder.empty() && !SameText(folder, folders.front())) folders.push_back(std::move(folder));
    }
    return folders;
}

bool StampsCurrent(const std::vector<std::pair<std::wstring, TFileStamp>>& stamps, std::uint64_t takenAt)
{
    constexpr std::uint64_t TrustedAge = 2 * 10'000'000ull;  // two seconds
    for (const auto& [path, stamp] : stamps)
        if (stamp.LastWrite + TrustedAge > takenAt || FileStampOf(path) != stamp) return false;
    return true;
}

bool TProgramEntryLister::List(const std::wstring& path, TListing& listing)
{
    listing = TListing();
    FStamps.emplace_back(path, FileStampOf(path));
    const std::wstring pattern = ExtendedPath(path + L"\\*");
    WIN32_FIND_DATAW data;
    // One request per batch of names, and no short names to make up.
    UniqueFind find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH));
    if (!find && GetLastError() == ERROR_INVALID_PARAMETER) find.reset(FindFirstFileW(pattern.c_str(), &data));
    if (!find) return false;
    do {
        const wchar_t* name = data.cFileName;
        if (name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0))) continue;
        const size_t length = wcsnlen(name, MAX_PATH);
        if (length == 11 && CompareStringOrdinal(name, 11, L"desktop.ini", 11, TRUE) == CSTR_EQUAL)
            listing.HasDesktopIni = true;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) continue;
        listing.Items.push_back({listing.Names.size(), length, data.dwFileAttributes,
                                 (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                                 (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                     data.ftLastWriteTime.dwLowDateTime});
        listing.Names.append(name, length);
    } while (FindNextFileW(find.get(), &data));
    // Names inside the folder may come from its desktop.ini, read after this.
    if (listing.HasDesktopIni) {
        std::wstring ini = path + L"\\desktop.ini";
        TFileStamp stamp = FileStampOf(ini);
        FStamps.emplace_back(std::move(ini), stamp);
    }
    return true;
}

bool TProgramEntryLister::Shadowed(const std::wstring& folder, const std::wstring& name)
{
    // Often the other Programs folder holds no entry at all: the keys are made at the first.
    for (; FKeyedRuns < FTreeRuns.size(); ++FKeyedRuns)
        for (size_t i = FTreeRuns[FKeyedRuns].first; i < FTreeRuns[FKeyedRuns].second; ++i)
            if (FEntries[i].Kind == TEntryKind::Program) FSeen.insert(EntryKey(FEntries[i].Folder, FEntries[i].Name));
    return FSeen.count(EntryKey(folder, name)) != 0;
}

void TProgramEntryLister::AddProgramsFolder(const std::wstring& root, bool treeFolder)
{
    TListing listing;
    if (root.empty() || !List(RemoveBackslash(root), listing)) return;
    const size_t first = FEntries.size();
    AddItems(RemoveBackslash(root), L"", listing, 0, treeFolder);
    if (treeFolder) FTreeRuns.push_back({first, FEntries.size()});
}

void TProgramEntryLister::AddItems(const std::wstring& path, const std::wstring& folder, const TListing& listing,
                                   int depth, bool treeFolder)
{
    TFolderNames names(path, FRules, listing.HasDesktopIni);
    std::wstring fileName;  // the item's, in one string for all of them
    for (const TListed& item : listing.Items) {
        if (Full()) return;
        fileName.assign(listing.Names, item.NameStart, item.NameLength);
        std::wstring full;
        full.reserve(path.size() + 1 + fileName.size());
        full.append(path).append(1, L'\\').append(fileName);
        if (item.Attributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A folder's own name may come from the desktop.ini inside it, so it is listed first.
            TListing inner;
            const bool followed = !(item.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) && depth < MaxEntryDepth;
            const bool listed = followed && List(full, inner);
            const std::wstring name = inner.HasDesktopIni ? ShellName(full, fileName) : fileName;
            if (treeFolder) {
                TProgramEntry entry;
                entry.Kind = TEntryKind::Folder;
                entry.Name = name;
                entry.Folder = folder;
                entry.Path = full;
                entry.PlainFolder = listed && !inner.HasDesktopIni;
                FEntries.push_back(std::move(entry));
            }
            if (listed) AddItems(full, JoinFolder(folder, name), inner, depth + 1, treeFolder);
            continue;
        }
        std::wstring name = ShortcutDisplayName(
            names.NameOf(SFGAO_FILESYSTEM | SFGAO_STREAM, fileName, [&] { return ShellName(full, fileName); }),
            fileName);
        if (!treeFolder && Shadowed(folder, name)) continue;
        TProgramEntry entry;
        entry.Name = std::move(name);
        entry.Folder = folder;
        entry.Path = std::move(full);
        entry.Stamp = TFileStamp{true, item.Size, item.LastWrite};
        FEntries.push_back(std::move(entry));
    }
}

void TProgramEntryLister::AddQuickLinks(const TStrings& links)
{
    for (int i = 0; i < links.Count() && !Full(); ++i) {
        const std::wstring& line = links[i];
        if (line.find(L'\t') == std::wstring::npos) continue;
        TProgramEntry entry;
        entry.Kind = TEntryKind::QuickLink;
        entry.Name = LinkName(line);
        entry.Path = LinkPath(line);
        if (entry.Name.empty() || entry.Name == L"-" || entry.Path.empty()) continue;
        FEntries.push_back(std::move(entry));
    }
}
