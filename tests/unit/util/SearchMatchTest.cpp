#include "util/SearchMatch.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

std::string Show(const std::wstring& text) { return testing::PrintToString(text); }

// What was learnt of each of count entries: nothing but of those given.
std::vector<TLearntRank> LearntOf(size_t count, std::initializer_list<std::pair<size_t, TLearntRank>> of)
{
    std::vector<TLearntRank> all(count);
    for (const auto& [entry, rank] : of) all[entry] = rank;
    return all;
}

// The locale that the test program was started in, where its caller names one: the folding
// cases then run in it (a Turkish one, where "I" is the upper case of the dotless "ı").
TEST(SearchMatch, RunsInTheUserLocaleItWasStartedIn)
{
    wchar_t wanted[LOCALE_NAME_MAX_LENGTH] = {};
    if (!GetEnvironmentVariableW(L"ORB_USER_LOCALE", wanted, LOCALE_NAME_MAX_LENGTH))
        GTEST_SKIP() << "started without a locale of its own";
    wchar_t user[LOCALE_NAME_MAX_LENGTH] = {};
    ASSERT_GT(GetUserDefaultLocaleName(user, LOCALE_NAME_MAX_LENGTH), 0);
    EXPECT_EQ(std::wstring(user), std::wstring(wanted));
}

TEST(SearchMatch, FoldingIgnoresCaseAndAccents)
{
    struct Case {
        std::wstring Text, Expected;
    };
    const Case cases[] = {
        {L"Überprüfung", L"uberprufung"},
        {L"Café", L"cafe"},
        {L"CAFE\u0301", L"cafe"},  // the accent as a combining mark of its own
        {L"ÆØ Straße", L"æø straße"},  // letters without a base letter stay themselves
        {L"Ab-C_d.E", L"ab-c_d.e"},
        {L"", L""},
        // I, dotless ı, dotted İ and i are one letter in every locale (a Turkish one included).
        {L"I\u0131\u0130i", L"iiii"},
        {L"\u0130STANBUL \u0131l\u0131k \u00CCtem", L"istanbul ilik item"},
    };
    TTextFolder folder;
    for (const Case& c : cases) EXPECT_EQ(folder.Fold(c.Text), c.Expected) << Show(c.Text);
}

TEST(SearchMatch, RankOfOneEntry)
{
    struct Case {
        std::wstring Typed, Name, Folder;
        TSearchRank Expected;
    };
    const Case cases[] = {
        // One word: the name's start, a word's start, inside the name, the folder path.
        {L"word", L"Word", L"", srNameStart},
        {L"WORD", L"word", L"", srNameStart},
        {L"uber", L"Überprüfung", L"", srNameStart},
        {L"cafe", L"Café", L"", srNameStart},
        {L"café", L"CAFE", L"", srNameStart},
        {L"prüf", L"Überprüfung", L"", srInName},
        {L"word", L"Microsoft Word", L"", srWordStart},
        {L"word", L"Password Word", L"", srWordStart},  // found inside first, at a word start later
        {L"int", L"Internet Explorer", L"", srNameStart},
        {L"\u0131NT", L"\u0130nternet Explorer", L"", srNameStart},
        {L"explorer", L"INTERNET EXPLORER", L"", srWordStart},
        {L"code", L"vs-code", L"", srWordStart},
        {L"tool", L"my_tool", L"", srWordStart},
        {L"ini", L"setup.ini", L"", srWordStart},
        {L"studio", L"VisualStudio", L"", srWordStart},
        {L"ord", L"WORD", L"", srInName},  // no lower-to-upper change inside
        {L"soft", L"Microsoft Word", L"", srInName},
        {L"12", L"Programm 12", L"", srWordStart},
        {L"2", L"Programm 12", L"", srInName},
        {L"office", L"Word", L"Office Tools", srInFolder},
        {L"tools", L"Word", L"Office\\Tools", srInFolder},
        {L"excel", L"Word", L"Office", srNone},
        {L"word", L"Wörterbuch", L"", srNone},
        // Several words: each must be found, the weakest counts; the whole text may do better.
        {L"mic word", L"Microsoft Word", L"", srWordStart},
        {L"word mic", L"Microsoft Word", L"", srWordStart},
        {L"word office", L"Word", L"Office Tools", srInFolder},
        {L"word excel", L"Microsoft Word", L"Office", srNone},
        {L"visual studio", L"Visual Studio Code", L"", srNameStart},
        {L"visual studio", L"Studio Visual", L"", srWordStart},
        {L"  word   pad ", L"WordPad", L"", srWordStart},
        // No word at all finds nothing.
        {L"", L"Word", L"", srNone},
        {L"   ", L"Word", L"", srNone},
    };
    TTextFolder folder;
    for (const Case& c : cases) {
        std::vector<bool> starts;
        std::wstring name = folder.Fold(c.Name, starts);
        TSearchText text(folder, c.Typed);
        EXPECT_EQ(text.Rank(name, starts, folder.Fold(c.Folder)), c.Expected)
            << Show(c.Typed) << " in " << Show(c.Name) << " / " << Show(c.Folder);
    }
}

