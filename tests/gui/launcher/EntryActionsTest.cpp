// What can be done with an entry beside opening it, in the launcher window in-process, through
// the side-effect table: starting with administrator rights from the keyboard and the mouse, the
// rows' menu and the window menu's items for the tree's entry, and a start that fails.
#include "ProgramSearchFixture.h"
#include "launcher/SearchLearning.h"
#include "util/StartFailure.h"
#include "win/Menus.h"

using namespace launchertest;
using namespace orbtest;

namespace {

using EntryActions = SearchSourcesFixture;

const std::wstring Explorer() { return L"\"" + WindowsFolder() + L"\\explorer.exe\""; }

// The one start asked of the shell: its verb, file and parameters.
void ExpectOneStart(const std::wstring& operation, const std::wstring& file, const std::wstring& parameters)
{
    ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
    EXPECT_EQ(Recorded().ShellExecutes[0].Operation, operation);
    EXPECT_EQ(Recorded().ShellExecutes[0].File, file);
    EXPECT_EQ(Recorded().ShellExecutes[0].Parameters, parameters);
}

TEST_F(EntryActions, CtrlShiftEnterAndCtrlShiftClickStartARowWithAdministratorRights)
{
    RunModal([&] {
        Type(L"zqtool");
        ASSERT_EQ(Search()->ResultCount(), 1);
        SendKeys({VK_CONTROL, VK_SHIFT, VK_RETURN});
    });
    EXPECT_FALSE(TimedOut);
    ExpectOneStart(L"runas", L"\"" + Tool + L"\"", L"");
    Restart();
    RunModal([&] {
        Type(L"zq rechnung");
        ASSERT_EQ(Search()->ResultCount(), 1);
        const RECT r = List()->RowRect(0);
        PostMouse(List()->Handle(), WM_LBUTTONDOWN, 20, (r.top + r.bottom) / 2, MK_LBUTTON | MK_CONTROL | MK_SHIFT);
        PostMouse(List()->Handle(), WM_LBUTTONUP, 20, (r.top + r.bottom) / 2, MK_CONTROL | MK_SHIFT);
        Application->ProcessMessages();
    });
    EXPECT_FALSE(TimedOut);
    ExpectOneStart(L"runas", L"\"" + Bill + L"\"", L"");
}

// The menu opens on a row from the keyboard and for the row under the pointer; what it can do
// depends on the row.
TEST_F(EntryActions, TheRowsMenuOpensOnTheRowWithWhatItsRowAllows)
{
    RunModal([&] {
        Type(L"zq werkzeug");
        ASSERT_GE(Search()->ResultCount(), 2);
        ASSERT_EQ(Search()->Result(0).Path, ToolEntry);
        ASSERT_EQ(Search()->Result(1).Kind, TEntryKind::Folder);
        SeenMenu keyboard = OpenMenu(Search()->RowMenu(), [] { SendKeys({VK_APPS}); });
        EXPECT_TRUE(keyboard.Shown);
        POINT below{0, List()->RowRect(0).bottom};
        ClientToScreen(List()->Handle(), &below);
        EXPECT_EQ(keyboard.Rect.top, below.y) << "below the highlighted row";
        const std::vector<std::pair<bool, bool>> all = {{false, true}, {false, true}, {false, true}, {false, true}};
        EXPECT_EQ(keyboard.Items, all);
        SeenMenu shiftF10 = OpenMenu(Search()->RowMenu(), [] { SendKeys({VK_SHIFT, VK_F10}); });
        EXPECT_TRUE(shiftF10.Shown);
        EXPECT_EQ(shiftF10.Rect.top, below.y);
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(Search()->RowMenuItem(i)->Caption().empty());
        EXPECT_EQ(Search()->RowMenuItem(2)->Caption(), L"Dateispeicherort öffnen");

        // A right click on the folder's row highlights it and opens its menu: open only.
        const RECT folder = List()->RowRect(1);
        SeenMenu mouse = OpenMenu(Search()->RowMenu(), [&] {
            PostMouse(List()->Handle(), WM_RBUTTONDOWN, 20, (folder.top + folder.bottom) / 2, MK_RBUTTON);
            PostMouse(List()->Handle(), WM_RBUTTONUP, 20, (folder.top + folder.bottom) / 2);
        });
        EXPECT_TRUE(mouse.Shown);
        EXPECT_EQ(List()->Selected(), 1);
        const std::vector<std::pair<bool, bool>> openOnly = {{false, true}, {false, false}, {false, false}, {false, false}};
        EXPECT_EQ(mouse.Items, openOnly);
        // Esc closed it: the list is still the search's, with the keyboard.
        EXPECT_TRUE(Searching());
        EXPECT_TRUE(List()->Focused());
        EXPECT_TRUE(StillRunning());
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
    EXPECT_EQ(MainForm->PopupMenu1->Items()->Count(), 23) << "the window's menu stays as it is";
}

// Each item of the menu of a shortcut's row: what the shell is asked for.
TEST_F(EntryActions, EachItemOfTheRowsMenuActsOnTheRowsEntry)
{
    struct Case {
        const char* What;
        int Item;
        std::wstring Operation, File, Parameters;
        bool Ends;
    } cases[] = {
        {"Öffnen", 0, L"open", L"\"" + ToolEntry + L"\"", L"", true},
        {"Als Administrator ausführen", 1, L"runas", L"\"" + ToolEntry + L"\"", L"", true},
        // The folder of the shortcut's target, with the target selected.
        {"Dateispeicherort öffnen", 2, L"open", Explorer(), L"/select,\"" + Tool + L"\"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TModalResult result = RunModal([&] {
            Type(L"zq werkzeug");
            ASSERT_EQ(Search()->Result(0).Path, ToolEntry);
            Search()->RowMenuItem(c.Item)->Click();
        });
        EXPECT_FALSE(TimedOut);
        EXPECT_EQ(result, mrCancel);
        ExpectOneStart(c.Operation, c.File, c.Parameters);
        Restart();
    }
    // The properties: the system's own window; the launcher stays meanwhile.
    RunModal([&] {
        Type(L"zq werkzeug");
        Search()->RowMenuItem(3)->Click();
        EXPECT_TRUE(StillRunning());
        EXPECT_EQ(MainForm->Tag(), 0) << "the keep-open mark goes with the properties";
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
    ASSERT_EQ(Recorded().ShellExecuteExs.size(), 1u);
    const ShellExecuteExCall& call = Recorded().ShellExecuteExs[0];
    EXPECT_EQ(call.Verb, L"properties");
    EXPECT_EQ(call.File, ToolEntry);
    EXPECT_TRUE(call.Mask & SEE_MASK_INVOKEIDLIST);
}

// A Control Panel item opens as the Control Panel opens it, by its item ID list; typed with Enter
// straight after it, before the Control Panel was ever read, it is what Enter starts.
TEST_F(EntryActions, AControlPanelItemOpensByItsItemAndEnterWaitsForItsReading)
{
    RunModal([&] {
        Post(L"game controllers");
        PostKey(VK_RETURN);
        Application->ProcessMessages();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
    ASSERT_EQ(Recorded().ShellExecuteExs.size(), 1u);
    EXPECT_TRUE(Recorded().ShellExecuteExs[0].Mask & SEE_MASK_IDLIST);
    EXPECT_TRUE(Recorded().ShellExecuteExs[0].VerbNull);
    const std::string item = Recorded().ShellExecuteExs[0].IdList;
    EXPECT_GT(item.size(), 2u);
    Restart();
    RunModal([&] {
        Type(L"game controllers");
        ASSERT_TRUE(IdleReadingDone());
        ASSERT_EQ(Search()->ResultCount(), 1);
        EXPECT_EQ(Rows(), std::vector<std::wstring>{L"Game Controllers|Systemsteuerung"});
        EXPECT_EQ(Search()->Result(0).Item, item);
        SeenMenu menu = OpenMenu(Search()->RowMenu(), [] { SendKeys({VK_APPS}); });
        const std::vector<std::pair<bool, bool>> openOnly = {{false, true}, {false, false}, {false, false}, {false, false}};
        EXPECT_EQ(menu.Items, openOnly);
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
}

// The window menu's items for the tree's selected entry.
TEST_F(EntryActions, TheWindowMenusItemsActOnTheTreesEntryAndOnlyOnAnEntry)
{
    struct Case {
        const char* What;
        std::function<void()> Click;
        std::wstring Operation, File, Parameters;
    } cases[] = {
        {"Als Administrator ausführen", [] { MainForm->RunAs1->Click(); }, L"runas", L"\"" + Bill + L"\"", L""},
        {"Dateispeicherort öffnen", [] { MainForm->FileLocation1->Click(); }, L"open", Explorer(),
         L"/select,\"" + Notepad + L"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        RunModal([&] {
            TTreeNode* folder = NodeOf(Folder);
            ASSERT_NE(folder, nullptr);
            Tree()->SetSelected(folder);
            MainForm->PopupMenu1->OnPopup(MainForm->PopupMenu1);
            EXPECT_FALSE(MainForm->RunAs1->Enabled());
            EXPECT_FALSE(MainForm->FileLocation1->Enabled());
            EXPECT_FALSE(MainForm->Properties1->Enabled());
            Tree()->SetSelected(NodeOf(Bill));
            MainForm->PopupMenu1->OnPopup(MainForm->PopupMenu1);
            EXPECT_TRUE(MainForm->RunAs1->Enabled());
            c.Click();
        });
        EXPECT_FALSE(TimedOut);
        ExpectOneStart(c.Operation, c.File, c.Parameters);
        Restart();
    }
    RunModal([&] {
        Tree()->SetSelected(NodeOf(Bill));
        MainForm->Properties1->Click();
        EXPECT_TRUE(StillRunning());
        MainForm->CloseLauncher();
    });
    ASSERT_EQ(Recorded().ShellExecuteExs.size(), 1u);
    EXPECT_EQ(Recorded().ShellExecuteExs[0].Verb, L"properties");
    EXPECT_EQ(Recorded().ShellExecuteExs[0].File, Bill);
}

// A start that the shell reports failed, from the tree, the result list, and the quick links (the
// search's row and the menu's item): the system's message with the path, and nothing recorded.
TEST_F(EntryActions, AFailedStartIsShownAndNeitherJoinsTheQuickLinksNorIsLearnt)
{
    AddMenuSelection = true;
    const std::wstring learnt = Scratch.File(L"suchverlauf.dat");
    struct Case {
        const char* What;
        std::wstring Path;
        std::function<void()> Start;
    } cases[] = {
        {"Enter in the tree", Bill,
         [this] {
             Tree()->SetSelected(NodeOf(Bill));
             Tree()->SetFocus();
             Press(VK_RETURN);
         }},
        {"Enter on a row", Bill,
         [] {
             Type(L"zq rechnung");
             Press(VK_RETURN);
         }},
        {"Enter on a quick link's row", Notepad,
         [] {
             Type(L"zq schnell");
             Press(VK_RETURN);
         }},
        {"the quick-link menu", Notepad,
         [] {
             FillQuickLinkMenu(*MainForm->PopupMenu2, [](TObject* s) { MainForm->LinkItemClick(s); });
             MainForm->PopupMenu2->Items()->Items(0)->Click();
             MainForm->CloseLauncher();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        for (bool fails : {true, false}) {
            const int links = LinkList->Count();
            SideEffects().ShellExecuteFn = [fails](HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) {
                return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(fails ? SE_ERR_FNF : 42));
            };
            RunModal([&] { c.Start(); });
            EXPECT_FALSE(TimedOut);
            if (fails) {
                ASSERT_EQ(Recorded().MessageBoxes.size(), 1u);
                EXPECT_EQ(Recorded().MessageBoxes[0].Text, StartFailureText(c.Path, ERROR_FILE_NOT_FOUND));
                EXPECT_EQ(Recorded().MessageBoxes[0].Caption, L"Orbelle");
                EXPECT_TRUE(Recorded().MessageBoxes[0].Type & MB_ICONERROR);
                EXPECT_EQ(LinkList->Count(), links);
            } else {
                EXPECT_TRUE(Recorded().MessageBoxes.empty());
            }
            ExitSequence();
            const std::string linksFile = ReadFileBytes(LinkFilePath()), learntFile = ReadFileBytes(learnt);
            const std::string path = Ansi(c.Path);
            // A Start menu entry started joins the quick links (a quick link is one already);
            // every start that worked is learnt.
            if (c.Path == Bill) {
                EXPECT_EQ(linksFile.find(path) != std::string::npos, !fails) << "links.dat";
            }
            EXPECT_EQ(learntFile.find(path) != std::string::npos, !fails) << "suchverlauf.dat";
            DeleteFileW(learnt.c_str());
            StartAgain();
        }
    }
}

}  // namespace
