#include "util/LineListMerge.h"

#include "win/Component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::wstring>;

struct MergeCase {
    const char* Name;
    Lines Base, Mine, Disk, Expected;
};

void Check(const MergeCase& c, LineKey key)
{
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MergeLineLists(c.Base, c.Mine, c.Disk, key), c.Expected);
}

TEST(LineListMerge, WholeLines)
{
    const Lines abc = {L"a", L"b", L"c"};
    const MergeCase cases[] = {
        {"nothing changed", abc, abc, abc, abc},
        {"only the other program changed: its list as it is", abc, abc, {L"c", L"a", L"y"}, {L"c", L"a", L"y"}},
        {"both append: this run's after the other's", abc, {L"a", L"b", L"c", L"x1", L"x2"}, {L"a", L"b", L"c", L"y"},
         {L"a", L"b", L"c", L"y", L"x1", L"x2"}},
        {"an addition inside goes right after its predecessor", abc, {L"a", L"x", L"b", L"c"},
         {L"a", L"y", L"b", L"c"}, {L"a", L"x", L"y", L"b", L"c"}},
        {"an addition at the start goes first", abc, {L"x", L"a", L"b", L"c"}, {L"y", L"a", L"b", L"c"},
         {L"x", L"y", L"a", L"b", L"c"}},
        {"added by both: once, in the disk's place", abc, {L"a", L"b", L"c", L"x"}, {L"a", L"x", L"b", L"c"},
         {L"a", L"x", L"b", L"c"}},
        {"additions before one added by both are not trailing", {L"a"}, {L"a", L"x", L"z"}, {L"a", L"y", L"z"},
         {L"a", L"x", L"y", L"z"}},
        {"removed by this run, the other appended", abc, {L"a", L"c"}, {L"a", L"b", L"c", L"y"}, {L"a", L"c", L"y"}},
        {"removed by this run, moved by the other: gone", abc, {L"a", L"c"}, {L"b", L"a", L"c"}, {L"a", L"c"}},
        {"removed by both", abc, {L"a", L"c"}, {L"a", L"c"}, {L"a", L"c"}},
        {"removed by the other, kept unchanged here: gone", abc, abc, {L"a", L"c"}, {L"a", L"c"}},
        {"moved up past the other's addition", abc, {L"a", L"c", L"b"}, {L"a", L"b", L"c", L"y"},
         {L"a", L"c", L"b", L"y"}},
        {"moved from the front to the end: after its predecessor, not after the other's addition", abc,
         {L"b", L"c", L"a"}, {L"a", L"b", L"c", L"y"}, {L"b", L"c", L"a", L"y"}},
        {"taken up two places: that one moved", {L"a", L"b", L"c", L"d"}, {L"a", L"d", L"b", L"c"},
         {L"a", L"b", L"y", L"c", L"d"}, {L"a", L"d", L"b", L"y", L"c"}},
        {"taken down two places: that one moved", {L"a", L"b", L"c", L"d"}, {L"a", L"c", L"d", L"b"},
         {L"a", L"b", L"y", L"c", L"d"}, {L"a", L"y", L"c", L"d", L"b"}},
        {"moved after an entry that the other removed: after the one before that", {L"a", L"b", L"c", L"d"},
         {L"a", L"b", L"d", L"c"}, {L"a", L"c", L"d"}, {L"a", L"d", L"c"}},
        {"moved first, its old predecessor gone", abc, {L"c", L"a", L"b"}, {L"b", L"c"}, {L"c", L"b"}},
        {"moved by both: this run's place", abc, {L"c", L"a", L"b"}, {L"a", L"c", L"b"}, {L"c", L"a", L"b"}},
        {"moved here, removed by the other: gone", abc, {L"c", L"a", L"b"}, {L"a", L"b"}, {L"a", L"b"}},
        {"moved by the other only: the other's order", abc, {L"a", L"b", L"c", L"x"}, {L"c", L"a", L"b"},
         {L"c", L"a", L"b", L"x"}},
        {"one of two equal lines removed", {L"a", L"a", L"b"}, {L"a", L"b"}, {L"a", L"a", L"b", L"y"},
         {L"a", L"b", L"y"}},
        {"a second equal line added is kept", {L"a", L"b"}, {L"a", L"b", L"a"}, {L"a", L"b"}, {L"a", L"b", L"a"}},
        {"no file at the start, another program wrote one", {}, {L"x"}, {L"y"}, {L"y", L"x"}},
        {"everything removed here", {L"a", L"b"}, {}, {L"a", L"b", L"y"}, {L"y"}},
        {"everything removed by the other", {L"a", L"b"}, {L"a", L"b", L"x"}, {}, {L"x"}},
    };
    for (const MergeCase& c : cases) Check(c, WholeLineKey);
}

