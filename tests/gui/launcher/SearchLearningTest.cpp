// The launcher's search learns, in-process: several runs of the launcher window one after the
// other, each ended as the program ends it, with a fixture folder in the user's Programs folder,
// a quick link and the data folder of the test. What was learnt reaches the next run through
// suchverlauf.dat only.
#include "LauncherTestSupport.h"
#include "controls/SearchResultList.h"
#include "launcher/Globals.h"
#include "launcher/MainForm.h"
#include "launcher/ProgramSearch.h"
#include "launcher/ProgramTree.h"
#include "launcher/QuickLinks.h"
#include "launcher/Startup.h"
#include "support/TestSupport.h"
#include "util/LineListFile.h"
#include "util/ShellUtils.h"
#include "win/Application.h"
#include "win/Menus.h"
#include "win/ShellTreeView.h"
#include "win/Handles.h"
#include "win/StringList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace launchertest;
using namespace orbtest;

namespace {

struct SearchLearning : ::testing::Test {
    ScratchFolder Data;
    std::wstring Notepad = WindowsFolder() + L"\\notepad.exe";
    std::wstring Folder = UserProgramsFolder() + L"\\Zq Lernen";
    std::wstring One = Folder + L"\\Zq Probe Eins.lnk";
    std::wstring Two = Folder + L"\\Zq Probe Zwei.lnk";
    std::wstring Sub = Folder + L"\\Zq Probe Ordner";
    // Every run's ShellExecute calls, in order.
    std::vector<std::wstring> Started;
    bool TimedOut = false;

    void SetUp() override
    {
        ResetProgramState();
        Recorded().Reset();
        CreateDirectoryW(Folder.c_str(), nullptr);
        CreateDirectoryW(Sub.c_str(), nullptr);
        for (const std::wstring& link : {One, Two}) ASSERT_TRUE(CreateShortcut(link, Notepad));
    }
    void TearDown() override
    {
        if (MainForm) ExitSequence();
        ResetProgramState();
        DeleteTree(Folder);
    }
    std::wstring HistoryFile() const { return Data.Path() + L"suchverlauf.dat"; }
    std::vector<std::wstring> HistoryLines() const
    {
        TStringList lines;
        TextEncoding encoding;
        ReadLineListFile(HistoryFile(), lines, encoding);
        std::vector<std::wstring> out;
        for (int i = 0; i < lines.Count(); ++i) out.push_back(lines[i]);
        return out;
    }
    void WriteHistory(const std::vector<std::wstring>& lines) const
    {
        TStringList list;
        for (const std::wstring& line : lines) list.Add(line);
        ASSERT_EQ(WriteLineListFile(HistoryFile(), list, TextEncoding::Utf8), LineListResult::Ok);
    }
    // One run of the launcher as the program makes it, from start-up to the end of the run:
    // the action runs inside the window's modal run.
    void Run(const std::function<void()>& action)
    {
        DataFolder = Data.Path();
        UserFolder = Data.Path();
        CreateSystemImageList();
        LoadLinkList();
        // links.dat keeps it from the first run on.
        if (LinkList->Count() == 0) LinkList->Add(L"Zq Probe Schnell\t" + Notepad);
        MainForm = new TMainForm(nullptr);
        MainForm->SetTreeRoot(L"rfPrograms");
        launchertest::RunLauncherModal(action, TimedOut);
        EXPECT_FALSE(TimedOut);
        for (const ShellExecuteCall& call : Recorded().ShellExecutes) Started.push_back(call.File);
        Recorded().Reset();
        ExitSequence();
        ResetProgramState();
    }

