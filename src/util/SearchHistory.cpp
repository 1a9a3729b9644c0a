#include "util/SearchHistory.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

namespace {

constexpr std::wstring_view ChoiceKind = L"choice";
constexpr std::wstring_view StartKind = L"start";
// Far more than anyone chooses one entry; sums stay far from overflowing.
constexpr unsigned MaxCount = 1000000;

// The path in upper case: paths that differ in letter case name one file.
std::wstring UpperPath(const std::wstring& path)
{
    std::wstring upper = path;
    // Most paths are plain ASCII, which is upper-cased here; the system is asked only for others.
    bool ascii = true;
    for (wchar_t& c : upper) {
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - (L'a' - L'A'));
        else if (c >= 0x80) ascii = false;
    }
    if (!ascii && !upper.empty()) CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    return upper;
}

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && UpperPath(a) == UpperPath(b);
}

// A decimal number above 0 of at most 18 digits; 0 for anything else.
std::uint64_t ParseNumber(const std::wstring& text)
{
    if (text.empty() || text.size() > 18) return 0;
    std::uint64_t value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return 0;
        value = value * 10 + static_cast<std::uint64_t>(c - L'0');
    }
    return value;
}

unsigned AddCounts(unsigned a, std::uint64_t b) { return static_cast<unsigned>(std::min<std::uint64_t>(a + b, MaxCount)); }

// The line cut at its first count TABs: count + 1 fields, the last one holding the rest.
std::vector<std::wstring> Fields(const std::wstring& line, size_t count)
{
    std::vector<std::wstring> fields;
    size_t start = 0;
    for (size_t i = 0; i < count; ++i) {
        size_t tab = line.find(L'\t', start);
        if (tab == std::wstring::npos) return {};
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

// Whether the line is a record of the kind: the kind's name and a TAB begin it.
bool IsKind(const std::wstring& line, std::wstring_view kind)
{
    return line.size() > kind.size() && line.compare(0, kind.size(), kind) == 0 && line[kind.size()] == L'\t';
}

// Whether one of the two texts begins the other.
bool Related(const std::wstring& a, const std::wstring& b)
{
    const size_t common = std::min(a.size(), b.size());
    return a.compare(0, common, b, 0, common) == 0;
}

// The records (each with a Stamp) of the limit most recently used keys, in their order; a key
// groups records (a text its choices) and was last used at the newest stamp of its records.
template <class TRecord, class TKeyOf>
std::vector<TRecord> KeepNewest(std::vector<TRecord> records, size_t limit, TKeyOf keyOf)
{
    std::map<std::wstring, std::uint64_t> lastUse;
    for (const TRecord& r : records) {
        std::uint64_t& last = lastUse[keyOf(r)];
        last = std::max(last, r.Stamp);
    }
    if (lastUse.size() <= limit) return records;
    std::vector<std::pair<std::uint64_t, std::wstring>> byUse;
    for (const auto& [key, last] : lastUse) byUse.emplace_back(last, key);
    // Newest first; of one stamp, the keys in order, so that the same file keeps the same ones.
    std::sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    byUse.resize(limit);
    std::set<std::wstring> kept;
    for (const auto& k : byUse) kept.insert(k.second);
    records.erase(std::remove_if(records.begin(), records.end(), [&](const TRecord& r) { return !kept.count(keyOf(r)); }),
                  records.end());
    return records;
}

}  // namespace

std::wstring SearchHistoryLineKey(const std::wstring& line)
{
    if (IsKind(line, ChoiceKind)) {
        std::vector<std::wstring> f = Fields(line, 4);
        if (f.empty()) return {};
        return f[0] + L"\t" + f[1] + L"\t" + UpperPath(f[4]);
    }
    if (IsKind(line, StartKind)) {
        std::vector<std::wstring> f = Fields(line, 3);
        if (f.empty()) return {};
        return f[0] + L"\t" + UpperPath(f[3]);
    }
    return {};
}

void TSearchHistory::Parse(const TStrings& lines)
{
    Clear();
    // Where the record of each key is, so that lines of one key add up.
    std::unordered_map<std::wstring, size_t> choiceAt, startAt;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::wstring& line = lines[i];
        if (IsKind(line, ChoiceKind)) {
            std::vector<std::wstring> f = Fields(line, 4);
            if (f.empty() || f[1].empty() || f[4].empty()) continue;
            const std::uint64_t count = ParseNumber(f[2]), stamp = ParseNumber(f[3]);
            if (count == 0 || stamp == 0) continue;
            auto [at, added] = choiceAt.emplace(f[1] + L"\t" + UpperPath(f[4]), FChoices.size());
            if (added) FChoices.push_back({f[1], f[4], 0, 0});
            TChoice& choice = FChoices[at->second];
            choice.Count = AddCounts(choice.Count, count);
            choice.Stamp = std::max(choice.Stamp, stamp);
        } else if (IsKind(line, StartKind)) {
            std::vector<std::wstring> f = Fields(line, 3);
            if (f.empty() || f[3].empty()) continue;
            const std::uint64_t count = ParseNumber(f[1]), stamp = ParseNumber(f[2]);
            if (count == 0 || stamp == 0) continue;
            auto [at, added] = startAt.emplace(UpperPath(f[3]), FStarts.size());
            if (added) FStarts.push_back({f[3], 0, 0});
            TStart& start = FStarts[at->second];
            start.Count = AddCounts(start.Count, count);
            start.Stamp = std::max(start.Stamp, stamp);
        }
    }
    Trim();
}

