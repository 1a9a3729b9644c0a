#include "util/LineListMerge.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <list>
#include <unordered_map>

namespace {

using Lines = std::vector<std::wstring>;
constexpr int None = -1;

// Pairs the lines of x at the indexes xs with those of y at the indexes ys (identical lines
// first, then equal keys, occurrences in order); gives for each line of x the index of its
// partner in y, or None.
std::vector<int> Pair(const Lines& x, const std::vector<int>& xs, const Lines& y, const std::vector<int>& ys,
                      LineKey key)
{
    std::vector<int> partner(x.size(), None);
    std::vector<bool> taken(y.size(), false);
    // The lines of y under each text, and then each key, the first to be taken last.
    std::unordered_map<std::wstring, std::vector<int>> byText;
    for (auto j = ys.rbegin(); j != ys.rend(); ++j) byText[y[*j]].push_back(*j);
    for (int i : xs) {
        auto found = byText.find(x[i]);
        if (found == byText.end() || found->second.empty()) continue;
        partner[i] = found->second.back();
        taken[partner[i]] = true;
        found->second.pop_back();
    }
    std::unordered_map<std::wstring, std::vector<int>> byKey;
    for (auto j = ys.rbegin(); j != ys.rend(); ++j)
        if (!taken[*j]) byKey[key(y[*j])].push_back(*j);
    for (int i : xs) {
        if (partner[i] != None) continue;
        auto found = byKey.find(key(x[i]));
        if (found == byKey.end() || found->second.empty()) continue;
        partner[i] = found->second.back();
        found->second.pop_back();
    }
    return partner;
}

std::vector<int> AllIndexes(const Lines& lines)
{
    std::vector<int> all(lines.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    return all;
}

// The inverse of a pairing: for each line of y, the line of x paired with it, or None.
std::vector<int> Inverse(const std::vector<int>& partner, size_t ySize)
{
    std::vector<int> inverse(ySize, None);
    for (size_t i = 0; i < partner.size(); ++i)
        if (partner[i] != None) inverse[static_cast<size_t>(partner[i])] = static_cast<int>(i);
    return inverse;
}

// Marks the lines of mine that this run moved: of the lines that came from the base (their
// base index in baseOf), all but a longest run whose base indexes increase. The run is found
// by patience sorting, which gives up the line that the user took up or down by more than one
// place, and of two neighbours that changed places the one that went up.
std::vector<bool> MovedLines(const std::vector<int>& baseOf)
{
    std::vector<int> positions;  // of mine, lines from the base, in mine's order
    for (size_t m = 0; m < baseOf.size(); ++m)
        if (baseOf[m] != None) positions.push_back(static_cast<int>(m));
    std::vector<int> tails;                        // positions ending the best run of each length
    std::vector<int> before(baseOf.size(), None);  // the position before it in its run
    for (int m : positions) {
        auto at = std::lower_bound(tails.begin(), tails.end(), baseOf[m],
                                   [&baseOf](int tail, int value) { return baseOf[tail] < value; });
        if (at != tails.begin()) before[m] = *(at - 1);
        if (at == tails.end()) tails.push_back(m);
        else *at = m;
    }
    std::vector<bool> moved(baseOf.size(), false);
    for (int m : positions) moved[m] = true;
    for (int m = tails.empty() ? None : tails.back(); m != None; m = before[m]) moved[m] = false;
    return moved;
}

}  // namespace

std::wstring WholeLineKey(const std::wstring& line) { return line; }

std::wstring WholeLineIgnoringCaseKey(const std::wstring& line)
{
    if (line.empty() || line.size() > INT_MAX) return line;
    // The invariant upper case is the system's own case table, the one SameText compares with.
    std::wstring upper(line.size(), L'\0');
    int got = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, line.data(), static_cast<int>(line.size()),
                            &upper[0], static_cast<int>(upper.size()), nullptr, nullptr, 0);
    return got == static_cast<int>(line.size()) ? upper : line;
}

std::vector<std::wstring> MergeLineLists(const Lines& base, const Lines& mine, const Lines& disk, LineKey key)
{
    const std::vector<int> mineOfBase = Pair(base, AllIndexes(base), mine, AllIndexes(mine), key);
    const std::vector<int> diskOfBase = Pair(base, AllIndexes(base), disk, AllIndexes(disk), key);
    const std::vector<int> baseOfMine = Inverse(mineOfBase, mine.size());
    const std::vector<int> baseOfDisk = Inverse(diskOfBase, disk.size());

    // Lines that both sides added: paired among the additions only.
    std::vector<int> addedMine, addedDisk;
    for (size_t m = 0; m < mine.size(); ++m)
        if (baseOfMine[m] == None) addedMine.push_back(static_cast<int>(m));
    for (size_t d = 0; d < disk.size(); ++d)
        if (baseOfDisk[d] == None) addedDisk.push_back(static_cast<int>(d));
    const std::vector<int> mineOfAddedDisk = Inverse(Pair(mine, addedMine, disk, addedDisk, key), disk.size());

    const std::vector<bool> moved = MovedLines(baseOfMine);

    // The disk's list with this run's removals, changes and common additions applied; lines
    // of mine that are in it remember where.
    std::list<std::wstring> result;
    std::vector<std::list<std::wstring>::iterator> placeOfMine(mine.size(), result.end());
    std::vector<bool> inResult(mine.size(), false);
    for (size_t d = 0; d < disk.size(); ++d) {
        int m = None;
        const std::wstring* text = &disk[d];
        if (baseOfDisk[d] != None) {
            const int b = baseOfDisk[d];
            m = mineOfBase[b];
            if (m == None || moved[m]) continue;  // removed by this run, or placed below
            if (mine[m] != base[b]) text = &mine[m];
        } else if (mineOfAddedDisk[d] != None) {
            m = mineOfAddedDisk[d];
            text = &mine[m];
        }
        result.push_back(*text);
        if (m != None) {
            placeOfMine[m] = std::prev(result.end());
            inResult[m] = true;
        }
    }

    // What this run still has to place, and the additions that end its list.
    std::vector<bool> toPlace(mine.size(), false);
    for (size_t m = 0; m < mine.size(); ++m) {
        if (inResult[m]) continue;
        const int b = baseOfMine[m];
        const bool changed = b != None && mine[m] != base[b];
        if (b == None) toPlace[m] = true;                           // added
        else if (diskOfBase[b] == None) toPlace[m] = changed;       // removed by the other program
        else toPlace[m] = moved[m];
    }
    size_t trailing = mine.size();
    while (trailing > 0 && baseOfMine[trailing - 1] == None && !inResult[trailing - 1]) --trailing;

    for (size_t m = 0; m < trailing; ++m) {
        if (!toPlace[m]) continue;
        size_t k = m;
        while (k > 0 && !inResult[k - 1]) --k;
        auto at = k > 0 ? std::next(placeOfMine[k - 1]) : result.begin();
        placeOfMine[m] = result.insert(at, mine[m]);
        inResult[m] = true;
    }
    for (size_t m = trailing; m < mine.size(); ++m) result.push_back(mine[m]);
    return Lines(result.begin(), result.end());
}
