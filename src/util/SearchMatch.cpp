#include "util/SearchMatch.h"

#include "util/TextUtils.h"

#include <windows.h>

#include <algorithm>
#include <numeric>

namespace {

bool IsSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The combining marks that put accents on a letter. (The system's character types are no help
// here: some report letters such as "Ø" as marks.)
bool IsCombiningMark(wchar_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// The four letters I, ı, İ and i fold alike in every locale: in a Turkish or Azeri one the
// locale would lower "I" to the dotless "ı", and "int" would no longer find "Internet Explorer".
// ("İ" comes here as "I" with a combining dot above.)
bool IsLetterI(wchar_t c) { return c == L'I' || c == 0x0131; }

// The character in the user's locale's lower case, without its accents: decomposed into a base
// and combining marks, the marks dropped, the rest lower-cased.
std::wstring FoldWithLocale(wchar_t c)
{
    if (IsSurrogate(c)) return std::wstring(1, c);
    wchar_t decomposed[16];
    int n = FoldStringW(MAP_COMPOSITE | MAP_FOLDCZONE, &c, 1, decomposed, 16);
    if (n <= 0) {
        decomposed[0] = c;
        n = 1;
    }
    std::wstring base;
    for (int i = 0; i < n; ++i)
        if (!IsCombiningMark(decomposed[i])) base += IsLetterI(decomposed[i]) ? L'i' : decomposed[i];
    if (base.empty()) return base;
    wchar_t lower[16];
    int m = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING, base.c_str(),
                          static_cast<int>(base.size()), lower, 16, nullptr, nullptr, 0);
    return m > 0 ? std::wstring(lower, static_cast<size_t>(m)) : base;
}

bool IsWordSeparator(wchar_t c) { return c == L' ' || c == L'-' || c == L'_' || c == L'.'; }

// The best rank of one folded word against a folded name whose word starts begin at
// wordStarts[startsAt]: at the start, at a word start, inside.
TSearchRank NameRank(const std::wstring& word, std::wstring_view name, const std::vector<bool>& wordStarts,
                     size_t startsAt)
{
    size_t p = name.find(word);
    if (p == std::wstring_view::npos) return srNone;
    if (p == 0) return srNameStart;
    for (; p != std::wstring_view::npos; p = name.find(word, p + 1))
        if (startsAt + p < wordStarts.size() && wordStarts[startsAt + p]) return srWordStart;
    return srInName;
}

// The number of runs of digits and of other characters, as NaturalCompare cuts the text.
size_t NumberRunCount(const std::wstring& text)
{
    size_t runs = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= L'0' && text[i] <= L'9';
        if (i == 0 || digit != (text[i - 1] >= L'0' && text[i - 1] <= L'9')) ++runs;
    }
    return runs;
}

}  // namespace

// ---- TTextFolder ----

const std::wstring& TTextFolder::FoldChar(wchar_t c)
{
    if (c < 128) {
        if (!FAsciiKnown[c]) {
            FAscii[c] = FoldWithLocale(c);
            FAsciiKnown[c] = true;
        }
        return FAscii[c];
    }
    auto found = FOther.find(c);
    if (found != FOther.end()) return found->second;
    return FOther.emplace(c, FoldWithLocale(c)).first->second;
}

std::wstring TTextFolder::Fold(const std::wstring& text)
{
    std::wstring folded;
    folded.reserve(text.size());
    for (wchar_t c : text) folded += FoldChar(c);
    return folded;
}

std::wstring TTextFolder::Fold(const std::wstring& text, std::vector<bool>& wordStarts)
{
    std::wstring folded;
    wordStarts.clear();
    FoldAppend(text, folded, wordStarts);
    return folded;
}

void TTextFolder::FoldAppend(const std::wstring& text, std::wstring& folded, std::vector<bool>& wordStarts)
{
    if (text.empty()) return;
    // A word of the original text begins at its start, after a separator, and where a
    // lower-case letter is followed by an upper-case one.
    FTypes.assign(text.size(), 0);
    if (!GetStringTypeW(CT_CTYPE1, text.c_str(), static_cast<int>(text.size()), FTypes.data()))
        FTypes.assign(text.size(), 0);
    for (size_t i = 0; i < text.size(); ++i) {
        const bool start =
            i == 0 || IsWordSeparator(text[i - 1]) || ((FTypes[i - 1] & C1_LOWER) && (FTypes[i] & C1_UPPER));
        const std::wstring& part = FoldChar(text[i]);
        for (size_t k = 0; k < part.size(); ++k) wordStarts.push_back(k == 0 && start);
        folded += part;
    }
}

// ---- TSearchText ----

TSearchText::TSearchText(TTextFolder& folder, const std::wstring& typed)
{
    const std::wstring folded = folder.Fold(typed);
    size_t start = 0;
    while (start < folded.size()) {
        size_t end = folded.find(L' ', start);
        if (end == std::wstring::npos) end = folded.size();
        if (end > start) FWords.push_back(folded.substr(start, end - start));
        start = end + 1;
    }
    for (const std::wstring& word : FWords) FWhole += (FWhole.empty() ? L"" : L" ") + word;
}

TSearchRank TSearchText::Rank(const std::wstring& name, const std::vector<bool>& wordStarts,
                              const std::wstring& folder) const
{
    return Rank(std::wstring_view(name), wordStarts, 0, std::wstring_view(folder));
}

