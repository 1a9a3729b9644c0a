/*
 * Keeps the names of the programs found in the folders of the PATH variable and turns a typed name
 * into a full path. Read brings the folder listings up to date and, when something changed, has
 * MakeEntries rebuild the entries and the name index that Find looks in, so Find itself never
 * touches the disk. Save and Load carry the listings through text records; after a Load, a Read
 * under the same path lists again just the folders whose stamps no longer hold.
 * TakeSearchPathFromRegistry writes the registry's values into the process environment, where the
 * next Read picks them up.
 */
#include "launcher/PathPrograms.h"

#include "launcher/RegistryReading.h"
#include "util/SearchPath.h"
#include "util/ShellUtils.h"
#include "util/TypedCommand.h"
#include "win/Component.h"
#include "win/Handles.h"

#include <windows.h>

namespace {

std::wstring Variable(const wchar_t* name)
{
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    const DWORD n = GetEnvironmentVariableW(name, value.data(), size);
    // The first call counts the closing null, a successful second one does not, so n < size means
    // the value fitted. A value that grew between the calls comes back as empty, not cut off.
    value.resize(n < size ? n : 0);
    return value;
}

std::wstring Upper(std::wstring text)
{
    if (!text.empty()) CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

const wchar_t* const RecordKind = L"path";
const wchar_t* const FolderKind = L"pathfolder";

}  // namespace

// Needs FExtensions set beforehand, since names are filtered by it here. ListedAt == 0 marks a
// folder never listed, and the drive type is asked only then.
void TPathPrograms::List(TFolder& folder) const
{
    if (folder.ListedAt == 0) {
        const std::wstring& path = folder.Path;
        const bool unc = path.size() > 2 && path[0] == L'\\' && path[1] == L'\\';
        const wchar_t root[] = {path.empty() ? L'C' : path[0], L':', L'\\', 0};
        folder.Network = unc || GetDriveTypeW(root) == DRIVE_REMOTE;
    }
    folder.Names.clear();
    // Time and stamp are taken before the names are read: a file added during the listing then
    // leaves the kept stamp older than the folder, not newer than the names.
    folder.ListedAt = FileTimeNow();
    folder.Stamp = FileStampOf(folder.Path);
    WIN32_FIND_DATAW data;
    UniqueFind find(FindFirstFileExW(ExtendedPath(AddBackslash(folder.Path) + L"*").c_str(), FindExInfoBasic, &data,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    // A folder that cannot be opened counts as listed, with no names.
    if (!find) return;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (HasExtensionOf(data.cFileName, FExtensions)) folder.Names.emplace_back(data.cFileName);
    } while (FindNextFileW(find.get(), &data));
}

// Returns whether the entries were rebuilt, which is so at the first call even when no folder is
// found.
bool TPathPrograms::Read()
{
    const std::wstring pathText = Variable(L"PATH"), extensionsText = Variable(L"PATHEXT");
    bool changed = !FRead || pathText != FPathText || extensionsText != FExtensionsText;
    if (changed) {
        FPathText = pathText;
        FExtensionsText = extensionsText;
        FExtensions = ProgramExtensionsOf(extensionsText);
        // The folders kept where the path still names them, with their listings.
        std::vector<TFolder> folders;
        for (const std::wstring& path : SearchPathFolders(pathText)) {
            TFolder folder;
            folder.Path = path;
            for (TFolder& old : FFolders)
                if (SameText(old.Path, path)) folder = std::move(old);
            folders.push_back(std::move(folder));
        }
        FFolders = std::move(folders);
    }
    for (TFolder& folder : FFolders) {
        // A network folder is listed once and then kept without asking for its stamp again; a
        // local one is kept while its stamp holds.
        if (folder.ListedAt != 0 && (folder.Network || StampsCurrent({{folder.Path, folder.Stamp}}, folder.ListedAt)))
            continue;
        const std::vector<std::wstring> before = folder.Names;
        List(folder);
        changed = changed || folder.Names != before;
    }
    FRead = true;
    if (changed) MakeEntries();
    return changed;
}

bool TPathPrograms::SamePath() const
{
    return FRead && Variable(L"PATH") == FPathText && Variable(L"PATHEXT") == FExtensionsText;
}

// Checks without listing anything or changing the object; a Read is what brings it up to date.
bool TPathPrograms::Current() const
{
    if (!SamePath()) return false;
    for (const TFolder& folder : FFolders)
        if (!folder.Network && !StampsCurrent({{folder.Path, folder.Stamp}}, folder.ListedAt)) return false;
    return true;
}

std::wstring CurrentSearchPath() { return Variable(L"PATH"); }

void TPathPrograms::MakeEntries()
{
    FEntries.clear();
    FByName.clear();
    for (const TFolder& folder : FFolders)
        for (const std::wstring& name : folder.Names) {
            const std::wstring key = Upper(name);
            if (FByName.count(key)) continue;
            // The index holds positions in FEntries, which stay valid while the vector grows. The
            // first folder of the path wins a name that several hold.
            FByName.emplace(key, FEntries.size());
            TProgramEntry entry;
            entry.Kind = TEntryKind::PathProgram;
            entry.Name = name;
            entry.Location = folder.Path;
            entry.Path = AddBackslash(folder.Path) + name;
            FEntries.push_back(std::move(entry));
        }
    // The bare names: the first folder that holds the name with an extension, and in it the
    // first extension of the list.
    for (const TFolder& folder : FFolders)
        for (const std::wstring& extension : FExtensions)
            for (const std::wstring& name : folder.Names) {
                // A file named just ".exe" has no bare name and is passed over.
                if (name.size() <= extension.size() ||
                    !SameTextAscii(name.substr(name.size() - extension.size()), extension))
                    continue;
                const std::wstring bare = Upper(name.substr(0, name.size() - extension.size()));
                // With .COM before .EXE in the list, FOO leads to foo.com even if foo.exe lies
                // beside it. Full names were all entered above, so a bare name never displaces
                // one, and at() always finds its key.
                if (!FByName.count(bare)) FByName.emplace(bare, FByName.at(Upper(name)));
            }
}

std::wstring TPathPrograms::Find(const std::wstring& name) const
{
    auto found = FByName.find(Upper(name));
    return found == FByName.end() ? std::wstring() : FEntries[found->second].Path;
}

void TPathPrograms::Save(std::vector<TTextRecord>& records) const
{
    if (!FRead) return;
    records.push_back({RecordKind, FPathText, FExtensionsText});
    for (const TFolder& folder : FFolders) {
        // Fields: kind, path, the stamp from 2 to 4, ListedAt at 5, the network flag at 6, then
        // the names. Load reads by these positions, so both must change together.
        TTextRecord record{FolderKind, folder.Path};
        AppendStamp(record, folder.Stamp);
        record.push_back(NumberField(folder.ListedAt));
        record.push_back(folder.Network ? L"1" : L"0");
        record.insert(record.end(), folder.Names.begin(), folder.Names.end());
        records.push_back(std::move(record));
    }
}

bool TPathPrograms::Load(const std::vector<TTextRecord>& records)
{
    // Filled apart and moved over at the end, so that a rejected cache leaves this object as it
    // was.
    TPathPrograms loaded;
    bool found = false;
    for (const TTextRecord& r : records) {
        if (!r.empty() && r[0] == RecordKind) {
            if (found || r.size() != 3) return false;
            found = true;
            loaded.FPathText = r[1];
            loaded.FExtensionsText = r[2];
        } else if (!r.empty() && r[0] == FolderKind) {
            TFolder folder;
            if (!found || r.size() < 7 || !ReadStamp(r, 2, folder.Stamp) || !ReadNumberField(r[5], folder.ListedAt) ||
                (r[6] != L"0" && r[6] != L"1"))
                return false;
            folder.Path = r[1];
            folder.Network = r[6] == L"1";
            folder.Names.assign(r.begin() + 7, r.end());
            loaded.FFolders.push_back(std::move(folder));
        }
    }
    // A cache saved before the path was read holds none of it: nothing to take.
    if (!found) return loaded.FFolders.empty();
    // Extensions, entries and index are not saved but derived again from the texts and names.
    loaded.FExtensions = ProgramExtensionsOf(loaded.FExtensionsText);
    // Only folders that the path text names, in its order: anything else is no cache of ours.
    const std::vector<std::wstring> folders = SearchPathFolders(loaded.FPathText);
    if (folders.size() != loaded.FFolders.size()) return false;
    for (size_t i = 0; i < folders.size(); ++i)
        if (folders[i] != loaded.FFolders[i].Path) return false;
    loaded.FRead = true;
    loaded.MakeEntries();
    *this = std::move(loaded);
    return true;
}

void TakeSearchPathFromRegistry()
{
    auto read = [](HKEY root, const wchar_t* key, const wchar_t* name) {
        const UniqueRegKey opened = OpenKeyToRead(root, key);
        return opened ? KeyText(opened.get(), name) : std::wstring();
    };
    const wchar_t* const machine = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
    const wchar_t* const user = L"Environment";
    // The search path is the machine's followed by the user's; the extensions the user's when
    // set, else the machine's.
    std::wstring path = read(HKEY_LOCAL_MACHINE, machine, L"Path");
    const std::wstring userPath = read(HKEY_CURRENT_USER, user, L"Path");
    // C:\A for the machine and D:\B for the user give C:\A;D:\B; with one of them empty no stray
    // semicolon appears.
    if (!userPath.empty()) path += (path.empty() ? L"" : L";") + userPath;
    std::wstring extensions = read(HKEY_CURRENT_USER, user, L"PATHEXT");
    if (extensions.empty()) extensions = read(HKEY_LOCAL_MACHINE, machine, L"PATHEXT");
    // A value the registry does not give leaves the process's own variable standing. The change
    // reaches this process and those it starts later.
    if (!path.empty()) SetEnvironmentVariableW(L"PATH", path.c_str());
    if (!extensions.empty()) SetEnvironmentVariableW(L"PATHEXT", extensions.c_str());
}