    static TProgramSearch* Search() { return MainForm->Search(); }
    static void Type(const std::wstring& text)
    {
        for (wchar_t c : text) {
            HWND focus = GetFocus() ? GetFocus() : MainForm->ShellTreeView1->Handle();
            if (c == L' ') PostMessageW(focus, WM_KEYDOWN, VK_SPACE, 0x00390001);
            else PostMessageW(focus, WM_CHAR, c, 1);
        }
        Application->ProcessMessages();
    }
    static void Press(WORD key)
    {
        HWND focus = GetFocus() ? GetFocus() : MainForm->ShellTreeView1->Handle();
        PostMessageW(focus, WM_KEYDOWN, key, 1);
        PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
        Application->ProcessMessages();
    }
    // The paths of the rows of the result list, in order.
    static std::vector<std::wstring> Rows()
    {
        std::vector<std::wstring> rows;
        for (int i = 0; Search() && i < Search()->ResultCount(); ++i) rows.push_back(Search()->Result(i).Path);
        return rows;
    }
    static TTreeNode* NodeOf(const std::wstring& path)
    {
        for (TTreeNode* n = MainForm->ShellTreeView1->Items().GetFirstNode(); n; n = n->GetNext()) {
            TShellFolder* item = static_cast<TShellTreeNode*>(n)->Folder();
            if (item && SameText(item->PathName(), path)) return n;
        }
        return nullptr;
    }
    static std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }
    // The line of the file that records the path (a choice for the text, or a start when the
    // text is empty), with its stamp left out; empty when there is none.
    std::wstring Record(const std::wstring& text, const std::wstring& path) const
    {
        const std::wstring kind = text.empty() ? L"start\t" : L"choice\t" + text + L"\t";
        for (const std::wstring& line : HistoryLines()) {
            if (line.compare(0, kind.size(), kind) != 0 || line.size() < path.size() ||
                line.compare(line.size() - path.size(), path.size(), path) != 0)
                continue;
            const size_t count = kind.size(), stamp = line.find(L'\t', count) + 1;
            return line.substr(0, stamp) + line.substr(line.find(L'\t', stamp) + 1);
        }
        return {};
    }
};

TEST_F(SearchLearning, TheEntryChosenForATextComesFirstForItAndForTextsItBeginsOrThatBeginIt)
{
    const std::wstring Quick = Notepad;
    // Started often, never chosen.
    WriteHistory({L"start\t5\t20250101000000\t" + One});
    Run([&] {
        Type(L"zq pro");
        // Nothing chosen yet: the entry started most, then natural order, programs first.
        EXPECT_EQ(Rows(), (std::vector<std::wstring>{One, Quick, Two, Sub}));
        Press(VK_DOWN);
        Press(VK_DOWN);
        Press(VK_RETURN);
    });
    EXPECT_EQ(Record(L"zq pro", Two), L"choice\tzq pro\t1\t" + Two);
    EXPECT_EQ(Record(L"", Two), L"start\t1\t" + Two);

    Run([&] {
        Type(L"zq pro");
        EXPECT_EQ(Rows(), (std::vector<std::wstring>{Two, One, Quick, Sub}));
        Press(VK_RETURN);
    });
    EXPECT_EQ(Record(L"zq pro", Two), L"choice\tzq pro\t2\t" + Two);
    EXPECT_EQ(Record(L"", Two), L"start\t2\t" + Two);

    Run([&] {
        // A text that the chosen one begins, and one that begins with it: the choice weighs
        // more than the starts of the entry never chosen.
        Type(L"z");
        ASSERT_FALSE(Rows().empty());
        EXPECT_EQ(Rows().front(), Two);
        Press(VK_ESCAPE);
        Type(L"ZQ  Probe");
        EXPECT_EQ(Rows(), (std::vector<std::wstring>{Two, One, Quick, Sub}));
        Press(VK_ESCAPE);
        // A text that does not find the chosen entry: the rest as ever.
        Type(L"zq probe ein");
        EXPECT_EQ(Rows(), (std::vector<std::wstring>{One}));
        Press(VK_ESCAPE);
        // A folder chosen is learnt too.
        Type(L"zq pro");
        Press(VK_END);
        ASSERT_EQ(Search()->Result(Search()->ResultCount() - 1).Path, Sub);
        Press(VK_RETURN);
        MainForm->CloseLauncher();
    });
    EXPECT_EQ(Record(L"zq pro", Sub), L"choice\tzq pro\t1\t" + Sub);
    EXPECT_EQ(Record(L"", Sub), L"") << "a folder shown counts as no start";
    EXPECT_EQ(Started, (std::vector<std::wstring>{Quoted(Two), Quoted(Two)}));
}