TSearchRank TSearchText::Rank(std::wstring_view name, const std::vector<bool>& wordStarts, size_t startsAt,
                              std::wstring_view folder) const
{
    if (FWords.empty()) return srNone;
    TSearchRank weakest = srNameStart;
    for (const std::wstring& word : FWords) {
        TSearchRank rank = NameRank(word, name, wordStarts, startsAt);
        if (rank == srNone) rank = folder.find(word) != std::wstring_view::npos ? srInFolder : srNone;
        if (rank == srNone) return srNone;
        weakest = std::max(weakest, rank);
    }
    if (FWords.size() > 1) {
        TSearchRank whole = NameRank(FWhole, name, wordStarts, startsAt);
        if (whole != srNone) weakest = std::min(weakest, whole);
    }
    return weakest;
}

namespace {
// Where a folded name's extension begins ("cmd.exe" at the dot): after its last dot, one to five
// letters and digits, the first a letter, and something before it; npos when it has none.
size_t ExtensionStart(std::wstring_view name)
{
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring_view::npos || dot == 0 || name.size() - dot - 1 < 1 || name.size() - dot - 1 > 5)
        return std::wstring_view::npos;
    for (size_t i = dot + 1; i < name.size(); ++i) {
        const wchar_t c = name[i];
        const bool letter = c >= L'a' && c <= L'z';
        if (!letter && !(i > dot + 1 && c >= L'0' && c <= L'9')) return std::wstring_view::npos;
    }
    return dot;
}
}  // namespace

bool TSearchText::IsWholeName(std::wstring_view name) const
{
    if (FWhole.empty()) return false;
    if (name == FWhole) return true;
    const size_t extension = ExtensionStart(name);
    return extension != std::wstring_view::npos && name.substr(0, extension) == FWhole;
}

// ---- TSearchIndex ----

void TSearchIndex::Assign(size_t count, const std::function<TEntryRef(size_t)>& entry)
{
    FItems.clear();
    FItems.reserve(count);
    FNames.clear();
    FWordStarts.clear();
    FFolders.clear();
    std::vector<const std::wstring*> names(count);
    const std::wstring* lastFolder = nullptr;
    for (size_t i = 0; i < count; ++i) {
        const TEntryRef e = entry(i);
        names[i] = &e.Name;
        TItem item;
        item.NameStart = FNames.size();
        FFolder.FoldAppend(e.Name, FNames, FWordStarts);
        item.NameLength = FNames.size() - item.NameStart;
        // The entries of a folder mostly come one after the other: its path is folded once.
        if (!lastFolder || *lastFolder != e.Folder) {
            FFolders.push_back(FFolder.Fold(e.Folder));
            lastFolder = &e.Folder;
        }
        item.Folder = FFolders.size() - 1;
        item.Order = 0;
        item.IsFolder = e.IsFolder;
        item.Source = e.Source;
        FItems.push_back(item);
    }
    // NaturalCompare leaves texts equal whose runs agree as far as the shorter one goes ("a" and
    // "a1"); ordering those by their number of runs, and then by their characters, makes a
    // strict weak ordering that a sort may rely on.
    std::vector<size_t> runs(count);
    for (size_t i = 0; i < count; ++i) runs[i] = NumberRunCount(*names[i]);
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        int c = NaturalCompare(*names[a], *names[b]);
        if (c != 0) return c < 0;
        if (runs[a] != runs[b]) return runs[a] < runs[b];
        c = names[a]->compare(*names[b]);
        if (c != 0) return c < 0;
        return a < b;
    });
    for (size_t position = 0; position < order.size(); ++position) FItems[order[position]].Order = position;
}

std::wstring TSearchIndex::LearntKey(const std::wstring& typed) { return TSearchText(FFolder, typed).Whole(); }

std::vector<size_t> TSearchIndex::Find(const std::wstring& typed, const std::vector<TLearntRank>& learnt)
{
    std::vector<size_t> found;
    TSearchText text(FFolder, typed);
    if (text.Empty()) return found;
    const std::wstring_view names(FNames);
    struct TKeyed {
        int Rank;
        bool Whole;  // the whole name is the text
        size_t Entry;
    };
    std::vector<TKeyed> keyed;
    for (size_t i = 0; i < FItems.size(); ++i) {
        const TItem& item = FItems[i];
        const std::wstring_view name = names.substr(item.NameStart, item.NameLength);
        TSearchRank rank = text.Rank(name, FWordStarts, item.NameStart, FFolders[item.Folder]);
        if (rank != srNone) keyed.push_back({static_cast<int>(rank), rank == srNameStart && text.IsWholeName(name), i});
    }
    const TLearntRank never;
    const bool anyLearnt = learnt.size() == FItems.size();
    auto learntOf = [&](size_t i) -> const TLearntRank& { return anyLearnt ? learnt[i] : never; };
    std::sort(keyed.begin(), keyed.end(), [&](const TKeyed& a, const TKeyed& b) {
        // The name typed whole comes first, before any choice learnt for a longer one.
        if (a.Whole != b.Whole) return a.Whole;
        const TLearntRank &la = learntOf(a.Entry), &lb = learntOf(b.Entry);
        // Entries chosen before come first, whatever their rank.
        if (la.Chosen != lb.Chosen) return la.Chosen > lb.Chosen;
        if (la.LastChosen != lb.LastChosen) return la.LastChosen > lb.LastChosen;
        if (a.Rank != b.Rank) return a.Rank < b.Rank;
        if (la.Started != lb.Started) return la.Started > lb.Started;
        const TItem &ia = FItems[a.Entry], &ib = FItems[b.Entry];
        if (ia.Source != ib.Source) return ia.Source < ib.Source;
        if (ia.IsFolder != ib.IsFolder) return ib.IsFolder;
        return ia.Order < ib.Order;
    });
    found.reserve(keyed.size());
    for (const TKeyed& k : keyed) found.push_back(k.Entry);
    return found;
}
