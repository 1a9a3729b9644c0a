#include "launcher/SearchSources.h"

#include "launcher/LauncherIcons.h"
#include "launcher/RegistryReading.h"
#include "util/RecordFile.h"
#include "util/SearchPath.h"
#include "util/ShellUtils.h"
#include "win/Component.h"

namespace {
const char CacheMagic[8] = {'O', 'R', 'B', 'Q', 'U', 'E', 'L', 'L'};
constexpr std::uint32_t CacheVersion = 1;
constexpr std::uint64_t MaxCacheFileSize = 16ull * 1024 * 1024;

bool IsDrivePath(const std::wstring& path) { return path.size() >= 3 && path[1] == L':' && path[2] == L'\\'; }
bool IsUncPath(const std::wstring& path) { return path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\'; }

// The folder, or the nearest one above it that exists: watched for the folder to come.
std::wstring NearestFolder(std::wstring folder)
{
    while (!FolderExists(folder)) {
        const size_t slash = folder.find_last_of(L'\\');
        if (slash == std::wstring::npos || slash < 2) break;
        folder = RemoveBackslash(folder.substr(0, slash + 1));
    }
    return folder;
}
}  // namespace

std::wstring SearchSourcesFilePath()
{
    const std::wstring icons = IconCacheFilePath();
    const size_t slash = icons.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : icons.substr(0, slash + 1) + L"suchquellen.dat";
}

TSearchSources::TSearchSources(std::wstring file) : FFile(std::move(file)) {}

void TSearchSources::LoadCache()
{
    if (FCacheRead) return;
    FCacheRead = true;
    std::vector<TTextRecord> records;
    if (FFile.empty() || ReadRecordFile(FFile, CacheMagic, CacheVersion, MaxCacheFileSize, records) != RecordFileRead::Ok)
        return;
    // Every part or none: a file that one part cannot take is no cache of ours.
    TPathPrograms path;
    TRegisteredPrograms registered;
    TControlPanelItems panel;
    TShortcutTargets targets;
    if (!path.Load(records) || !registered.Load(records) || !panel.Load(records) || !targets.Load(records)) return;
    FPath = std::move(path);
    FRegistered = std::move(registered);
    FPanel = std::move(panel);
    FTargets = std::move(targets);
}

bool TSearchSources::Unchanged()
{
    if (!FFolderWatch || !FKeyWatch || FFolderWatch->Blind() || FKeyWatch->Blind() || !FPath.SamePath() ||
        GetUserDefaultUILanguage() != FWatchedLanguage)
        return false;
    // All the watches in one look; after a change they are begun anew, with the stamps checked.
    return WaitForMultipleObjects(static_cast<DWORD>(FWatchHandles.size()), FWatchHandles.data(), FALSE, 0) ==
           WAIT_TIMEOUT;
}

void TSearchSources::Watch()
{
    // The folders of the search path as it is now (a network folder is not watched: its server
    // may not answer at once).
    std::vector<std::wstring> folders;
    for (const std::wstring& folder : SearchPathFolders(CurrentSearchPath()))
        if (!OnNetwork(folder)) folders.push_back(NearestFolder(folder));
    folders.push_back(TControlPanelItems::SystemFolder());
    FFolderWatch = std::make_unique<TFolderWatch>(folders);
    std::vector<TWatchedKey> keys = TRegisteredPrograms::WatchedKeys();
    for (TWatchedKey& key : TControlPanelItems::WatchedKeys()) keys.push_back(std::move(key));
    FKeyWatch = std::make_unique<TKeyWatch>(std::move(keys));
    FWatchedLanguage = GetUserDefaultUILanguage();
    FWatchHandles = FFolderWatch->Handles();
    FWatchHandles.insert(FWatchHandles.end(), FKeyWatch->Handles().begin(), FKeyWatch->Handles().end());
    if (FWatchHandles.size() > MAXIMUM_WAIT_OBJECTS) FFolderWatch.reset();
}

bool TSearchSources::Refresh()
{
    const bool first = !FCacheRead;
    for (UINT& type : FDriveTypes) type = 0;
    LoadCache();
    if (!first && Unchanged()) return false;
    // Watched from before the stamps are checked: a change while they are shows next time.
    Watch();
    bool changed = FPath.Read();
    // Each registration's own stamp: a program set anew for a name leaves the key's as it was.
    changed = FRegistered.Read(true) || changed;
    FPanelPending = !FPanel.Known() || !FPanel.Current();
    FChanged = FChanged || changed;
    if (changed || first) MakeEntries();
    return changed || first;
}

bool TSearchSources::ReadAhead()
{
    bool changed = Refresh();
    if (FPanelPending) changed = ReadPanel() || changed;
    return changed;
}

bool TSearchSources::ReadPanel()
{
    const bool changed = FPanel.Read();
    FPanelPending = false;
    // Listed even when the items are the same: its stamps are new.
    FChanged = true;
    if (changed) MakeEntries();
    return changed;
}

void TSearchSources::MakeEntries()
{
    FEntries = FPath.Entries();
    for (const TProgramEntry& registered : FRegistered.Entries()) {
        const std::wstring onPath = FPath.Find(registered.Name);
        if (!onPath.empty() && SameText(onPath, registered.Path)) continue;
        FEntries.push_back(registered);
    }
    const std::vector<TProgramEntry>& items = FPanel.Entries();
    FEntries.insert(FEntries.end(), items.begin(), items.end());
}

void TSearchSources::Save()
{
    if (FFile.empty() || !FCacheRead || !(FChanged || FTargets.Changed())) return;
    std::vector<TTextRecord> records;
    FPath.Save(records);
    FRegistered.Save(records);
    FPanel.Save(records);
    FTargets.Save(records);
    if (WriteRecordFile(FFile, CacheMagic, CacheVersion, records)) FChanged = false;
}

std::wstring TSearchSources::Expand(const std::wstring& text) const { return ExpandedText(text); }

bool TSearchSources::OnNetwork(const std::wstring& path) const
{
    if (IsUncPath(path)) return true;
    if (!IsDrivePath(path)) return false;
    const wchar_t letter = static_cast<wchar_t>(path[0] | 0x20);
    if (letter < L'a' || letter > L'z') return false;
    UINT& type = FDriveTypes[letter - L'a'];
    if (type == 0) {
        const wchar_t root[] = {path[0], L':', L'\\', 0};
        type = GetDriveTypeW(root) + 1;
    }
    return type == DRIVE_REMOTE + 1;
}

TCommandContext::TPathKind TSearchSources::KindOf(const std::wstring& path) const
{
    if (!IsUncPath(path) && !IsDrivePath(path)) return TPathKind::None;
    // A network path's server may not answer at once: what is typed there is taken as it is.
    if (OnNetwork(path)) return TPathKind::Unchecked;
    const DWORD attributes = GetFileAttributesW(ExtendedPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return TPathKind::None;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? TPathKind::Folder : TPathKind::File;
}

std::wstring TSearchSources::FindProgram(const std::wstring& name) const
{
    std::wstring found = FPath.Find(name);
    return found.empty() ? FRegistered.Find(name) : found;
}

bool TSearchSources::IsAddressScheme(const std::wstring& scheme) const
{
    for (const wchar_t* known : {L"http", L"https", L"ftp", L"mailto", L"file"})
        if (SameTextAscii(scheme, known)) return true;
    const UniqueRegKey key = OpenKeyToRead(HKEY_CLASSES_ROOT, scheme);
    return key && RegQueryValueExW(key.get(), L"URL Protocol", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}