void TSearchHistory::Format(TStrings& lines) const
{
    lines.Clear();
    for (const TChoice& c : FChoices)
        lines.Add(std::wstring(ChoiceKind) + L"\t" + c.Text + L"\t" + std::to_wstring(c.Count) + L"\t" +
                  std::to_wstring(c.Stamp) + L"\t" + c.Path);
    for (const TStart& s : FStarts)
        lines.Add(std::wstring(StartKind) + L"\t" + std::to_wstring(s.Count) + L"\t" + std::to_wstring(s.Stamp) + L"\t" +
                  s.Path);
}

void TSearchHistory::RecordChoice(const std::wstring& text, const std::wstring& path, std::uint64_t stamp)
{
    if (text.empty() || path.empty()) return;
    auto found = std::find_if(FChoices.begin(), FChoices.end(),
                              [&](const TChoice& c) { return c.Text == text && SamePath(c.Path, path); });
    // The record found goes to the end: the one just used is the last one in the file.
    TChoice choice = found == FChoices.end() ? TChoice{text, path, 0, 0} : *found;
    if (found != FChoices.end()) FChoices.erase(found);
    choice.Count = AddCounts(choice.Count, 1);
    choice.Stamp = std::max(choice.Stamp, stamp);
    FChoices.push_back(std::move(choice));
    Trim();
}

void TSearchHistory::RecordStart(const std::wstring& path, std::uint64_t stamp)
{
    if (path.empty()) return;
    auto found = std::find_if(FStarts.begin(), FStarts.end(), [&](const TStart& s) { return SamePath(s.Path, path); });
    TStart start = found == FStarts.end() ? TStart{path, 0, 0} : *found;
    if (found != FStarts.end()) FStarts.erase(found);
    start.Count = AddCounts(start.Count, 1);
    start.Stamp = std::max(start.Stamp, stamp);
    FStarts.push_back(std::move(start));
    Trim();
}

void TSearchHistory::Clear()
{
    FChoices.clear();
    FStarts.clear();
}

void TSearchHistory::DropMissing(const std::function<bool(const std::wstring& path)>& exists)
{
    // A path is asked once however many texts chose it.
    std::unordered_map<std::wstring, bool> known;
    auto gone = [&](const std::wstring& path) {
        auto [it, added] = known.emplace(UpperPath(path), false);
        if (added) it->second = !exists(path);
        return it->second;
    };
    FChoices.erase(std::remove_if(FChoices.begin(), FChoices.end(), [&](const TChoice& c) { return gone(c.Path); }),
                   FChoices.end());
    FStarts.erase(std::remove_if(FStarts.begin(), FStarts.end(), [&](const TStart& s) { return gone(s.Path); }),
                  FStarts.end());
}

void TSearchHistory::Trim()
{
    FChoices = KeepNewest(std::move(FChoices), MaxLearntTexts, [](const TChoice& c) { return c.Text; });
    FStarts = KeepNewest(std::move(FStarts), MaxLearntTexts, [](const TStart& s) { return UpperPath(s.Path); });
}

// ---- TLearntRanking ----

void TLearntRanking::Assign(const TSearchHistory& history, size_t count,
                            const std::function<const std::wstring&(size_t)>& path)
{
    FCount = count;
    FChoices.clear();
    FStarted.clear();
    if (history.Empty()) return;
    // The entries of each path (a quick link may name the file of a Programs entry).
    std::unordered_multimap<std::wstring, size_t> entries;
    for (size_t i = 0; i < count; ++i) entries.emplace(UpperPath(path(i)), i);
    for (const TSearchHistory::TChoice& c : history.Choices()) {
        auto range = entries.equal_range(UpperPath(c.Path));
        for (auto it = range.first; it != range.second; ++it) FChoices.push_back({c.Text, it->second, c.Count, c.Stamp});
    }
    for (const TSearchHistory::TStart& s : history.Starts()) {
        auto range = entries.equal_range(UpperPath(s.Path));
        for (auto it = range.first; it != range.second; ++it) {
            if (FStarted.empty()) FStarted.assign(count, 0);
            FStarted[it->second] = AddCounts(FStarted[it->second], s.Count);
        }
    }
}

std::vector<TLearntRank> TLearntRanking::For(const std::wstring& text) const
{
    std::vector<TLearntRank> learnt;
    if (FChoices.empty() && FStarted.empty()) return learnt;
    learnt.resize(FCount);
    for (size_t i = 0; i < FStarted.size(); ++i) learnt[i].Started = FStarted[i];
    for (const TChoiceOf& c : FChoices) {
        if (text.empty() || !Related(c.Text, text)) continue;
        TLearntRank& l = learnt[c.Entry];
        l.Chosen = AddCounts(l.Chosen, c.Count);
        l.LastChosen = std::max(l.LastChosen, c.Stamp);
    }
    return learnt;
}
