/*
 * Checks how a started program becomes a "name TAB path" line in the global LinkList, and when two
 * such lines count as one link. The recording tests share a fixture that gives each of them an
 * empty list, and they set AddMenuSelection before calling RecordLaunchedProgram. The key test
 * needs no list: it compares the keys of two lines, with the same treatment of letter case, a
 * trailing backslash and further TABs as in recording.
 */
#include "launcher/Globals.h"
#include "launcher/QuickLinks.h"
#include "win/StringList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct RecordLaunched : ::testing::Test {
    void SetUp() override
    {
        ResetProgramState();
        LinkList = new TStringList();
    }
    void TearDown() override
    {
        // The list is freed while LinkList still points to it, before the globals are reset.
        delete LinkList;
        ResetProgramState();
    }
    std::vector<std::wstring> Links() const
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < LinkList->Count(); ++i) out.push_back((*LinkList)[i]);
        return out;
    }
};

TEST_F(RecordLaunched, AppendsNameTabPathOnceWhenTheOptionIsOn)
{
    AddMenuSelection = true;
    RecordLaunchedProgram(L"C:\\Menu\\Tools\\Editor.lnk");
    // The second call finds the path that the first one added, so the list stays at one line.
    RecordLaunchedProgram(L"C:\\Menu\\Tools\\Editor.lnk");
    EXPECT_EQ(Links(), std::vector<std::wstring>{L"Editor\tC:\\Menu\\Tools\\Editor.lnk"});
}

TEST_F(RecordLaunched, AddsNothingWhenTheOptionIsOff)
{
    AddMenuSelection = false;
    RecordLaunchedProgram(L"C:\\Menu\\Tools\\Editor.lnk");
    EXPECT_TRUE(Links().empty());
}

TEST_F(RecordLaunched, ComparesOnlyThePathIgnoringAsciiCaseAndATrailingBackslash)
{
    AddMenuSelection = true;
    // Existing is a whole line, Started only a path. The first TAB ends the name, so "a\tb\tc" has
    // the path "b\tc" and starting that adds nothing.
    struct Case {
        const wchar_t* Existing;
        const wchar_t* Started;
        bool Added;
    } cases[] = {
        {L"Mein Editor\tc:\\MENU\\tools\\editor.LNK", L"C:\\Menu\\Tools\\Editor.lnk", false},  // another name
        {L"Ordner\tC:\\Menu\\Tools\\", L"C:\\Menu\\Tools", false},                          // trailing "\"
        {L"Ärger\tC:\\Menü\\Ärger.lnk", L"C:\\menü\\ärger.lnk", true},   // only A to Z fold
        {L"Editor", L"C:\\Menu\\Tools\\Editor.lnk", true},                // no TAB: empty path
        {L"a\tb\tc", L"b\tc", false},                                      // the path holds a TAB
    };
    for (const Case& c : cases) {
        // With only the existing line in the list, a count of 2 means the program was added.
        LinkList->Clear();
        LinkList->Add(c.Existing);
        RecordLaunchedProgram(c.Started);
        EXPECT_EQ(LinkList->Count(), c.Added ? 2 : 1) << std::string(c.Started, c.Started + wcslen(c.Started));
    }
}

TEST_F(RecordLaunched, NameIsTheLastPartWithoutItsLastExtension)
{
    AddMenuSelection = true;
    // Only the last dot counts, so "paket.tar.gz" keeps "paket.tar"; a drive colon also ends the
    // folder part, as "D:Spiel.exe" shows.
    struct Case {
        const wchar_t* Path;
        const wchar_t* Name;
    } cases[] = {
        {L"C:\\Menu\\Tools\\Editor.lnk", L"Editor"},
        {L"C:\\Archiv\\paket.tar.gz", L"paket.tar"},
        {L"C:\\Ordner.alt\\Programm", L"Programm"},  // the dot before the last "\" is no extension
        {L"D:Spiel.exe", L"Spiel"},
    };
    for (const Case& c : cases) {
        LinkList->Clear();
        RecordLaunchedProgram(c.Path);
        ASSERT_EQ(LinkList->Count(), 1);
        EXPECT_EQ((*LinkList)[0], std::wstring(c.Name) + L"\t" + c.Path);
    }
}

// When links.dat is merged, entries with equal keys are one link, the later writer's name kept.
TEST(LinkKey, OneLinkIsOnePathAsRecordingCountsIt)
{
    // Without a TAB the letter case counts, and such a line never matches a path of the same text:
    // "-" and "Trenner\t-" differ.
    struct Case {
        const wchar_t* First;
        const wchar_t* Second;
        bool Same;
    } cases[] = {
        {L"Editor\tC:\\Tools\\editor.exe", L"Mein Editor\tC:\\Tools\\editor.exe", true},  // renamed
        {L"Editor\tC:\\Tools\\editor.exe", L"Editor\tc:\\TOOLS\\Editor.EXE", true},       // ASCII case
        {L"Ordner\tC:\\Tools", L"Ordner\tC:\\Tools\\", true},                             // trailing "\"
        {L"Ärger\tC:\\Menü\\Ärger.lnk", L"Ärger\tC:\\MENÜ\\ärger.lnk", false},            // only A to Z fold
        {L"a\tb\tc", L"z\tb\tc", true},                                                   // the path holds a TAB
        {L"a\tb\tc", L"a\tb", false},
        {L"Editor\tC:\\a.exe", L"Editor\tC:\\b.exe", false},  // one name, two paths
        {L"-", L"-", true},                                   // lines without a TAB: the whole text
        {L"-", L"Trenner\t-", false},
        {L"Ohne Tab", L"ohne tab", false},
        {L"Ohne Tab", L"Ohne Tab\t", false},
    };
    // Only equality is checked, so the text of a key may change as long as the same lines still
    // match.
    for (const Case& c : cases)
        EXPECT_EQ(LinkKey(c.First) == LinkKey(c.Second), c.Same) << testing::PrintToString(std::wstring(c.First))
                                                                 << " " << testing::PrintToString(std::wstring(c.Second));
}

}  // namespace