TEST(SearchMatch, FindOrdersByRankThenNaturalOrderOfNames)
{
    const std::vector<TSearchIndex::TEntry> entries = {
        {L"Password Safe", L""},   {L"Microsoft Word", L""}, {L"WordPad", L"Zubehör"},
        {L"Word", L"Office Tools"}, {L"Office Tools", L""},  {L"Wörterbuch", L""},
        {L"Editor 10", L""},       {L"Editor 2", L""},       {L"editor", L"Zubehör"},
        {L"Editor 2", L"Alt"},     {L"Zubehör", L""},       {L"Editor1", L""},
    };
    struct Case {
        std::wstring Typed;
        std::vector<std::wstring> Expected;  // name, "/" and folder of each entry found, in order
    };
    const Case cases[] = {
        {L"word", {L"Word/Office Tools", L"WordPad/Zubehör", L"Microsoft Word/", L"Password Safe/"}},
        {L"office", {L"Office Tools/", L"Word/Office Tools"}},
        {L"zubehor", {L"Zubehör/", L"editor/Zubehör", L"WordPad/Zubehör"}},
        // Ties by natural order: 2 before 10; of names that it tells not apart, the one whose
        // runs end first ("editor", "Editor1"), then the order of the list.
        {L"edit", {L"editor/Zubehör", L"Editor1/", L"Editor 2/", L"Editor 2/Alt", L"Editor 10/"}},
        {L"w b", {L"Wörterbuch/", L"WordPad/Zubehör"}},  // "b" in the folder path only: weakest
        {L"nothing", {}},
        {L"", {}},
    };
    TSearchIndex index;
    index.Assign(entries);
    EXPECT_EQ(index.Count(), entries.size());
    for (const Case& c : cases) {
        std::vector<std::wstring> found;
        for (size_t i : index.Find(c.Typed)) found.push_back(entries[i].Name + L"/" + entries[i].Folder);
        EXPECT_EQ(found, c.Expected) << Show(c.Typed);
    }
}

TEST(SearchMatch, LearntChoicesComeFirstThenStartsAndProgramsBeforeFolders)
{
    const std::vector<TSearchIndex::TEntry> entries = {
        {L"Git", L"", true},        // 0: a folder
        {L"Git", L"Tools"},         // 1
        {L"Git Bash", L"Git"},      // 2
        {L"Git GUI", L"Git"},       // 3
        {L"Legit", L""},            // 4: the text inside the name
        {L"Git Archiv", L"", true}, // 5: a folder
    };
    auto learnt = [&](std::initializer_list<std::pair<size_t, TLearntRank>> of) { return LearntOf(entries.size(), of); };
    struct Case {
        const char* What;
        std::vector<TLearntRank> Learnt;
        std::vector<size_t> Expected;
    };
    const Case cases[] = {
        {"nothing learnt: programs before folders at one rank", {}, {1, 2, 3, 0, 5, 4}},
        {"nothing learnt of any entry", learnt({}), {1, 2, 3, 0, 5, 4}},
        {"started more often first, at one rank only",
         learnt({{3, {0, 0, 3}}, {2, {0, 0, 1}}, {4, {0, 0, 9}}, {0, {0, 0, 1}}}),
         {3, 2, 0, 1, 5, 4}},
        {"a started folder after the programs started as often", learnt({{0, {0, 0, 2}}, {1, {0, 0, 2}}}), {1, 0, 2, 3, 5, 4}},
        {"a choice first, whatever its rank", learnt({{4, {1, 7, 0}}, {3, {0, 0, 5}}}), {4, 3, 1, 2, 0, 5}},
        {"chosen more often before chosen more recently",
         learnt({{2, {1, 50, 0}}, {3, {2, 10, 0}}, {5, {1, 40, 0}}}),
         {3, 2, 5, 1, 0, 4}},
        {"a chosen folder before programs never chosen", learnt({{0, {1, 1, 0}}}), {0, 1, 2, 3, 5, 4}},
    };
    TSearchIndex index;
    index.Assign(entries);
    // ("gi": no name is the whole text, which would come first.)
    for (const Case& c : cases) EXPECT_EQ(index.Find(L"gi", c.Learnt), c.Expected) << c.What;
    EXPECT_EQ(index.LearntKey(L"  G\u00EFt   BASH "), L"git bash");
}

