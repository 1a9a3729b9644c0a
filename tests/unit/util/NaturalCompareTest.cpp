#include "util/TextUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

TEST(NaturalCompare, PairsCompareByRunsAndBothDirectionsAgree)
{
    struct Case {
        std::wstring A, B;
        int Expected;  // sign of NaturalCompare(A, B)
    };
    const Case cases[] = {
        {L"file2", L"file10", -1},
        {L"x9", L"x10", -1},
        {L"10", L"a", -1},  // numbers before text
        {L"File3", L"file3", 0},
        {L"a", L"A", 0},
        {L"abc", L"abd", -1},
        {L"_", L"a", 1},  // letters fold to upper case, which sorts before "_"
        {L"z", L"Z", 0},  // the end of the alphabet folds too
        {L"Z", L"_", -1},
        {L"z", L"_", -1},  // as "Z"; unfolded it would sort after "_"
        {L"y", L"Z", -1},
        {L"\u00E4", L"\u00C4", 1},  // only ASCII letters fold
        {L"007", L"7", 0},
        {L"a0", L"a00", 0},
        {L"", L"z", 0},      // runs beyond the shorter text are not looked at
        {L"a1", L"a1b", 0},
        {L"a2147483647", L"a2147483648", -1},  // the first value beyond 32 bits
        {L"a99999999999999999999", L"a100", 1},
        {L"a99999999999999999999", L"a100000000000000000000", -1},
        {L"a00000000000000000000001", L"a2", -1},  // leading zeros do not make a run larger
        {L"a18446744073709551617", L"a18446744073709551616", 1},  // beyond 64 bits as well
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(NaturalCompare(c.A, c.B)), c.Expected) << testing::PrintToString(c.A) << " vs " << testing::PrintToString(c.B);
        EXPECT_EQ(Sign(NaturalCompare(c.B, c.A)), -c.Expected) << testing::PrintToString(c.B) << " vs " << testing::PrintToString(c.A);
    }
}

// Names whose run lists are never a matching prefix of another's, so that the order is a strict
// weak ordering over them; in the expected order, with equivalent spellings beside each other.
const std::vector<std::vector<std::wstring>> SortedGroups = {
    {L"2 pages"},
    {L"10 pages"},
    {L"a1.txt"},
    {L"A2.txt"},
    {L"a10.txt", L"a0010.TXT"},
    {L"a100.txt"},
    {L"a2147483647.txt"},
    {L"a2147483648.txt"},
    {L"a99999999999999999999.txt"},
    {L"a100000000000000000000.txt", L"A000100000000000000000000.txt"},
    {L"b1.txt"},
    {L"B01x"},
    {L"x9"},
    {L"x10", L"X10"},
    {L"_z"},
};

TEST(NaturalCompare, IsAStrictWeakOrderingOverNamesOfOneShape)
{
    std::vector<std::wstring> names;
    std::vector<int> group;
    for (size_t g = 0; g < SortedGroups.size(); ++g)
        for (const std::wstring& name : SortedGroups[g]) {
            names.push_back(name);
            group.push_back(static_cast<int>(g));
        }
    // Agreeing with the ranks of the groups in both directions for every pair is exactly what
    // makes the order a strict weak ordering: irreflexive, transitive, and with transitive
    // equivalence.
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = 0; j < names.size(); ++j)
            EXPECT_EQ(Sign(NaturalCompare(names[i], names[j])), Sign(group[i] - group[j]))
                << testing::PrintToString(names[i]) << " vs " << testing::PrintToString(names[j]);
}

TEST(NaturalCompare, SortsAShuffledListIntoNaturalOrder)
{
    // Every name three times: enough items that the sort partitions instead of only inserting.
    std::vector<std::pair<std::wstring, size_t>> items;
    for (int copy = 0; copy < 3; ++copy)
        for (size_t g = 0; g < SortedGroups.size(); ++g)
            for (const std::wstring& name : SortedGroups[g]) items.emplace_back(name, g);
    for (unsigned seed : {1u, 7u, 42u}) {
        std::shuffle(items.begin(), items.end(), std::mt19937(seed));
        std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return NaturalCompare(a.first, b.first) < 0; });
        for (size_t i = 1; i < items.size(); ++i)
            EXPECT_LE(items[i - 1].second, items[i].second)
                << "seed " << seed << ": " << testing::PrintToString(items[i - 1].first) << " before "
                << testing::PrintToString(items[i].first);
    }
}

}  // namespace
