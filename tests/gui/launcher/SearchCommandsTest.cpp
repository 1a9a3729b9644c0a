// The search's other sources and typed commands in the launcher window, in-process: what the
// rows are, in which order, and what Enter starts through the side-effect table.
#include "ProgramSearchFixture.h"
#include "launcher/EntryActions.h"
#include "launcher/SearchLearning.h"
#include "launcher/SearchSources.h"

#include <algorithm>

using namespace launchertest;
using namespace orbtest;

namespace {

using SearchCommands = SearchSourcesFixture;

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

bool Has(const std::vector<std::wstring>& rows, const std::wstring& row)
{
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

// Each text typed and Enter at once: what the shell is asked to open, with which arguments and
// in which folder.
TEST_F(SearchCommands, ATypedCommandRunsAsTheRunBoxRunsItWithItsArgumentsUnchanged)
{
    const std::wstring note = Scratch.File(L"Zq Notiz.txt");
    WriteFileBytes(note, "");
    SetEnvironmentVariableW(L"ZQ_ORT", Scratch.Path().c_str());
    const std::wstring profile = UserProfileFolder();
    const std::wstring cmd = WindowsFolder() + L"\\system32\\cmd.exe";
    struct Case {
        std::wstring Typed;
        std::wstring File, Parameters, Directory;
    } cases[] = {
        {note, L"\"" + note + L"\"", L"", profile},
        {L"%ZQ_ORT%Zq Notiz.txt", L"\"" + note + L"\"", L"", profile},
        {L"\"" + Tool + L"\" -a  \"b c\"", L"\"" + Tool + L"\"", L"-a  \"b c\"", profile},
        {RemoveBackslash(Scratch.Path()), L"\"" + RemoveBackslash(Scratch.Path()) + L"\"", L"", profile},
        {L"\\\\zqserver\\share\\ordner", L"\"\\\\zqserver\\share\\ordner\"", L"", profile},
        {L"https://example.com/zq?a=1", L"https://example.com/zq?a=1", L"", L""},
        {L"www.example.com", L"http://www.example.com", L"", L""},
        {L"zqtool /x \"a b\"", L"\"" + Tool + L"\"", L"/x \"a b\"", profile},
        {L"zqanmeldung -q", L"\"" + Registered + L"\"", L"-q", profile},
        {L"cmd /k dir", L"\"" + cmd + L"\"", L"/k dir", profile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.Typed));
        std::vector<std::wstring> rows;
        TModalResult result = RunModal([&] {
            Type(c.Typed);
            rows = Rows();
            PostKey(VK_RETURN);
            Application->ProcessMessages();
        });
        EXPECT_FALSE(TimedOut);
        EXPECT_EQ(result, mrCancel);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), L"Ausführen: " + c.Typed + L"|") << "the command row first where nothing else is found";
        ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
        const ShellExecuteCall& call = Recorded().ShellExecutes[0];
        EXPECT_EQ(call.Operation, L"open");
        EXPECT_EQ(call.File, c.File);
        EXPECT_EQ(call.Parameters, c.Parameters);
        EXPECT_EQ(call.ParametersNull, c.Parameters.empty());
        EXPECT_EQ(call.Directory, c.Directory);
        EXPECT_EQ(call.ShowCmd, SW_SHOW);
        Restart();
    }
    SetEnvironmentVariableW(L"ZQ_ORT", nullptr);
}