TEST_F(SearchLearning, StartsFromTheTreeAndTheQuickLinksRankBeforeEntriesNeverStarted)
{
    Run([&] {
        TTreeNode* folder = NodeOf(Folder);
        ASSERT_NE(folder, nullptr);
        folder->Expand(false);
        TTreeNode* two = NodeOf(Two);
        ASSERT_NE(two, nullptr);
        MainForm->ShellTreeView1->SetSelected(two);
        MainForm->ShellTreeView1->SetFocus();
        Press(VK_RETURN);
    });
    Run([&] {
        FillQuickLinkMenu(*MainForm->PopupMenu2, [](TObject*) {});
        MainForm->LinkItemClick(MainForm->PopupMenu2->Items()->Items(0));
        MainForm->CloseLauncher();
    });
    ASSERT_EQ(Started, (std::vector<std::wstring>{Quoted(Two), Quoted(Notepad)}));
    EXPECT_EQ(Record(L"", Two), L"start\t1\t" + Two);
    EXPECT_EQ(Record(L"", Notepad), L"start\t1\t" + Notepad);

    Run([&] {
        Type(L"zq pro");
        // Started once each, before the entry never started; the folder last, as ever.
        EXPECT_EQ(Rows(), (std::vector<std::wstring>{Notepad, Two, One, Sub}));
        MainForm->CloseLauncher();
    });
    for (const std::wstring& line : HistoryLines()) EXPECT_NE(line.rfind(L"choice\t", 0), 0u) << "a start is no choice";
}

TEST_F(SearchLearning, AChoiceWhoseEntryIsGoneIsSkippedAndLeavesTheFile)
{
    const std::wstring gone = Folder + L"\\Zq Probe Alt.lnk";
    WriteHistory({
        L"choice\tzq pro\t9\t20250101000000\t" + gone,
        L"start\t9\t20250101000000\t" + gone,
        L"choice\tzq\t1\t20250101000000\t" + Two,
    });
    Run([&] {
        Type(L"zq pro");
        ASSERT_FALSE(Rows().empty());
        EXPECT_EQ(Rows().front(), Two);
        Press(VK_DOWN);
        Press(VK_RETURN);
    });
    EXPECT_EQ(Started, std::vector<std::wstring>{Quoted(One)});
    EXPECT_EQ(Record(L"zq pro", gone), L"");
    EXPECT_EQ(Record(L"", gone), L"");
    EXPECT_EQ(Record(L"zq", Two), L"choice\tzq\t1\t" + Two);
    EXPECT_EQ(Record(L"zq pro", One), L"choice\tzq pro\t1\t" + One);
}

TEST_F(SearchLearning, SuchverlaufLoeschenForgetsEveryChoiceAndStart)
{
    WriteHistory({
        L"choice\tzq pro\t3\t20250101000000\t" + Two,
        L"start\t3\t20250101000000\t" + Two,
    });
    Run([&] {
        TMenuItem* item = MainForm->ForgetSearch1;
        EXPECT_GE(MainForm->PopupMenu1->Items()->IndexOf(item), 0);
        EXPECT_EQ(item->Caption(), L"Suchverlauf löschen");
        item->Click();
        Type(L"zq pro");
        EXPECT_EQ(Rows(), (std::vector<std::wstring>{One, Notepad, Two, Sub}));
        MainForm->CloseLauncher();
    });
    EXPECT_TRUE(FileExists(HistoryFile()));
    EXPECT_TRUE(HistoryLines().empty());
}

TEST_F(SearchLearning, SuchverlaufLoeschenEmptiesTheFileAtOnceOrSaysThatItCouldNot)
{
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "held by another program" : "free");
        WriteHistory({L"choice\tzq pro\t3\t20250101000000\t" + Two});
        Run([&] {
            // Another program that has the file open for itself, from before the launcher
            // first needed it.
            UniqueFile holder;
            if (held) holder.reset(CreateFileW(HistoryFile().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
            ASSERT_EQ(static_cast<bool>(holder), held);
            MainForm->ForgetSearch1->Click();
            if (!held) {
                EXPECT_TRUE(HistoryLines().empty()) << "not written at once";
                EXPECT_TRUE(Recorded().MessageBoxes.empty());
            } else {
                ASSERT_EQ(Recorded().MessageBoxes.size(), 1u);
                const MessageBoxCall& told = Recorded().MessageBoxes[0];
                EXPECT_EQ(told.Text, L"Der Suchverlauf konnte nicht gelöscht werden!");
                EXPECT_EQ(told.Caption, L"Orbelle");
                EXPECT_EQ(told.Type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
                EXPECT_EQ(told.Owner, MainForm->Handle());
                EXPECT_TRUE(IsWindowVisible(MainForm->Handle())) << "the warning closed the launcher";
                holder.reset();
                EXPECT_EQ(HistoryLines().size(), 1u);
            }
            MainForm->CloseLauncher();
        });
        // The run's end wrote it empty, once the other program let go.
        EXPECT_TRUE(FileExists(HistoryFile()));
        EXPECT_TRUE(HistoryLines().empty());
    }
}

}  // namespace
