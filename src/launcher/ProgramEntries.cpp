#include "launcher/ProgramEntries.h"

#include "launcher/QuickLinks.h"
#include "util/ShellUtils.h"
#include "win/Component.h"
#include "win/Handles.h"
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

}  // namespace

bool TProgramEntryLister::List(const std::wstring& path, std::vector<TListed>& items, bool& hasDesktopIni) const
{
    items.clear();
    hasDesktopIni = false;
    const std::wstring pattern = ExtendedPath(path + L"\\*");
    WIN32_FIND_DATAW data;
    // One request per batch of names, and no short names to make up.
    UniqueFind find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH));
    if (!find && GetLastError() == ERROR_INVALID_PARAMETER) find.reset(FindFirstFileW(pattern.c_str(), &data));
    if (!find) return false;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        if (SameText(name, L"desktop.ini")) hasDesktopIni = true;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) continue;
        items.push_back({name, data.dwFileAttributes});
    } while (FindNextFileW(find.get(), &data));
    return true;
}

bool TProgramEntryLister::Seen(const std::wstring& folder, const std::wstring& name, bool remember)
{
    std::wstring key = folder + L"\\" + name;
    CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
    if (remember) return !FSeen.insert(std::move(key)).second;
    return FSeen.count(key) != 0;
}

void TProgramEntryLister::AddProgramsFolder(const std::wstring& root, bool treeFolder)
{
    std::vector<TListed> items;
    bool hasDesktopIni = false;
    if (root.empty() || !List(RemoveBackslash(root), items, hasDesktopIni)) return;
    AddItems(RemoveBackslash(root), L"", items, hasDesktopIni, 0, treeFolder);
}

void TProgramEntryLister::AddItems(const std::wstring& path, const std::wstring& folder,
                                   const std::vector<TListed>& items, bool hasDesktopIni, int depth, bool treeFolder)
{
    TFolderNames names(path, FRules, hasDesktopIni);
    for (const TListed& item : items) {
        if (Full()) return;
        const std::wstring full = path + L"\\" + item.FileName;
        if (item.Attributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A folder's own name may come from the desktop.ini inside it, so it is listed first.
            std::vector<TListed> inner;
            bool innerIni = false;
            const bool followed = !(item.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) && depth < MaxEntryDepth;
            const bool listed = followed && List(full, inner, innerIni);
            const std::wstring name = innerIni ? ShellName(full, item.FileName) : item.FileName;
            if (treeFolder) {
                TProgramEntry entry;
                entry.Kind = TEntryKind::Folder;
                entry.Name = name;
                entry.Folder = folder;
                entry.Path = full;
                entry.PlainFolder = listed && !innerIni;
                FEntries.push_back(std::move(entry));
            }
            if (listed) AddItems(full, JoinFolder(folder, name), inner, innerIni, depth + 1, treeFolder);
            continue;
        }
        std::wstring name = names.NameOf(SFGAO_FILESYSTEM | SFGAO_STREAM, item.FileName,
                                         [&] { return ShellName(full, item.FileName); });
        name = ShortcutDisplayName(name, item.FileName);
        if (treeFolder) Seen(folder, name, true);
        else if (Seen(folder, name, false)) continue;
        TProgramEntry entry;
        entry.Name = std::move(name);
        entry.Folder = folder;
        entry.Path = full;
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
