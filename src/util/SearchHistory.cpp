#include "util/SearchHistory.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

namespace {

constexpr std::wstring_view ChoiceKind = L"choice";
constexpr std::wstring_view StartKind = L"start";
// Far more than anyone chooses one entry; sums stay far from overflowing.
constexpr unsigned MaxCount = 1000000;

// The path in upper case, in a string of the caller's: paths that differ in letter case name one
// file. (Matching a search's thousands of entries reuses one string.)
void UpperPathInto(std::wstring_view path, std::wstring& upper)
{
    upper.assign(path);
    // Most paths are plain ASCII, which is upper-cased here; the system is asked only for others.
    bool ascii = true;
    for (wchar_t& c : upper) {
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - (L'a' - L'A'));
        else if (c >= 0x80) ascii = false;
    }
    if (!ascii && !upper.empty()) CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
}

std::wstring UpperPath(std::wstring_view path)
{
    std::wstring upper;
    UpperPathInto(path, upper);
    return upper;
}

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && UpperPath(a) == UpperPath(b);
}

// A decimal number above 0 of at most 18 digits; 0 for anything else.
std::uint64_t ParseNumber(std::wstring_view text)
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

// A record's fields: its line cut at its first TABs, the last field holding the rest.
constexpr size_t ChoiceFields = 5, StartFields = 4;
using TFields = std::array<std::wstring_view, ChoiceFields>;

// Cuts the line into count fields (views into the line); false when it has fewer TABs.
bool Split(std::wstring_view line, size_t count, TFields& fields)
{
    for (size_t i = 0; i + 1 < count; ++i) {
        const size_t tab = line.find(L'\t');
        if (tab == std::wstring_view::npos) return false;
        fields[i] = line.substr(0, tab);
        line.remove_prefix(tab + 1);
    }
    fields[count - 1] = line;
    return true;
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
    // No more records than that: no more keys either.
    if (records.size() <= limit) return records;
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
    TFields f;
    if (IsKind(line, ChoiceKind)) {
        if (!Split(line, ChoiceFields, f)) return {};
        return std::wstring(f[0]) + L"\t" + std::wstring(f[1]) + L"\t" + UpperPath(f[4]);
    }
    if (IsKind(line, StartKind)) {
        if (!Split(line, StartFields, f)) return {};
        return std::wstring(f[0]) + L"\t" + UpperPath(f[3]);
    }
    return {};
}

void TSearchHistory::Parse(const TStrings& lines)
{
    Clear();
    // Where the record of each key is, so that lines of one key add up.
    std::unordered_map<std::wstring, size_t> choiceAt, startAt;
    std::wstring key;
    TFields f;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::wstring& line = lines[i];
        if (IsKind(line, ChoiceKind)) {
            if (!Split(line, ChoiceFields, f) || f[1].empty() || f[4].empty()) continue;
            const std::uint64_t count = ParseNumber(f[2]), stamp = ParseNumber(f[3]);
            if (count == 0 || stamp == 0) continue;
            UpperPathInto(f[4], key);
            key.insert(0, L"\t").insert(0, f[1]);
            auto [at, added] = choiceAt.emplace(key, FChoices.size());
            if (added) FChoices.push_back({std::wstring(f[1]), std::wstring(f[4]), 0, 0});
            TChoice& choice = FChoices[at->second];
            choice.Count = AddCounts(choice.Count, count);
            choice.Stamp = std::max(choice.Stamp, stamp);
        } else if (IsKind(line, StartKind)) {
            if (!Split(line, StartFields, f) || f[3].empty()) continue;
            const std::uint64_t count = ParseNumber(f[1]), stamp = ParseNumber(f[2]);
            if (count == 0 || stamp == 0) continue;
            UpperPathInto(f[3], key);
            auto [at, added] = startAt.emplace(key, FStarts.size());
            if (added) FStarts.push_back({std::wstring(f[3]), 0, 0});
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

void TSearchHistory::Add(const TSearchHistory& other)
{
    if (other.Empty()) return;
    // The lines of both, read as one file: records of one key add up there.
    TStringList lines, theirs;
    Format(lines);
    other.Format(theirs);
    for (int i = 0; i < theirs.Count(); ++i) lines.Add(theirs[i]);
    Parse(lines);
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
    // The records of each path, looked up for every entry (a quick link may name the file of a
    // Programs entry, so a path may be that of several): the history is mostly far smaller than
    // the entries, which are only upper-cased into one string.
    const auto& choices = history.Choices();
    const auto& starts = history.Starts();
    std::unordered_map<std::wstring, std::vector<size_t>> choicesOf, startsOf;
    for (size_t i = 0; i < choices.size(); ++i) choicesOf[UpperPath(choices[i].Path)].push_back(i);
    for (size_t i = 0; i < starts.size(); ++i) startsOf[UpperPath(starts[i].Path)].push_back(i);
    std::wstring upper;
    for (size_t entry = 0; entry < count; ++entry) {
        UpperPathInto(path(entry), upper);
        if (auto found = choicesOf.find(upper); found != choicesOf.end())
            for (size_t i : found->second) FChoices.push_back({choices[i].Text, entry, choices[i].Count, choices[i].Stamp});
        if (auto found = startsOf.find(upper); found != startsOf.end()) {
            if (FStarted.empty()) FStarted.assign(count, 0);
            for (size_t i : found->second) FStarted[entry] = AddCounts(FStarted[entry], starts[i].Count);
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
