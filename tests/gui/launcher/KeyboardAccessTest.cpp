// The launcher window and the link manager within reach of the keyboard and of screen readers:
// the tab order of the tree and the six buttons, Enter and the blank on a focused button, the
// context menus opened from the keyboard, the names and tips of the picture buttons. Keys go
// through the system's input.
#include "FolderEditingFixture.h"
#include "LauncherTestSupport.h"

#include "controls/GraphicButton.h"
#include "launcher/Globals.h"
#include "launcher/LinkForm.h"
#include "launcher/QuickLinks.h"
#include "launcher/Startup.h"
#include "launcher/SystemCommands.h"
#include "support/TestSupport.h"
#include "util/ShellUtils.h"
#include "win/Application.h"
#include "win/ExtCtrls.h"
#include "win/Menus.h"
#include "win/StringList.h"

#include <commctrl.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using namespace launchertest;
using namespace orbtest;

namespace {

// The folder of this test program, where the run button looks for run.exe.
std::wstring OwnFolder()
{
    std::wstring self = ProgramFileName();
    return self.substr(0, self.find_last_of(L'\\') + 1);
}

struct LauncherKeys : FolderEditingTest {
    void SetUp() override
    {
        FolderEditingTest::SetUp();
        LinkList->Add(L"Editor\t" + WindowsFolder() + L"\\notepad.exe");
        LinkList->Add(L"Windows\t" + WindowsFolder());
    }
    TWinControl* Focused() const { return TWinControl::FindControl(GetFocus()); }
    // The buttons in the order of the design.
    std::vector<TWinControl*> Buttons() const
    {
        return {MainForm->GraphicButton1, MainForm->GraphicButton2, MainForm->GraphicButton3,
                MainForm->GraphicButton4, MainForm->GraphicButton5, MainForm->GraphicButton6};
    }
    // The screen point below the control's left edge.
    static POINT Below(TWinControl* control)
    {
        POINT p{0, control->Height()};
        ClientToScreen(control->Handle(), &p);
        return p;
    }
    // The launcher started anew after a run that ended.
    void Restart()
    {
        ExitSequence();
        Recorded().Reset();
        DataFolder = DataPath;
        CreateSystemImageList();
        LoadLinkList();
        MainForm = new TMainForm(nullptr);
        MainForm->SetTreeRoot(L"rfPrograms");
    }
};

TEST_F(LauncherKeys, TabGoesRoundTheTreeAndTheSixButtonsBothWays)
{
    std::vector<TWinControl*> forward, backward;
    RunModal([&] {
        if (!PumpUntil([this] { return Focused() == Tree(); }, 2000)) ADD_FAILURE() << "the tree has no focus";
        for (int i = 0; i < 7; ++i) {
            SendKeys({VK_TAB});
            forward.push_back(Focused());
        }
        for (int i = 0; i < 7; ++i) {
            SendKeys({VK_SHIFT, VK_TAB});
            backward.push_back(Focused());
        }
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    std::vector<TWinControl*> round = Buttons();
    round.push_back(Tree());
    EXPECT_EQ(forward, round);
    std::vector<TWinControl*> back(round.rbegin() + 1, round.rend());
    back.push_back(Tree());
    EXPECT_EQ(backward, back);
}

TEST_F(LauncherKeys, TheBlankOrEnterOnAFocusedButtonIsItsClick)
{
    struct Case {
        const char* Name;
        int Tabs;
        WORD Key;
        std::wstring File;
        std::wstring Parameters;
    };
    const Case cases[] = {
        {"Ausführen", 3, VK_SPACE, L"\"" + OwnFolder() + L"run.exe\"", L""},
        {"Systemsteuerung", 1, VK_RETURN, ControlPanelTool().File, L"Shell32,Control_RunDLL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TModalResult result = RunModal([&] {
            PumpUntil([this] { return Focused() == Tree(); }, 2000);
            for (int i = 0; i < c.Tabs; ++i) SendKeys({VK_TAB});
            SendKeys({c.Key});
        });
        EXPECT_FALSE(TimedOut);
        EXPECT_EQ(result, mrCancel);
        ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
        EXPECT_EQ(Recorded().ShellExecutes[0].File, c.File);
        EXPECT_EQ(Recorded().ShellExecutes[0].Parameters, c.Parameters);
        Restart();
    }
}

TEST_F(LauncherKeys, ShiftF10OnATreeRowOpensTheWindowMenuThereWithTheMarksOfARightClick)
{
    FolderSize = 10;
    RunModal([&] {
        for (TTreeNode* node : {Node(Item10), Root()}) {
            const std::wstring name = node->Text();
            SCOPED_TRACE(std::string(name.begin(), name.end()));
            Tree()->SetSelected(node);
            Tree()->SetFocus();
            const RECT text = node->DisplayRect(true);
            POINT expected{text.left, text.bottom};
            ClientToScreen(TreeWnd(), &expected);
            SeenMenu keyboard = OpenMenu(MainForm->PopupMenu1, [] { SendKeys({VK_SHIFT, VK_F10}); });
            EXPECT_TRUE(keyboard.Shown);
            EXPECT_EQ(keyboard.Rect.left, expected.x);
            EXPECT_EQ(keyboard.Rect.top, expected.y);
            EXPECT_EQ(keyboard.Component, Tree());

            const POINT p = PointAt(node);
            SeenMenu mouse = OpenMenu(MainForm->PopupMenu1, [&] {
                PostMouse(TreeWnd(), WM_RBUTTONDOWN, p.x, p.y, MK_RBUTTON);
                PostMouse(TreeWnd(), WM_RBUTTONUP, p.x, p.y);
            });
            EXPECT_TRUE(mouse.Shown);
            EXPECT_EQ(keyboard.Items, mouse.Items);
            ASSERT_EQ(keyboard.Items.size(), 23u);
            EXPECT_TRUE(keyboard.Items[4].first) << "Mittlere Schrift carries no check mark";
            EXPECT_EQ(keyboard.Items[11].second, node != Root()) << "Löschen";
            // What acts on an entry: on the entry, not on the folder.
            for (size_t item : {20u, 21u, 22u}) EXPECT_EQ(keyboard.Items[item].second, node != Root()) << item;
        }
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

TEST_F(LauncherKeys, TheMenuKeyOnAButtonOpensItsMenuBelowIt)
{
    RunModal([&] {
        MainForm->GraphicButton1->SetFocus();
        SeenMenu window = OpenMenu(MainForm->PopupMenu1, [] { SendKeys({VK_APPS}); });
        EXPECT_TRUE(window.Shown);
        EXPECT_EQ(window.Component, MainForm->GraphicButton1);
        const POINT belowFirst = Below(MainForm->GraphicButton1);
        EXPECT_EQ(window.Rect.left, belowFirst.x);
        EXPECT_EQ(window.Rect.top, belowFirst.y);

        // On the arrow button: the quick links.
        MainForm->GraphicButton5->SetFocus();
        SeenMenu links = OpenMenu(MainForm->PopupMenu2, [] { SendKeys({VK_SHIFT, VK_F10}); });
        EXPECT_TRUE(links.Shown);
        EXPECT_EQ(links.Items.size(), 2u);
        const POINT belowArrow = Below(MainForm->GraphicButton5);
        EXPECT_EQ(links.Rect.left, belowArrow.x);
        EXPECT_EQ(links.Rect.top, belowArrow.y);
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

TEST_F(LauncherKeys, EnterOnTheArrowButtonOpensTheQuickLinksBelowItAndEnterStartsTheFirst)
{
    RECT menu{};
    RunModal([&] {
        // The pointer is elsewhere: the menu opens at the button, not at the pointer.
        SetCursorPos(5, 5);
        MainForm->GraphicButton5->SetFocus();
        LaterScope later;
        later(300, [&menu] {
            HWND wnd = FindWindowW(L"#32768", nullptr);
            if (!wnd) return;
            GetWindowRect(wnd, &menu);
            for (WORD key : {VK_DOWN, VK_RETURN}) {
                PostMessageW(wnd, WM_KEYDOWN, key, 0);
                PostMessageW(wnd, WM_KEYUP, key, 0xC0000000);
            }
        });
        later(3000, [] { EndMenu(); });
        SendKeys({VK_RETURN});
        PumpFor(400);
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    const POINT below = Below(MainForm->GraphicButton5);
    EXPECT_EQ(menu.left, below.x);
    EXPECT_EQ(menu.top, below.y);
    ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
    EXPECT_EQ(Recorded().ShellExecutes[0].File, L"\"" + WindowsFolder() + L"\\notepad.exe\"");
}

TEST_F(LauncherKeys, TheFocusCueOfEachButtonChangesTheWindowOnlyInsideTheButton)
{
    RunModal([&] {
        // No control has the focus: the window itself takes it.
        MainForm->SetActiveControl(nullptr);
        ::SetFocus(MainForm->Handle());
        TBitmap unfocused;
        CaptureClient(MainForm->Handle(), unfocused);
        for (TWinControl* button : Buttons()) {
            SCOPED_TRACE(std::string(button->Name().begin(), button->Name().end()));
            button->SetFocus();
            TBitmap focused;
            CaptureClient(MainForm->Handle(), focused);
            RECT changed{INT_MAX, INT_MAX, -1, -1};
            for (int y = 0; y < focused.Height(); ++y)
                for (int x = 0; x < focused.Width(); ++x)
                    if (focused.PixelColor(x, y) != unfocused.PixelColor(x, y)) {
                        changed = RECT{std::min<LONG>(changed.left, x), std::min<LONG>(changed.top, y),
                                       std::max<LONG>(changed.right, x), std::max<LONG>(changed.bottom, y)};
                    }
            ASSERT_GE(changed.right, 0) << "no focus cue";
            const RECT bounds = button->BoundsRect();
            EXPECT_GE(changed.left, bounds.left);
            EXPECT_GE(changed.top, bounds.top);
            EXPECT_LT(changed.right, bounds.right);
            EXPECT_LT(changed.bottom, bounds.bottom);
        }
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
}

TEST_F(LauncherKeys, AScreenReaderReadsEveryButtonAsAPushButtonWithItsName)
{
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    LinkForm = new TLinkForm(nullptr);
    auto* links = static_cast<TLinkForm*>(LinkForm);
    const struct {
        TWinControl* Control;
        const wchar_t* Name;
    } cases[] = {
        {MainForm->GraphicButton1, L"Systemsteuerung"},
        {MainForm->GraphicButton2, L"Information"},
        {MainForm->GraphicButton3, L"Ausführen"},
        {MainForm->GraphicButton4, L"Ordner erstellen"},
        {MainForm->GraphicButton5, L"Schnelllinks"},
        {MainForm->GraphicButton6, L"Dateilinks verwalten"},
        {links->SpeedButton1, L"Hinzufügen"},
        {links->SpeedButton2, L"Entfernen"},
        {links->SpeedButton3, L"Nach oben"},
        {links->SpeedButton4, L"Nach unten"},
    };
    for (const auto& c : cases) {
        AccessibleInfo read = ReadAccessible(c.Control->Handle());
        EXPECT_EQ(read.Name, c.Name);
        EXPECT_EQ(read.Role, ROLE_SYSTEM_PUSHBUTTON) << testing::PrintToString(std::wstring(c.Name));
    }
    // The picture buttons draw no caption: their names are no window text.
    EXPECT_EQ(MainForm->GraphicButton5->Caption(), L"");
    EXPECT_EQ(MainForm->GraphicButton6->Caption(), L"");
    CoUninitialize();
}

// The text of the tip shown now for the tool; empty while the thread shows no tip for it.
std::wstring ShownTip(TWinControl* tool)
{
    struct Search {
        HWND Found = nullptr;
    } search;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND wnd, LPARAM data) -> BOOL {
            wchar_t name[64] = {};
            GetClassNameW(wnd, name, 64);
            if (std::wstring(name) != TOOLTIPS_CLASSW || !IsWindowVisible(wnd)) return TRUE;
            reinterpret_cast<Search*>(data)->Found = wnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (!search.Found) return L"";
    TTTOOLINFOW current{};
    current.cbSize = TTTOOLINFOW_V2_SIZE;
    if (!SendMessageW(search.Found, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&current))) return L"";
    if (current.uId != reinterpret_cast<UINT_PTR>(tool->Handle())) return L"";
    wchar_t text[80] = {};
    current.lpszText = text;
    SendMessageW(search.Found, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&current));
    return text;
}

TEST_F(LauncherKeys, ATipNamesAPictureButtonWhileThePointerRestsOnIt)
{
    RunModal([&] {
        for (const auto& c : {std::make_pair(MainForm->GraphicButton5, L"Schnelllinks"),
                              std::make_pair(MainForm->GraphicButton6, L"Dateilinks verwalten")}) {
            TGraphicButton* button = c.first;
            POINT middle{button->Width() / 2, button->Height() / 2};
            POINT screen = middle;
            ClientToScreen(button->Handle(), &screen);
            SetCursorPos(screen.x, screen.y);
            PostMouse(button->Handle(), WM_MOUSEMOVE, middle.x, middle.y);
            std::wstring tip;
            PumpUntil([&] { return (tip = ShownTip(button)) == c.second; }, 4000);
            EXPECT_EQ(tip, c.second);
        }
        // A tip shown before the launcher's first timer tick keeps it from nothing: it still
        // becomes topmost.
        EXPECT_TRUE(PumpUntil([] { return (GetWindowLongW(MainForm->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; },
                              3000));
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
}

}  // namespace
