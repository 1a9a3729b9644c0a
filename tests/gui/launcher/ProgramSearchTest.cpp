// Finding a program by typing in the launcher window, in-process: keys and characters posted to
// whichever of the window's controls has the focus, as the keyboard delivers them, with a
// fixture Start menu in both Programs folders of the test prefix and quick links of its own.
#include "ProgramSearchFixture.h"
#include "controls/GraphicButton.h"
#include "controls/SearchResultList.h"
#include "launcher/Globals.h"
#include "launcher/LauncherIcons.h"
#include "launcher/MainForm.h"
#include "launcher/ProgramSearch.h"
#include "launcher/ProgramTree.h"
#include "launcher/QuickLinks.h"
#include "launcher/Startup.h"
#include "support/TestSupport.h"
#include "util/ShellUtils.h"
#include "win/Application.h"
#include "win/Menus.h"
#include "win/StdControls.h"
#include "win/StringList.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace launchertest;
using namespace orbtest;

namespace {

using ProgramSearch = ProgramSearchFixture;

TEST_F(ProgramSearch, TypingFindsAProgramInAFolderNeverOpenedAndEnterStartsItAsTheTreeDoes)
{
    AddMenuSelection = true;
    const int links = LinkList->Count();
    bool hiddenAtLaunch = false;
    TModalResult result = RunModal([&] {
        ASSERT_EQ(NodeOf(Calculator), nullptr) << "the folder was read before";
        SideEffects().ShellExecuteFn = [&](HWND owner, LPCWSTR op, LPCWSTR file, LPCWSTR params, LPCWSTR dir, INT show) {
            hiddenAtLaunch = !IsWindowVisible(MainForm->Handle());
            Recorded().ShellExecutes.push_back(
                ShellExecuteCall{owner, op, file, L"", L"", show, params == nullptr, dir == nullptr});
            return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
        };
        Post(L"rechner");
        PostKey(VK_RETURN);
        Application->ProcessMessages();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(hiddenAtLaunch);
    ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
    const ShellExecuteCall& call = Recorded().ShellExecutes[0];
    EXPECT_EQ(call.Owner, MainForm->Handle());
    EXPECT_EQ(call.Operation, L"open");
    EXPECT_EQ(call.File, L"\"" + Calculator + L"\"");
    EXPECT_TRUE(call.ParametersNull);
    EXPECT_TRUE(call.DirectoryNull);
    EXPECT_EQ(call.ShowCmd, SW_SHOW);
    // With AddMenuSelection on it joins the quick links, as from the tree.
    ASSERT_EQ(LinkList->Count(), links + 1);
    EXPECT_EQ((*LinkList)[links], L"Zq Rechner\t" + Calculator);
}

// The launcher reads the Programs folders ahead a moment after it has been painted. A search then
// lists them again only when a folder listed changed since (an entry added two folders down
// shows), or when a folder had been written too shortly before the reading to trust its time.
TEST_F(ProgramSearch, FoldersReadAheadServeTheSearchUntilOneOfThemChanges)
{
    const std::wstring added = Tools + L"\\Zq Rechenschieber.lnk";
    int readings[5] = {};
    std::vector<std::wstring> found;
    RunModal([&] {
        for (DWORD start = GetTickCount(); !(Search() && Search()->FolderReadings() > 0) && GetTickCount() - start < 5000;) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            Application->ProcessMessages();
        }
        readings[0] = Search() ? Search()->FolderReadings() : 0;
        auto search = [&](const std::wstring& text, int& count) {
            Type(text);
            count = Search()->FolderReadings();
            found = Rows();
            Press(VK_ESCAPE);
        };
        // The fixture wrote its folders just now: read again at the first key.
        search(L"zq rech", readings[1]);
        for (const std::wstring& folder : {User, Common, Folder, Tools}) ASSERT_TRUE(SetWriteTimeHoursAgo(folder, 1));
        search(L"zq rech", readings[2]);
        // Unchanged and old enough now: taken as read.
        search(L"zq rech", readings[3]);
        ASSERT_TRUE(CreateShortcut(added, Notepad));
        search(L"zq rechen", readings[4]);
        MainForm->SetModalResult(mrCancel);
    });
    DeleteFileW(added.c_str());
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(readings[0], 1) << "read ahead";
    EXPECT_EQ(readings[1], 2);
    EXPECT_EQ(readings[2], 3);
    EXPECT_EQ(readings[3], 3);
    EXPECT_EQ(readings[4], 4);
    EXPECT_NE(std::find(found.begin(), found.end(), L"Zq Rechenschieber|Zq Suche\\Zq Werkzeuge"), found.end())
        << testing::PrintToString(found);
}

TEST_F(ProgramSearch, EnterActsOnTheListOfEverythingTypedBeforeIt)
{
    // "zq rech" finds "Zq Rechner" first; "zq rechnu" only "Zq Rechnung". Every key is in the
    // queue before the first is handled.
    RunModal([&] {
        Post(L"zq rechnu");
        PostKey(VK_RETURN);
        Application->ProcessMessages();
    });
    EXPECT_FALSE(TimedOut);
    ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
    EXPECT_EQ(Recorded().ShellExecutes[0].File, L"\"" + Bill + L"\"");
}

TEST_F(ProgramSearch, RowsShowNameAndWhereEachLivesFromBothProgramsFoldersAndTheQuickLinks)
{
    RunModal([&] {
        Type(L"zq");
        ASSERT_TRUE(Searching());
        EXPECT_EQ(List()->Text(), L"zq");
        EXPECT_EQ(List()->Selected(), 0);
        // Names that start with the text in natural order, then those found by folder path;
        // the entry that both Programs folders hold shows once; no separator or link without
        // a path.
        const std::vector<std::wstring> expected = {
            L"Zq Café Übersicht|Zq Suche", L"Zq Gemeinsam|",          L"Zq Rechner|Zq Suche\\Zq Werkzeuge",
            L"Zq Rechnung|",               L"Zq Schnell|Quick link", L"Zq Suche|",
            L"Zq Werkzeuge|Zq Suche",
        };
        EXPECT_EQ(Rows(), expected);
        Press(VK_ESCAPE);
        Type(L"cafe UB");  // letter case and accents do not count
        EXPECT_EQ(Rows(), std::vector<std::wstring>{L"Zq Café Übersicht|Zq Suche"});
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

TEST_F(ProgramSearch, AFolderFoundOpensInTheTreeSelected)
{
    RunModal([&] {
        Type(L"zq werkzeuge");
        // The folder, then what it holds (found by its folder path).
        ASSERT_EQ(Search()->ResultCount(), 2);
        EXPECT_EQ(Search()->Result(0).Kind, TEntryKind::Folder);
        EXPECT_EQ(Search()->Result(1).Path, Calculator);
        Press(VK_RETURN);
        EXPECT_FALSE(Searching());
        EXPECT_TRUE(IsWindowVisible(Tree()->Handle()));
        TTreeNode* tools = NodeOf(Tools);
        ASSERT_NE(tools, nullptr);
        EXPECT_EQ(Tree()->Selected(), tools);
        EXPECT_TRUE(tools->Expanded());
        EXPECT_TRUE(tools->Parent()->Expanded());
        EXPECT_TRUE(Tree()->Focused());
        EXPECT_TRUE(StillRunning());
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

TEST_F(ProgramSearch, BackspaceToEmptyAndEscBringTheTreeBackAsItWas)
{
    struct TreeState {
        TTreeNode* Selected;
        HTREEITEM FirstVisible;
        std::set<TTreeNode*> Expanded;
        bool operator==(const TreeState& o) const
        {
            return Selected == o.Selected && FirstVisible == o.FirstVisible && Expanded == o.Expanded;
        }
    };
    auto state = [this] {
        TreeState s{Tree()->Selected(), TreeView_GetFirstVisible(Tree()->Handle()), {}};
        for (TTreeNode* n = Tree()->Items().GetFirstNode(); n; n = n->GetNext())
            if (n->Expanded()) s.Expanded.insert(n);
        return s;
    };
    TModalResult result = RunModal([&] {
        TTreeNode* folder = NodeOf(Folder);
        ASSERT_NE(folder, nullptr);
        folder->Expand(false);
        Tree()->SetSelected(NodeOf(Cafe));
        SendMessageW(Tree()->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
        Tree()->SetFocus();
        const TreeState before = state();

        Type(L"zq");
        ASSERT_TRUE(Searching());
        EXPECT_FALSE(IsWindowVisible(Tree()->Handle()));
        EXPECT_TRUE(IsWindowVisible(List()->Handle()));
        EXPECT_EQ(List()->BoundsRect().left, Tree()->BoundsRect().left);
        EXPECT_EQ(List()->BoundsRect().bottom, Tree()->BoundsRect().bottom);
        EXPECT_EQ(List()->Width(), Tree()->Width());
        Press(VK_DOWN);
        Press(VK_BACK);
        EXPECT_TRUE(Searching());
        EXPECT_EQ(List()->Text(), L"z");
        Press(VK_BACK);
        EXPECT_FALSE(Searching());
        EXPECT_TRUE(IsWindowVisible(Tree()->Handle()));
        EXPECT_FALSE(IsWindowVisible(List()->Handle()));
        EXPECT_TRUE(Tree()->Focused());
        EXPECT_TRUE(state() == before) << "the tree changed under the search";

        Type(L"x");
        EXPECT_TRUE(Searching());
        Press(VK_ESCAPE);
        EXPECT_FALSE(Searching());
        EXPECT_TRUE(state() == before) << "the tree changed under the search";
        EXPECT_TRUE(StillRunning());
        // A second Esc closes the launcher as always.
        Press(VK_ESCAPE);
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

TEST_F(ProgramSearch, TypedKeysAreTheSearchsWhereverTheFocusIsAndNeverStartItWithABlank)
{
    // What reaches the button, which has the focus, while a search is open.
    std::vector<WORD> buttonKeys;
    TGraphicButton* button = MainForm->GraphicButton4;
    TKeyEvent buttonKeyDown = button->OnKeyDown;
    button->OnKeyDown = [&](TObject* sender, WORD& key, TShiftState shift) {
        if (Searching()) buttonKeys.push_back(key);
        buttonKeyDown(sender, key, shift);
    };
    RunModal([&] {
        button->SetFocus();
        ASSERT_TRUE(button->Focused());
        Type(L" ");
        EXPECT_FALSE(Searching());
        // While the keep-open mark is set (a dialog, a drag) typing starts nothing.
        MainForm->SetTag(1);
        Type(L"zq");
        EXPECT_FALSE(Searching());
        MainForm->SetTag(0);

        Type(L"zq re");
        ASSERT_TRUE(Searching());
        EXPECT_EQ(List()->Text(), L"zq re");
        EXPECT_TRUE(buttonKeys.empty()) << "the blank's key reached the button";
        // Esc is the search's: it ends the search, not the launcher (as it would on the button).
        Press(VK_ESCAPE);
        EXPECT_FALSE(Searching());
        EXPECT_TRUE(StillRunning());
        EXPECT_TRUE(button->Focused());
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(FolderForm, nullptr) << "a key reached the button";
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

TEST_F(ProgramSearch, KeysMoveTheHighlightWhichFollowsOnlyARealPointerMoveAndAClickStarts)
{
    RunModal([&] {
        Type(L"zq");
        ASSERT_GE(Search()->ResultCount(), 7);
        const int last = Search()->ResultCount() - 1;
        Press(VK_END);
        EXPECT_EQ(List()->Selected(), last);
        Press(VK_UP);
        EXPECT_EQ(List()->Selected(), last - 1);
        Press(VK_HOME);
        EXPECT_EQ(List()->Selected(), 0);
        Press(VK_NEXT);
        EXPECT_EQ(List()->Selected(), std::min(last, List()->VisibleRows() - 1));
        Press(VK_PRIOR);
        EXPECT_EQ(List()->Selected(), 0);
        Press(VK_DOWN);
        Press(VK_DOWN);
        EXPECT_EQ(List()->Selected(), 2);
        Press(VK_HOME);

        // A move that the system makes up where the pointer rests leaves the highlight alone.
        POINT row2 = RowPoint(2, false);
        PostMouse(List()->Handle(), WM_MOUSEMOVE, row2.x, row2.y);
        Application->ProcessMessages();
        EXPECT_EQ(List()->Selected(), 0);
        row2 = RowPoint(2, true);
        PostMouse(List()->Handle(), WM_MOUSEMOVE, row2.x, row2.y);
        Application->ProcessMessages();
        EXPECT_EQ(List()->Selected(), 2);
        ASSERT_EQ(Search()->Result(2).Path, Calculator);
        PostMouse(List()->Handle(), WM_LBUTTONDOWN, row2.x, row2.y, MK_LBUTTON);
        PostMouse(List()->Handle(), WM_LBUTTONUP, row2.x, row2.y);
        Application->ProcessMessages();
    });
    EXPECT_FALSE(TimedOut);
    ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
    EXPECT_EQ(Recorded().ShellExecutes[0].File, L"\"" + Calculator + L"\"");
}

TEST_F(ProgramSearch, EscWithTheFocusTabbedOffTheListEndsTheSearchAndNotTheLauncher)
{
    RunModal([&] {
        Type(L"zq");
        ASSERT_TRUE(Searching());
        ASSERT_TRUE(List()->Focused());
        SendKeys({VK_TAB});
        const HWND focus = GetFocus();
        ASSERT_NE(focus, List()->Handle()) << "Tab left the focus on the list";
        ASSERT_EQ(GetAncestor(focus, GA_ROOT), MainForm->Handle());
        EXPECT_TRUE(Searching());
        Press(VK_ESCAPE);
        EXPECT_FALSE(Searching());
        EXPECT_TRUE(StillRunning()) << "Esc reached the launcher";
        EXPECT_EQ(GetFocus(), focus);
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(FolderForm, nullptr) << "Esc or Tab pressed a button";
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

TEST_F(ProgramSearch, TheHighlightStaysWhollyInViewWhileSteppingDownALongList)
{
    const int count = 60;
    for (int i = 0; i < count; ++i) WriteFileBytes(Folder + L"\\Zq Datei " + std::to_wstring(i) + L".txt", "");
    RunModal([&] {
        Type(L"zq datei");
        ASSERT_EQ(Search()->ResultCount(), count);
        const int visible = List()->VisibleRows();
        ASSERT_LT(visible, count / 2) << "the list shows every row: nothing to scroll";
        const int rowHeight = List()->RowRect(0).bottom - List()->RowRect(0).top;
        for (int row = 1; row < count; ++row) {
            Press(VK_DOWN);
            ASSERT_EQ(List()->Selected(), row);
            EXPECT_LE(List()->TopRow(), row);
            EXPECT_LT(row, List()->TopRow() + visible) << "row " << row << " below the visible rows";
            const RECT r = List()->RowRect(row);
            EXPECT_GE(r.top, rowHeight) << "row " << row << " under the text line";
            EXPECT_LE(r.bottom, List()->ClientHeight()) << "row " << row << " cut at the bottom";
        }
        // The last row ends at the bottom: the list scrolled one row a step, no further.
        EXPECT_EQ(List()->TopRow(), count - visible);
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
}

TEST_F(ProgramSearch, TheWindowsMenuOpensBesideTheListButNeverOverIt)
{
    // The window's menu acts on the tree's selection, which the list hides.
    int menus = 0;
    TNotifyEvent popup = MainForm->PopupMenu1->OnPopup;
    MainForm->PopupMenu1->OnPopup = [&](TObject* sender) {
        ++menus;
        popup(sender);
    };
    RunModal([&] {
        Type(L"zq");
        ASSERT_TRUE(Searching());
        ASSERT_TRUE(List()->Focused());
        LaterScope later;
        // The menus that the action opens (each closed again at once).
        auto menusOf = [&](const std::function<void()>& action) {
            const int before = menus;
            later(300, [] { EndMenu(); });
            action();
            PumpFor(400);
            return menus - before;
        };
        auto rightClick = [](HWND wnd, POINT at) {
            PostMouse(wnd, WM_RBUTTONDOWN, at.x, at.y, MK_RBUTTON);
            PostMouse(wnd, WM_RBUTTONUP, at.x, at.y);
        };
        const POINT row = RowPoint(0, false);
        EXPECT_EQ(menusOf([&] { rightClick(List()->Handle(), row); }), 0) << "a right click on a row";
        EXPECT_EQ(menusOf([] { SendKeys({VK_APPS}); }), 0) << "the menu key";
        EXPECT_EQ(menusOf([] { SendKeys({VK_SHIFT, VK_F10}); }), 0) << "Shift+F10";
        const POINT beside{MainForm->UserLabel->Left() + 5, MainForm->UserLabel->Top() + 5};
        EXPECT_EQ(menusOf([&] { rightClick(MainForm->Handle(), beside); }), 1) << "a right click beside the list";
        EXPECT_TRUE(Searching());
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

TEST_F(ProgramSearch, AQuickLinkOpensAsTheQuickLinkMenuOpensItAndIsNotRecordedAgain)
{
    AddMenuSelection = true;
    const int links = LinkList->Count();
    TModalResult result = RunModal([&] {
        Type(L"zq ohne");
        EXPECT_EQ(Search()->ResultCount(), 0);
        Press(VK_RETURN);  // nothing to start
        EXPECT_TRUE(StillRunning());
        Press(VK_ESCAPE);
        Type(L"schnell");
        ASSERT_EQ(Search()->ResultCount(), 1);
        // While a command of the window is under way (a dialog, a drag) Enter starts nothing.
        MainForm->SetTag(1);
        Press(VK_RETURN);
        EXPECT_TRUE(StillRunning());
        EXPECT_TRUE(Recorded().ShellExecutes.empty());
        MainForm->SetTag(0);
        Press(VK_RETURN);
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(result, mrCancel);
    ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
    EXPECT_EQ(Recorded().ShellExecutes[0].File, L"\"" + Notepad + L"\"");
    EXPECT_EQ(LinkList->Count(), links);
}

TEST_F(ProgramSearch, TheListTakesTheTreesBoundsAndFontSize)
{
    RunModal([&] {
        Type(L"zq");
        ASSERT_TRUE(Searching());
        EXPECT_EQ(List()->Font().Height(), Tree()->Font().Height());
        MainForm->LargeFont1Click(nullptr);
        EXPECT_EQ(List()->Font().Height(), Tree()->Font().Height());
        EXPECT_EQ(List()->Font().Size(), 12);
        MainForm->SetBounds(MainForm->Left(), MainForm->Top(), MainForm->Width() + 60, MainForm->Height() + 40);
        Application->ProcessMessages();
        RECT list = List()->BoundsRect(), tree = Tree()->BoundsRect();
        EXPECT_TRUE(EqualRect(&list, &tree));
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
}

TEST_F(ProgramSearch, EachRowIsDrawnInItsPlaceAndTheRestInTheListsColour)
{
    RunModal([&] {
        Type(L"zq rech");
        ASSERT_EQ(Search()->ResultCount(), 2);
        const TColor back = ColorToRGB(List()->Color()), highlight = ColorToRGB(clMenuHighlight);
        ASSERT_NE(back, highlight);
        const RECT first = List()->RowRect(0), second = List()->RowRect(1);
        // Whether a row shows its name: pixels of another colour than its own background where
        // the name stands (right of the icon).
        auto showsName = [&](const TBitmap& shot, const RECT& row, TColor rowBack) {
            int other = 0;
            for (int y = row.top; y < row.bottom; ++y)
                for (int x = row.left + 30; x < row.left + 90; ++x) other += shot.PixelColor(x, y) != rowBack;
            return other > 10;
        };
        // The whole list, as the window draws it for a picture of it.
        TBitmap shot;
        CaptureWindow(List()->Handle(), shot);
        ASSERT_FALSE(shot.Empty());
        EXPECT_EQ(shot.PixelColor(1, (first.top + first.bottom) / 2), highlight);
        EXPECT_EQ(shot.PixelColor(1, (second.top + second.bottom) / 2), back);
        EXPECT_EQ(shot.PixelColor(1, second.bottom + 2), back);
        EXPECT_EQ(shot.PixelColor(shot.Width() - 2, shot.Height() - 2), back);
        EXPECT_TRUE(showsName(shot, first, highlight));
        EXPECT_TRUE(showsName(shot, second, back));
        // The icons arrive row by row, each drawing its row only: read from the window itself,
        // every row has its icon and still its name.
        EXPECT_TRUE(PumpUntil([this] { return !List()->IconsPending(); }));
        Application->ProcessMessages();
        TBitmap screen;
        screen.SetSize(List()->ClientWidth(), List()->ClientHeight());
        HDC dc = GetDC(List()->Handle());
        BitBlt(screen.Canvas().Handle(), 0, 0, screen.Width(), screen.Height(), dc, 0, 0, SRCCOPY);
        ReleaseDC(List()->Handle(), dc);
        GdiFlush();
        for (const RECT& row : {first, second}) {
            const TColor rowBack = row.top == first.top ? highlight : back;
            int icon = 0;
            for (int y = row.top; y < row.bottom; ++y)
                for (int x = row.left; x < row.left + 24; ++x) icon += screen.PixelColor(x, y) != rowBack;
            EXPECT_GT(icon, 10);
            EXPECT_TRUE(showsName(screen, row, rowBack));
        }
        EXPECT_EQ(screen.PixelColor(1, second.bottom + 2), back);
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
}

TEST_F(ProgramSearch, BadInputGivesAListOrNoneAndNeverStartsWhatIsGone)
{
    RunModal([&] {
        // Text of 300 characters: the list is empty and the text stops growing at 256.
        Type(std::wstring(300, L'q'));
        ASSERT_TRUE(Searching());
        EXPECT_EQ(Search()->ResultCount(), 0);
        EXPECT_EQ(List()->Text().size(), 256u);
        Press(VK_ESCAPE);

        // A folder removed while the search is open: its entry starts nothing.
        Type(L"zq werkzeuge");
        ASSERT_EQ(Search()->ResultCount(), 2);
        DeleteTree(Tools);
        Press(VK_DOWN);
        ASSERT_EQ(Search()->Result(List()->Selected()).Path, Calculator);
        Press(VK_RETURN);
        EXPECT_TRUE(StillRunning());
        EXPECT_TRUE(Searching());
        // The folder itself: the search closes, and the tree shows the folder that held it.
        Press(VK_UP);
        Press(VK_RETURN);
        EXPECT_FALSE(Searching());
        EXPECT_EQ(Tree()->Selected(), NodeOf(Folder));
        EXPECT_TRUE(StillRunning());
        // The next search reads the folders anew.
        Type(L"zq rechner");
        EXPECT_TRUE(Searching());
        EXPECT_EQ(Search()->ResultCount(), 0);
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

TEST_F(ProgramSearch, IconsAreAskedForTheRowsDrawnOnly)
{
    for (int i = 0; i < 300; ++i) WriteFileBytes(Folder + L"\\Zq Eintrag " + std::to_wstring(i) + L".txt", "");
    RunModal([&] {
        Type(L"zq eintrag");
        ASSERT_EQ(Search()->ResultCount(), 300);
        // Drawn first, the icons looked up afterwards while nothing else waits (on a busy
        // machine such moments may come between the keys typed): never more than the rows drawn.
        UpdateWindow(List()->Handle());
        const size_t visible = static_cast<size_t>(List()->VisibleRows()) + 1;
        EXPECT_LE(Search()->IconsAsked(), visible);
        EXPECT_TRUE(PumpUntil([this] { return !List()->IconsPending(); }));
        EXPECT_GT(Search()->IconsAsked(), visible / 2);
        EXPECT_LE(Search()->IconsAsked(), visible);
        Press(VK_END);
        EXPECT_TRUE(PumpUntil([this] { return !List()->IconsPending(); }));
        EXPECT_GT(Search()->IconsAsked(), visible);
        EXPECT_LE(Search()->IconsAsked(), 2 * visible);
        // Each drawn row shows the picture of the icon that the shell gives its entry.
        const int last = Search()->ResultCount() - 1;
        TResultRow row;
        List()->OnGetRow(last, row);
        const TIconPixels shell = MainForm->Icons()->SystemPixels(SmallIconIndex(Search()->Result(last).Path));
        ASSERT_FALSE(shell.empty());
        EXPECT_EQ(MainForm->Icons()->Pixels(row.Icon), shell);
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
}

TEST_F(ProgramSearch, EveryEntryIsNamedAsTheTreeNamesIt)
{
    // Beside the shortcuts: a program, an internet shortcut, files with and without an
    // extension, a file and a folder that a desktop.ini names.
    ASSERT_TRUE(CopyFileW(Notepad.c_str(), (Folder + L"\\Zq Editor.exe").c_str(), FALSE));
    WriteFileBytes(Folder + L"\\Zq Seite.url", "[InternetShortcut]\r\nURL=http://example.com/\r\n");
    WriteFileBytes(Folder + L"\\Zq Notiz.txt", "");
    WriteFileBytes(Folder + L"\\Zq Liesmich", "");
    WriteFileBytes(Tools + L"\\Zq Lizenz.txt", "");
    auto desktopIni = [](const std::wstring& folder, const std::string& text) {
        const std::wstring path = folder + L"\\desktop.ini";
        WriteFileBytes(path, text);
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    };
    desktopIni(Tools, "[LocalizedFileNames]\r\nZq Lizenz.txt=Zq Lokale Lizenz\r\n");
    const std::wstring named = Folder + L"\\Zq Eigener Name";
    CreateDirectoryW(named.c_str(), nullptr);
    WriteFileBytes(named + L"\\Zq Innen.txt", "");
    desktopIni(named, "[.ShellClassInfo]\r\nLocalizedResourceName=Zq Lokaler Ordner\r\n");

    std::set<std::wstring> tree, found;
    RunModal([&] {
        TTreeNode* top = NodeOf(Folder);
        ASSERT_NE(top, nullptr);
        top->Expand(true);
        for (TTreeNode* n = top; n && (n == top || n->Level() > top->Level()); n = n->GetNext()) {
            std::wstring folder;
            for (TTreeNode* p = n->Parent(); p && p->Parent(); p = p->Parent())
                folder = p->Text() + (folder.empty() ? L"" : L"\\") + folder;
            tree.insert(folder + L"|" + n->Text());
        }
        Type(L"zq");
        for (const TProgramEntry& e : Search()->Entries())
            if (e.Path.rfind(Folder, 0) == 0) found.insert(e.Folder + L"|" + e.Name);
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_GE(tree.size(), 11u);
    EXPECT_EQ(found, tree);
}

}  // namespace
