#include "util/SearchHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> Lines(const TSearchHistory& history)
{
    TStringList lines;
    history.Format(lines);
    std::vector<std::wstring> out;
    for (int i = 0; i < lines.Count(); ++i) out.push_back(lines[i]);
    return out;
}

TSearchHistory Parsed(const std::vector<std::wstring>& lines)
{
    TStringList list;
    for (const std::wstring& line : lines) list.Add(line);
    TSearchHistory history;
    history.Parse(list);
    return history;
}

TEST(SearchHistory, ParseKeepsRecordsAndLeavesOutWhatIsNone)
{
    struct Case {
        const char* What;
        std::vector<std::wstring> Lines, Expected;
    };
    const Case cases[] = {
        {"records as written",
         {L"choice\tgit\t3\t20250102030405\tC:\\Menü\\Git Bash.lnk", L"start\t7\t20250102030406\tC:\\Menü\\Git Bash.lnk"},
         {L"choice\tgit\t3\t20250102030405\tC:\\Menü\\Git Bash.lnk", L"start\t7\t20250102030406\tC:\\Menü\\Git Bash.lnk"}},
        {"a path with a TAB in it",
         {L"choice\tgit b\t1\t5\tC:\\a\tb.exe", L"start\t1\t5\tC:\\a\tb.exe"},
         {L"choice\tgit b\t1\t5\tC:\\a\tb.exe", L"start\t1\t5\tC:\\a\tb.exe"}},
        {"lines of one key add up, whatever the letter case of the path",
         {L"choice\tgit\t2\t10\tC:\\Git.lnk", L"choice\tgit\t3\t7\tc:\\GIT.LNK", L"start\t1\t4\tC:\\Ü.lnk",
          L"start\t2\t9\tC:\\ü.lnk", L"choice\tgi\t1\t1\tC:\\Git.lnk"},
         {L"choice\tgit\t5\t10\tC:\\Git.lnk", L"choice\tgi\t1\t1\tC:\\Git.lnk", L"start\t3\t9\tC:\\Ü.lnk"}},
        {"counts beyond reason stop at a million",
         {L"choice\tgit\t999999999999\t1\tC:\\Git.lnk", L"choice\tgit\t999999999999\t1\tC:\\Git.lnk"},
         {L"choice\tgit\t1000000\t1\tC:\\Git.lnk"}},
        {"no record",
         {L"", L"choice", L"choice\tgit\t1\t1", L"choice\t\t1\t1\tC:\\a.exe", L"choice\tgit\t1\t1\t",
          L"choice\tgit\t0\t1\tC:\\a.exe", L"choice\tgit\t1\t0\tC:\\a.exe", L"choice\tgit\t-1\t1\tC:\\a.exe",
          L"choice\tgit\t+1\t1\tC:\\a.exe", L"choice\tgit\tx\t1\tC:\\a.exe", L"choice\tgit\t1\t1234567890123456789\tC:\\a.exe",
          L"choices\tgit\t1\t1\tC:\\a.exe", L"Choice\tgit\t1\t1\tC:\\a.exe", L"start\t1\tC:\\a.exe", L"start\t1\t1\t",
          L"start\t\t1\tC:\\a.exe", L"other\t1\t1\tC:\\a.exe"},
         {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(Parsed(c.Lines)), c.Expected) << c.What;
}

TEST(SearchHistory, LineKeyIsKindTextAndPathInUpperCase)
{
    struct Case {
        std::wstring Line, Key;
    };
    const Case cases[] = {
        {L"choice\tgit\t3\t5\tC:\\Menü\\Git.lnk", L"choice\tgit\tC:\\MENÜ\\GIT.LNK"},
        {L"choice\tgit b\t1\t9\tc:\\a\tb.exe", L"choice\tgit b\tC:\\A\tB.EXE"},
        {L"start\t7\t5\tC:\\Git.lnk", L"start\tC:\\GIT.LNK"},
        {L"choice\tgit\t3\tC:\\Git.lnk", L""},
        {L"start\t7\tC:\\Git.lnk", L""},
        {L"Notizen\tC:\\n.txt", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(SearchHistoryLineKey(c.Line), c.Key) << testing::PrintToString(c.Line);
}

TEST(SearchHistory, RecordingCountsUpAndKeepsTheNewestStamp)
{
    TSearchHistory history;
    history.RecordChoice(L"git", L"C:\\Git Bash.lnk", 20);
    history.RecordChoice(L"pro", L"C:\\Programm.lnk", 21);
    history.RecordChoice(L"git", L"c:\\GIT BASH.LNK", 30);  // the same entry
    history.RecordChoice(L"git", L"C:\\Git", 10);           // a stamp older than the last one
    history.RecordChoice(L"", L"C:\\Git", 40);              // no text, no path: nothing
    history.RecordChoice(L"git", L"", 40);
    history.RecordStart(L"C:\\Git Bash.lnk", 5);
    history.RecordStart(L"C:\\GIT BASH.lnk", 4);
    history.RecordStart(L"", 6);
    // The one used last goes last.
    EXPECT_EQ(Lines(history), (std::vector<std::wstring>{
                                  L"choice\tpro\t1\t21\tC:\\Programm.lnk",
                                  L"choice\tgit\t2\t30\tC:\\Git Bash.lnk",
                                  L"choice\tgit\t1\t10\tC:\\Git",
                                  L"start\t2\t5\tC:\\Git Bash.lnk",
                              }));
    history.Clear();
    EXPECT_TRUE(history.Empty());
    EXPECT_TRUE(Lines(history).empty());
}

TEST(SearchHistory, AnotherHistoryTakenInAddsItsUsesToThoseOfTheSameRecord)
{
    TSearchHistory mine = Parsed({L"choice\tgit\t2\t10\tC:\\Git.lnk", L"start\t1\t4\tC:\\Git.lnk"});
    const TSearchHistory theirs =
        Parsed({L"choice\tgit\t3\t7\tc:\\GIT.LNK", L"choice\tpro\t1\t8\tC:\\Pro.lnk", L"start\t5\t9\tC:\\Git.lnk"});
    mine.Add(theirs);
    EXPECT_EQ(Lines(mine), (std::vector<std::wstring>{L"choice\tgit\t5\t10\tC:\\Git.lnk", L"choice\tpro\t1\t8\tC:\\Pro.lnk",
                                                      L"start\t6\t9\tC:\\Git.lnk"}));
    // Nothing to take in changes nothing; an empty history takes in all of the other.
    mine.Add(TSearchHistory());
    EXPECT_EQ(Lines(mine).size(), 3u);
    TSearchHistory empty;
    empty.Add(theirs);
    EXPECT_EQ(Lines(empty), Lines(theirs));
}

TEST(SearchHistory, AtMostAThousandTextsAndStartsTheLeastRecentlyUsedGo)
{
    // A text is as recent as its newest choice: "t0" has an old choice and the newest one.
    auto text = [](int i) { return L"t" + std::to_wstring(i); };
    auto path = [](int i) { return L"C:\\e" + std::to_wstring(i) + L".lnk"; };
    TSearchHistory history;
    history.RecordChoice(text(0), L"C:\\alt.lnk", 1);
    for (int i = 1; i < static_cast<int>(MaxLearntTexts); ++i) history.RecordChoice(text(i), path(i), 100 + i);
    history.RecordChoice(text(0), L"C:\\neu.lnk", 5000);
    for (int i = 0; i < static_cast<int>(MaxLearntTexts); ++i) history.RecordStart(path(i), 100 + i);
    // Exactly the limit: everything stays.
    EXPECT_EQ(history.Choices().size(), MaxLearntTexts + 1);
    EXPECT_EQ(history.Starts().size(), MaxLearntTexts);

    history.RecordChoice(L"neu", path(1), 6000);
    history.RecordStart(L"C:\\neu.lnk", 6000);
    // "t1" was the least recently used text, and the start of e0 the oldest start.
    std::vector<std::wstring> texts;
    for (const auto& c : history.Choices()) texts.push_back(c.Text);
    EXPECT_EQ(history.Choices().size(), MaxLearntTexts + 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), L"t1"), 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), L"t0"), 2);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), L"neu"), 1);
    EXPECT_EQ(history.Starts().size(), MaxLearntTexts);
    EXPECT_EQ(history.Starts().front().Path, path(1));

    // A file of more lines than that keeps the newest texts as well.
    TStringList lines;
    for (int i = 0; i <= static_cast<int>(MaxLearntTexts); ++i)
        lines.Add(L"choice\t" + text(i) + L"\t1\t" + std::to_wstring(2000 - i) + L"\t" + path(i));
    history.Parse(lines);
    ASSERT_EQ(history.Choices().size(), MaxLearntTexts);
    EXPECT_EQ(history.Choices().back().Text, text(static_cast<int>(MaxLearntTexts) - 1));
}