TEST_F(SearchCommands, ATextThatIsNoCommandAndFindsNothingSaysSoAndEnterStartsNothing)
{
    RunModal([&] {
        for (const std::wstring typed : {L"zq nichts da", L"C:\\zq-gibt-es-nicht.txt", L"zqtool.txt /a"}) {
            SCOPED_TRACE(Narrow(typed));
            Type(typed);
            ASSERT_TRUE(Searching());
            EXPECT_EQ(Search()->ResultCount(), 0);
            EXPECT_EQ(List()->EmptyText(), L"Keine Treffer");
            // Written where the first row would be; below it, nothing.
            TBitmap shot;
            CaptureWindow(List()->Handle(), shot);
            const int row = List()->RowHeight();
            const TColor back = ColorToRGB(List()->Color());
            auto written = [&](int top) {
                int n = 0;
                for (int y = top; y < top + row; ++y)
                    for (int x = 0; x < 120; ++x) n += shot.PixelColor(x, y) != back;
                return n;
            };
            EXPECT_GT(written(row), 10);
            EXPECT_EQ(written(2 * row), 0);
            Press(VK_RETURN);
            EXPECT_TRUE(StillRunning());
            Press(VK_ESCAPE);
        }
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

// A bare name that a row starts is that row's, and no command row; with arguments the command
// row ends the list, after what the words find.
TEST_F(SearchCommands, TheCommandRowEndsTheListUnlessARowStartsWhatWasTypedAlready)
{
    ASSERT_TRUE(CreateShortcut(Folder + L"\\Zq Notepad Hilfe.lnk", Notepad));
    RunModal([&] {
        Type(L"zqtool");
        EXPECT_EQ(Rows(), std::vector<std::wstring>{L"zqtool.exe|" + PathFolder});
        Press(VK_ESCAPE);
        Type(L"zqanmeldung");
        EXPECT_EQ(Rows(), std::vector<std::wstring>{L"zqanmeldung.exe|" + RemoveBackslash(Scratch.Path())});
        Press(VK_ESCAPE);
        Type(L"zqtool -x");
        EXPECT_EQ(Rows(), std::vector<std::wstring>{L"Ausführen: zqtool -x|"});
        Press(VK_ESCAPE);
        Type(L"notepad zq");
        const std::vector<std::wstring> rows = Rows();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0], L"Zq Notepad Hilfe|Zq Suche");
        EXPECT_EQ(rows[1], L"Ausführen: notepad zq|");
        EXPECT_EQ(List()->Selected(), 0);
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
}

TEST_F(SearchCommands, TheWholeNameComesFirstAndAProgramOrAQuickLinkOfAnEntryIsTheEntrysRow)
{
    const std::wstring pro = Folder + L"\\Zqtool Pro.lnk";
    ASSERT_TRUE(CreateShortcut(pro, Notepad));
    LinkList->Add(L"Zq Werkzeug\t" + ToolEntry);
    // "zqtool" chosen for Zqtool Pro: learnt, yet after the program named so whole.
    MainForm->Learning().RecordChoice(L"zqtool", pro);
    RunModal([&] {
        Type(L"zqtool");
        std::vector<std::wstring> rows = Rows();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0], L"zqtool.exe|" + PathFolder);
        EXPECT_EQ(rows[1], L"Zqtool Pro|Zq Suche");
        Press(VK_ESCAPE);
        // Once the shortcuts' targets are read (while idle), the entry stands for the program
        // that it starts, and for the quick link to it.
        ASSERT_TRUE(IdleReadingDone());
        Type(L"zq werkzeug");
        rows = Rows();
        EXPECT_EQ(std::count(rows.begin(), rows.end(), L"Zq Werkzeug|Zq Suche"), 1);
        EXPECT_FALSE(Has(rows, L"Zq Werkzeug|Quick link"));
        Press(VK_ESCAPE);
        Type(L"zq");
        rows = Rows();
        EXPECT_TRUE(Has(rows, L"Zq Werkzeug|Zq Suche"));
        EXPECT_FALSE(Has(rows, L"zqtool.exe|" + PathFolder)) << "the program is the entry's row";
        EXPECT_TRUE(Has(rows, L"zqskript.bat|" + PathFolder));
        Press(VK_ESCAPE);
        // Found by its own name alone, the program has its own row.
        Type(L"zqtool.exe");
        EXPECT_EQ(Rows(), std::vector<std::wstring>{L"zqtool.exe|" + PathFolder});
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
}

// A folder put on the search path of the user, announced as a changed environment, is searched.
TEST_F(SearchCommands, AChangedEnvironmentAnnouncedBringsTheNewSearchPath)
{
    const std::wstring later = Scratch.File(L"Zq Spaeter");
    CreateDirectoryW(later.c_str(), nullptr);
    WriteFileBytes(later + L"\\zqumwelt.exe", "MZ");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Environment", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    wchar_t before[32768] = {};
    DWORD size = sizeof(before), type = 0;
    const bool had = RegQueryValueExW(key, L"PATH", nullptr, &type, reinterpret_cast<BYTE*>(before), &size) == ERROR_SUCCESS;
    RegSetValueExW(key, L"PATH", 0, REG_SZ, reinterpret_cast<const BYTE*>(later.c_str()),
                   static_cast<DWORD>((later.size() + 1) * sizeof(wchar_t)));
    std::vector<std::wstring> found, afterwards;
    RunModal([&] {
        Type(L"zqumwelt");
        found = Rows();
        Press(VK_ESCAPE);
        SendMessageW(MainForm->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"));
        Type(L"zqumwelt");
        afterwards = Rows();
        MainForm->CloseLauncher();
    });
    if (had) RegSetValueExW(key, L"PATH", 0, type, reinterpret_cast<const BYTE*>(before), size);
    else RegDeleteValueW(key, L"PATH");
    RegCloseKey(key);
    EXPECT_FALSE(TimedOut);
    EXPECT_TRUE(found.empty()) << Narrow(found.empty() ? L"" : found[0]);
    EXPECT_EQ(afterwards, std::vector<std::wstring>{L"zqumwelt.exe|" + later});
}

}  // namespace