// The name typed whole comes first: before a choice learnt and before longer names that begin
// with it; of rows alike otherwise the Start menu's come before the programs on the search path
// and those before the Control Panel's.
TEST(SearchMatch, TheWholeNameComesFirstAndEqualRowsGoByTheirSource)
{
    const std::vector<TSearchIndex::TEntry> entries = {
        {L"Cmd Here", L"", false, 0},       // 0
        {L"cmd.exe", L"", false, 1},        // 1: on the search path
        {L"Command Prompt", L"", false, 0}, // 2: not found
        {L"CMD", L"Tools", false, 0},       // 3: the Start menu's
        {L"cmd.bat", L"", false, 1},        // 4
        {L"Cmd", L"", false, 2},            // 5: the Control Panel's
        {L"cmdkey.exe", L"", false, 1},     // 6
        {L"Game Controllers", L"", false, 2},     // 7
        {L"Game Controllers.x1y2z3", L"", false, 0},  // 8: no extension of a name
        {L"Version 2.0", L"", false, 0},    // 9
        {L"Versión 2", L"", false, 1},      // 10
    };
    auto learnt = [&](std::initializer_list<std::pair<size_t, TLearntRank>> of) { return LearntOf(entries.size(), of); };
    struct Case {
        const char* What;
        std::wstring Typed;
        std::vector<TLearntRank> Learnt;
        std::vector<size_t> Expected;
    };
    const Case cases[] = {
        {"the whole name (and the name but its extension) first, by source", L"cmd", {}, {3, 4, 1, 5, 0, 6}},
        {"before a choice learnt for the text and a start", L"CMD",
         learnt({{6, {3, 9, 0}}, {0, {0, 0, 4}}, {5, {0, 0, 1}}}), {5, 3, 4, 1, 6, 0}},
        {"with its extension typed", L"cmd.exe", learnt({{6, {1, 1, 0}}}), {1}},
        {"words joined by one blank, accents not counted", L" game   CONTROLLERS", {}, {7, 8}},
        {"a dot and digits are no extension", L"version 2", {}, {10, 9}},
    };
    TSearchIndex index;
    index.Assign(entries);
    for (const Case& c : cases) EXPECT_EQ(index.Find(c.Typed, c.Learnt), c.Expected) << c.What;
}

TEST(SearchMatch, LongTextAndManyEntriesGiveAnAnswer)
{
    std::vector<TSearchIndex::TEntry> entries;
    for (int i = 0; i < 3000; ++i) entries.push_back({L"Programm " + std::to_wstring(i), L"Gruppe " + std::to_wstring(i % 7)});
    entries.push_back({std::wstring(250, L'x'), L""});
    TSearchIndex index;
    index.Assign(entries);
    EXPECT_EQ(index.Find(std::wstring(200, L'x')).size(), 1u);
    EXPECT_TRUE(index.Find(std::wstring(251, L'x')).empty());
    std::vector<size_t> found = index.Find(L"programm 29");
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(entries[found.front()].Name, L"Programm 29");
}

}  // namespace