TEST(SearchHistory, RecordsOfPathsThatAreGoneAreDropped)
{
    TSearchHistory history = Parsed({
        L"choice\tgit\t1\t5\tC:\\Da.lnk",
        L"choice\tgi\t1\t5\tC:\\Weg.lnk",
        L"choice\tgit\t1\t5\tC:\\WEG.LNK",
        L"start\t1\t5\tC:\\weg.lnk",
        L"start\t1\t5\tC:\\da.lnk",
    });
    std::vector<std::wstring> asked;
    history.DropMissing([&](const std::wstring& path) {
        asked.push_back(path);
        return path.find(L"Da") != std::wstring::npos || path.find(L"da") != std::wstring::npos;
    });
    EXPECT_EQ(Lines(history), (std::vector<std::wstring>{L"choice\tgit\t1\t5\tC:\\Da.lnk", L"start\t1\t5\tC:\\da.lnk"}));
    EXPECT_EQ(asked.size(), 2u) << "each path is asked once";
}

TEST(SearchHistory, LearntRankCountsChoicesOfRelatedTextsAndStarts)
{
    // The entries of a search, in its order.
    const std::vector<std::wstring> entries = {
        L"C:\\Menü\\Git",          // 0: a folder
        L"C:\\Menü\\Git\\Git Bash.lnk",  // 1
        L"C:\\Menü\\GIMP.lnk",     // 2
        L"C:\\Menü\\Editor.lnk",   // 3
        L"C:\\Menü\\Git Bash.lnk", // 4: another entry of that name elsewhere
    };
    const TSearchHistory history = Parsed({
        L"choice\tgit\t2\t30\tc:\\menü\\git\\git bash.lnk",
        L"choice\tgit\t1\t40\tC:\\Menü\\Git",
        L"choice\tgimp\t1\t20\tC:\\Menü\\GIMP.lnk",
        L"choice\tgit\t5\t50\tC:\\Gelöscht.lnk",  // no entry of the search
        L"start\t4\t10\tC:\\Menü\\Editor.lnk",
        L"start\t9\t10\tC:\\Gelöscht.lnk",
    });
    TLearntRanking ranking;
    ranking.Assign(history, entries.size(), [&](size_t i) -> const std::wstring& { return entries[i]; });
    struct Expected {
        unsigned Chosen;
        std::uint64_t Last;
        unsigned Started;
    };
    struct Case {
        std::wstring Text;
        std::vector<Expected> Entries;
    };
    const Case cases[] = {
        {L"git", {{1, 40, 0}, {2, 30, 0}, {0, 0, 0}, {0, 0, 4}, {0, 0, 0}}},
        {L"g", {{1, 40, 0}, {2, 30, 0}, {1, 20, 0}, {0, 0, 4}, {0, 0, 0}}},  // "git" and "gimp" begin it
        {L"git b", {{1, 40, 0}, {2, 30, 0}, {0, 0, 0}, {0, 0, 4}, {0, 0, 0}}},  // it begins with "git"
        {L"gim", {{0, 0, 0}, {0, 0, 0}, {1, 20, 0}, {0, 0, 4}, {0, 0, 0}}},
        {L"gits", {{1, 40, 0}, {2, 30, 0}, {0, 0, 0}, {0, 0, 4}, {0, 0, 0}}},
        {L"ed", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 4}, {0, 0, 0}}},
        {L"hit", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 4}, {0, 0, 0}}},
        {L"", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 4}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        const std::vector<TLearntRank> learnt = ranking.For(c.Text);
        ASSERT_EQ(learnt.size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(learnt[i].Chosen, c.Entries[i].Chosen) << testing::PrintToString(c.Text) << " entry " << i;
            EXPECT_EQ(learnt[i].LastChosen, c.Entries[i].Last) << testing::PrintToString(c.Text) << " entry " << i;
            EXPECT_EQ(learnt[i].Started, c.Entries[i].Started) << testing::PrintToString(c.Text) << " entry " << i;
        }
    }
    // Nothing learnt: nothing to weigh.
    TLearntRanking none;
    none.Assign(TSearchHistory(), entries.size(), [&](size_t i) -> const std::wstring& { return entries[i]; });
    EXPECT_TRUE(none.For(L"git").empty());
}

}  // namespace
