#include "launcher/SearchSources.h"

#include "launcher/LauncherIcons.h"
#include "launcher/RegistryReading.h"
#include "util/RecordFile.h"
#include "util/ShellUtils.h"
#include "win/Component.h"

namespace {
const char CacheMagic[8] = {'O', 'R', 'B', 'Q', 'U', 'E', 'L', 'L'};
constexpr std::uint32_t CacheVersion = 1;
constexpr std::uint64_t MaxCacheFileSize = 16ull * 1024 * 1024;

bool IsDrivePath(const std::wstring& path) { return path.size() >= 3 && path[1] == L':' && path[2] == L'\\'; }
bool IsUncPath(const std::wstring& path) { return path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\'; }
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

bool TSearchSources::Refresh()
{
    const bool first = !FCacheRead;
    LoadCache();
    bool changed = FPath.Read();
    changed = FRegistered.Read(false) || changed;
    FPanelPending = !FPanel.Known() || !FPanel.Current();
    FChanged = FChanged || changed;
    if (changed || first) MakeEntries();
    return changed || first;
}

bool TSearchSources::ReadAhead()
{
    bool changed = Refresh();
    changed = FRegistered.Read(true) || changed;
    if (FPanelPending) changed = ReadPanel() || changed;
    FChanged = FChanged || changed;
    if (changed) MakeEntries();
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

TCommandContext::TPathKind TSearchSources::KindOf(const std::wstring& path) const
{
    if (IsUncPath(path)) return TPathKind::Unchecked;
    if (!IsDrivePath(path)) return TPathKind::None;
    const wchar_t root[] = {path[0], L':', L'\\', 0};
    // A network drive's server may not answer at once: what is typed there is taken as it is.
    if (GetDriveTypeW(root) == DRIVE_REMOTE) return TPathKind::Unchecked;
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
