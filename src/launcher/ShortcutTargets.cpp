#include "launcher/ShortcutTargets.h"

#include "util/AtomicFile.h"
#include "util/Clock.h"
#include "util/ShellUtils.h"
#include "util/ShortcutTarget.h"

#include <shlobj.h>

namespace {

const wchar_t* const TargetKind = L"target";

std::wstring Upper(std::wstring text)
{
    if (!text.empty()) CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

bool IsShortcut(const std::wstring& path)
{
    return path.size() > 4 && CompareStringOrdinal(path.c_str() + path.size() - 4, 4, L".lnk", 4, TRUE) == CSTR_EQUAL;
}

}  // namespace

std::wstring ReadShortcutFileTarget(const std::wstring& path)
{
    std::string bytes;
    TShortcutTarget target;
    if (ReadWholeFile(ExtendedPath(path), MaxShortcutFileSize, bytes) != WholeFileResult::Ok ||
        !ReadShortcutTarget(bytes, target))
        return {};
    if (!target.Path.empty()) return target.Expandable ? ExpandedText(target.Path) : target.Path;
    wchar_t found[MAX_PATH] = {};
    if (SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(target.IdList.data()), found)) return found;
    return {};
}

std::wstring TShortcutTargets::TargetOf(const TProgramEntry& entry) const
{
    if (entry.Kind != TEntryKind::Program) return {};
    if (!IsShortcut(entry.Path)) return Upper(entry.Path);
    auto found = FKnown.find(Upper(entry.Path));
    if (found == FKnown.end() || found->second.Stamp != entry.Stamp) return {};
    return found->second.Target;
}

bool TShortcutTargets::ReadSome(const std::vector<TProgramEntry>& entries, size_t& next, double ms)
{
    const double start = MillisecondsNow();
    for (; next < entries.size(); ++next) {
        const TProgramEntry& entry = entries[next];
        if (entry.Kind != TEntryKind::Program || !IsShortcut(entry.Path)) continue;
        std::wstring key = Upper(entry.Path);
        auto found = FKnown.find(key);
        if (found != FKnown.end() && found->second.Stamp == entry.Stamp) continue;
        if (MillisecondsNow() - start > ms) return false;
        FKnown[std::move(key)] = TKnown{entry.Stamp, Upper(ReadShortcutFileTarget(entry.Path))};
        FChanged = true;
    }
    return true;
}

void TShortcutTargets::KeepOnly(const std::vector<TProgramEntry>& entries)
{
    std::unordered_map<std::wstring, TKnown> kept;
    for (const TProgramEntry& entry : entries) {
        if (entry.Kind != TEntryKind::Program) continue;
        std::wstring key = Upper(entry.Path);
        auto found = FKnown.find(key);
        if (found != FKnown.end()) kept.emplace(std::move(key), std::move(found->second));
    }
    FChanged = FChanged || kept.size() != FKnown.size();
    FKnown = std::move(kept);
}

void TShortcutTargets::Save(std::vector<TTextRecord>& records)
{
    for (const auto& [path, known] : FKnown) {
        TTextRecord record{TargetKind, path};
        AppendStamp(record, known.Stamp);
        record.push_back(known.Target);
        records.push_back(std::move(record));
    }
    FChanged = false;
}

bool TShortcutTargets::Load(const std::vector<TTextRecord>& records)
{
    std::unordered_map<std::wstring, TKnown> known;
    for (const TTextRecord& r : records) {
        if (r.empty() || r[0] != TargetKind) continue;
        TKnown k;
        if (r.size() != 6 || r[1].empty() || !ReadStamp(r, 2, k.Stamp) || Upper(r[1]) != r[1] || Upper(r[5]) != r[5])
            return false;
        k.Target = r[5];
        if (!known.emplace(r[1], std::move(k)).second) return false;
    }
    FKnown = std::move(known);
    FChanged = false;
    return true;
}