// Lines "name TAB path" told apart by the path, as links are.
std::wstring PathKey(const std::wstring& line) { return line.substr(line.find(L'\t') + 1); }

TEST(LineListMerge, EntriesChangedUnderTheSameKey)
{
    const Lines base = {L"A\t1", L"B\t2", L"C\t3"};
    const MergeCase cases[] = {
        {"renamed here, the other appended", base, {L"A2\t1", L"B\t2", L"C\t3"}, {L"A\t1", L"B\t2", L"C\t3", L"Y\t9"},
         {L"A2\t1", L"B\t2", L"C\t3", L"Y\t9"}},
        {"renamed by the other only", base, base, {L"A\t1", L"B3\t2", L"C\t3"}, {L"A\t1", L"B3\t2", L"C\t3"}},
        {"renamed by both: this run's name", base, {L"A\t1", L"B2\t2", L"C\t3"}, {L"A\t1", L"B3\t2", L"C\t3"},
         {L"A\t1", L"B2\t2", L"C\t3"}},
        {"renamed here, removed by the other: back after its predecessor", base, {L"A\t1", L"B2\t2", L"C\t3"},
         {L"A\t1", L"C\t3"}, {L"A\t1", L"B2\t2", L"C\t3"}},
        {"removed here, renamed by the other: gone", base, {L"A\t1", L"C\t3"}, {L"A\t1", L"B3\t2", L"C\t3"},
         {L"A\t1", L"C\t3"}},
        {"renamed and moved here", base, {L"C2\t3", L"A\t1", L"B\t2"}, {L"A\t1", L"B\t2", L"C\t3", L"Y\t9"},
         {L"C2\t3", L"A\t1", L"B\t2", L"Y\t9"}},
        {"added by both under one key: once, with this run's name", {L"A\t1"}, {L"A\t1", L"X2\t7"},
         {L"A\t1", L"X3\t7"}, {L"A\t1", L"X2\t7"}},
        // Two links to one path: the one this run removed is the one with its name, even though
        // the other is first with that path.
        {"identical lines pair before equal keys", {L"A\t1", L"B\t1"}, {L"B\t1"}, {L"A\t1", L"B3\t1", L"Y\t9"},
         {L"B3\t1", L"Y\t9"}},
    };
    for (const MergeCase& c : cases) Check(c, PathKey);
}

TEST(LineListMerge, LetterCaseIgnoredWhereTheKeySaysSo)
{
    const Lines base = {L"C:\\a.exe"};
    const Lines mine = {L"C:\\a.exe", L"C:\\Tools\\X.exe"};
    const Lines disk = {L"C:\\a.exe", L"c:\\tools\\x.EXE"};
    EXPECT_EQ(MergeLineLists(base, mine, disk, WholeLineIgnoringCaseKey), (Lines{L"C:\\a.exe", L"C:\\Tools\\X.exe"}));
    EXPECT_EQ(MergeLineLists(base, mine, disk, WholeLineKey),
              (Lines{L"C:\\a.exe", L"c:\\tools\\x.EXE", L"C:\\Tools\\X.exe"}));

    // The key agrees with SameText, the comparison that the run history's own checks use.
    const std::pair<std::wstring, std::wstring> pairs[] = {
        {L"C:\\B\u00E4ume\\x.exe", L"c:\\B\u00C4UME\\X.EXE"},
        {L"\u0441\u043B\u043E\u0432\u043E", L"\u0421\u041B\u041E\u0412\u041E"},
        {L"abc", L"abd"},
        {L"stra\u00DFe", L"STRASSE"},
        {L"", L""},
    };
    for (const auto& p : pairs)
        EXPECT_EQ(WholeLineIgnoringCaseKey(p.first) == WholeLineIgnoringCaseKey(p.second), SameText(p.first, p.second))
            << testing::PrintToString(p.first) << " " << testing::PrintToString(p.second);
}

}  // namespace
