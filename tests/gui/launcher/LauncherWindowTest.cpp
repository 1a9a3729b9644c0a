// The launcher window in-process, with a fixture Start menu in the test prefix's Programs
// folder, driven with window messages.
#include "LauncherTestSupport.h"
#include "controls/GraphicButton.h"
#include "framework/FormManager.h"
#include "launcher/DataFolder.h"
#include "launcher/Globals.h"
#include "launcher/MainForm.h"
#include "launcher/ProgramTree.h"
#include "launcher/QuickLinks.h"
#include "launcher/Startup.h"
#include "launcher/SystemInfo.h"
#include "support/TestSupport.h"
#include "util/ShellUtils.h"
#include "win/Application.h"
#include "win/Menus.h"
#include "win/StdControls.h"
#include "win/StringList.h"
#include "win/Timer.h"

#include <gtest/gtest.h>

using namespace launchertest;
using namespace orbtest;

namespace {

// Fixture entries: a folder with an entry, a shortcut whose name has blanks and a comma, and
// two entries whose names order by number.
const wchar_t* const FolderName = L"Zz Werkzeuge";
const wchar_t* const ShortcutName = L"Zz Editor, Version 2";
const wchar_t* const Item2 = L"Zz Item 2";
const wchar_t* const Item10 = L"Zz Item 10";

struct LauncherWindow : ::testing::Test {
    std::wstring Programs = UserProgramsFolder();

    void SetUp() override
    {
        DeleteProgramKey();
        ResetProgramState();
        Recorded().Reset();
        CreateDirectoryW((Programs + L"\\" + FolderName).c_str(), nullptr);
        ASSERT_TRUE(CreateShortcut(Programs + L"\\" + FolderName + L"\\Zz Inner.lnk", WindowsFolder() + L"\\notepad.exe"));
        ASSERT_TRUE(CreateShortcut(ShortcutPath(), WindowsFolder() + L"\\notepad.exe"));
        ASSERT_TRUE(CreateShortcut(Programs + L"\\" + Item2 + L".lnk", WindowsFolder() + L"\\notepad.exe"));
        ASSERT_TRUE(CreateShortcut(Programs + L"\\" + Item10 + L".lnk", WindowsFolder() + L"\\notepad.exe"));
        StartProgram();
    }
    void TearDown() override
    {
        EndProgram();
        DeleteFileW(ShortcutPath().c_str());
        DeleteFileW((Programs + L"\\" + Item2 + L".lnk").c_str());
        DeleteFileW((Programs + L"\\" + Item10 + L".lnk").c_str());
        DeleteTree(Programs + L"\\" + FolderName);
        DeleteProgramKey();
        SetProgramRegistryKey(L"");
        ResetProgramState();
    }
    std::wstring ShortcutPath() const { return Programs + L"\\" + ShortcutName + L".lnk"; }

    // Phase A with the current user's Programs folder as the tree's root.
    void StartProgram()
    {
        ResolveDataFolder();
        CreateSystemImageList();
        LoadLinkList();
        MainForm = new TMainForm(nullptr);
        MainForm->SetTreeRoot(L"rfPrograms");
    }
    void EndProgram()
    {
        if (MainForm) ExitSequence();
    }
    // The modal run with an action inside it; a run the action does not end ends after a while.
    TModalResult RunModal(std::function<void()> action)
    {
        return launchertest::RunLauncherModal(std::move(action), TimedOut, 8000);
    }
    TShellTreeView* Tree() const { return MainForm->ShellTreeView1; }
    HWND TreeWnd() const { return MainForm->ShellTreeView1->Handle(); }
    TTreeNode* Node(const std::wstring& text) const
    {
        for (TTreeNode* n = Tree()->Items().GetFirstNode(); n; n = n->GetNext())
            if (n->Text() == text) return n;
        return nullptr;
    }
    // Client point in the middle of the node's text; the pointer is moved there as a user would.
    POINT PointAt(TTreeNode* node) const
    {
        RECT r = node->DisplayRect(true);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        POINT screen = p;
        ClientToScreen(TreeWnd(), &screen);
        SetCursorPos(screen.x, screen.y);
        return p;
    }
    void ClickNode(TTreeNode* node)
    {
        POINT p = PointAt(node);
        PostMouse(TreeWnd(), WM_MOUSEMOVE, p.x, p.y);
        PostMouse(TreeWnd(), WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
        PostMouse(TreeWnd(), WM_LBUTTONUP, p.x, p.y);
        Application->ProcessMessages();
    }
    bool StillRunning() const { return launchertest::LauncherStillRunning(); }
    // A window of its own that takes the activation away from the launcher.
    HWND ActivateOtherWindow()
    {
        if (!Other)
            Other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 600, 600, 50, 50, nullptr, nullptr,
                                    nullptr, nullptr);
        SetForegroundWindow(Other);
        SetActiveWindow(Other);
        Application->ProcessMessages();
        return Other;
    }
    ~LauncherWindow() override
    {
        if (Other) DestroyWindow(Other);
    }
    HWND Other = nullptr;
    bool TimedOut = false;
};

TEST_F(LauncherWindow, TreeShowsTheProgramsFolderFoldersFirstInLogicalOrderWithIcons)
{
    TTreeNode* root = Tree()->Items().GetFirstNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetNextSibling(), nullptr);  // the folder itself is the only top-level node
    EXPECT_TRUE(root->Expanded());
    EXPECT_EQ(Tree()->Selected(), root);
    std::vector<std::wstring> names;
    bool sawEntry = false, folderAfterEntry = false;
    for (TTreeNode* n = root->GetFirstChild(); n; n = n->GetNextSibling()) {
        names.push_back(n->Text());
        bool folder = Tree()->Folders(n->AbsoluteIndex())->IsFolder();
        if (!folder) sawEntry = true;
        else if (sawEntry) folderAfterEntry = true;
        EXPECT_GE(n->ImageIndex(), 0) << "no icon for " << std::string(n->Text().begin(), n->Text().end());
    }
    EXPECT_FALSE(folderAfterEntry);
    auto pos = [&](const std::wstring& s) { return std::find(names.begin(), names.end(), s) - names.begin(); };
    ASSERT_LT(pos(ShortcutName), static_cast<long>(names.size()));  // shown without ".lnk"
    EXPECT_LT(pos(Item2), pos(Item10));
    EXPECT_LT(pos(FolderName), pos(ShortcutName));
}

TEST_F(LauncherWindow, ClickOnAShortcutHidesTheWindowStartsItQuotedAndEndsTheRun)
{
    bool hiddenAtLaunch = false;
    TModalResult result = RunModal([&] {
        SideEffects().ShellExecuteFn = [&](HWND, LPCWSTR op, LPCWSTR file, LPCWSTR params, LPCWSTR dir, INT show) {
            hiddenAtLaunch = !IsWindowVisible(MainForm->Handle());
            Recorded().ShellExecutes.push_back(
                ShellExecuteCall{nullptr, op, file, L"", L"", show, params == nullptr, dir == nullptr});
            return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
        };
        ClickNode(Node(ShortcutName));
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(hiddenAtLaunch);
    ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
    const ShellExecuteCall& call = Recorded().ShellExecutes[0];
    EXPECT_EQ(call.Operation, L"open");
    EXPECT_EQ(call.File, L"\"" + ShortcutPath() + L"\"");
    EXPECT_TRUE(call.ParametersNull);
    EXPECT_TRUE(call.DirectoryNull);
    EXPECT_EQ(call.ShowCmd, SW_SHOW);
}

TEST_F(LauncherWindow, ClickOnAFolderOpensItAndASecondClickClosesIt)
{
    RunModal([&] {
        TTreeNode* folder = Node(FolderName);
        ASSERT_NE(folder, nullptr);
        EXPECT_FALSE(folder->Expanded());
        ClickNode(folder);
        EXPECT_TRUE(folder->Expanded());
        EXPECT_NE(Node(L"Zz Inner"), nullptr);
        ClickNode(folder);
        EXPECT_FALSE(folder->Expanded());
        EXPECT_TRUE(StillRunning());
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

TEST_F(LauncherWindow, ClicksThatStartNothing)
{
    RunModal([&] {
        // Below the last node, with an entry selected.
        Tree()->SetSelected(Node(ShortcutName));
        RECT client;
        GetClientRect(TreeWnd(), &client);
        POINT screen{client.right / 2, client.bottom - 3};
        ClientToScreen(TreeWnd(), &screen);
        SetCursorPos(screen.x, screen.y);
        ClickAt(TreeWnd(), client.right / 2, client.bottom - 3);
        EXPECT_EQ(Tree()->Selected(), Node(ShortcutName));

        // A right click selects the entry under the pointer and opens the context menu.
        TTreeNode* entry = Node(Item10);
        POINT p = PointAt(entry);
        Later(150, [] { EndMenu(); });
        PostMouse(TreeWnd(), WM_RBUTTONDOWN, p.x, p.y, MK_RBUTTON);
        PostMouse(TreeWnd(), WM_RBUTTONUP, p.x, p.y);
        PumpFor(400);
        EXPECT_EQ(Tree()->Selected(), entry);

        // With the keep-open mark set (a drag or a command running), a click starts nothing.
        MainForm->SetTag(1);
        ClickNode(Node(ShortcutName));
        MainForm->SetTag(0);
        EXPECT_TRUE(StillRunning());
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

TEST_F(LauncherWindow, HighlightFollowsThePointerOnlyWhileNoButtonIsHeld)
{
    RunModal([&] {
        TTreeNode* a = Node(Item2);
        TTreeNode* b = Node(Item10);
        POINT pa = PointAt(a);
        PostMouse(TreeWnd(), WM_MOUSEMOVE, pa.x, pa.y);
        Application->ProcessMessages();
        EXPECT_EQ(Tree()->Selected(), a);
        PostMouse(TreeWnd(), WM_LBUTTONDOWN, pa.x, pa.y, MK_LBUTTON);
        POINT pb = PointAt(b);
        PostMouse(TreeWnd(), WM_MOUSEMOVE, pb.x, pb.y, MK_LBUTTON);
        Application->ProcessMessages();
        EXPECT_EQ(Tree()->Selected(), a);
        // Released over another entry than the one pressed: nothing starts.
        PostMouse(TreeWnd(), WM_LBUTTONUP, pb.x, pb.y);
        Application->ProcessMessages();
        EXPECT_TRUE(StillRunning());
        // The move with the button held was a drag, and its drop read the tree anew. The
        // pointer goes on moving within the entry (a move to where it rests changes nothing).
        b = Node(Item10);
        ASSERT_NE(b, nullptr);
        PostMouse(TreeWnd(), WM_MOUSEMOVE, pb.x + 2, pb.y);
        Application->ProcessMessages();
        EXPECT_EQ(Tree()->Selected(), b);
        MainForm->CloseLauncher();
    });
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

TEST_F(LauncherWindow, KeyboardEnterStartsOrOpensAndEscCloses)
{
    RunModal([&] {
        TTreeNode* folder = Node(FolderName);
        Tree()->SetSelected(folder);
        PressKey(TreeWnd(), VK_RETURN);
        EXPECT_TRUE(folder->Expanded());
        EXPECT_TRUE(StillRunning());
        Tree()->SetSelected(Node(ShortcutName));
        PressKey(TreeWnd(), VK_RETURN);
    });
    EXPECT_FALSE(TimedOut);
    ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
    EXPECT_EQ(Recorded().ShellExecutes[0].File, L"\"" + ShortcutPath() + L"\"");

    EndProgram();
    ResetProgramState();
    StartProgram();
    TModalResult result = RunModal([&] { PressKey(TreeWnd(), VK_ESCAPE); });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(result, mrCancel);

    // After a press on a button the focus is the button's; Esc closes all the same. The press
    // is dragged off the button before its release, so that no command (a dialog) runs.
    EndProgram();
    ResetProgramState();
    StartProgram();
    bool buttonFocused = false;
    result = RunModal([&] {
        HWND button = MainForm->GraphicButton4->Handle();
        PostMouse(button, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
        PostMouse(button, WM_MOUSEMOVE, -20, -20, MK_LBUTTON);
        PostMouse(button, WM_LBUTTONUP, -20, -20, 0);
        Application->ProcessMessages();
        EXPECT_EQ(FolderForm, nullptr) << "the press ran the button's command";
        buttonFocused = MainForm->GraphicButton4->Focused();
        PressKey(MainForm->GraphicButton4->Handle(), VK_ESCAPE);
    });
    EXPECT_TRUE(buttonFocused);
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(result, mrCancel);
}

TEST_F(LauncherWindow, DeactivationClosesTheWindowUnlessTheKeepOpenMarkIsSet)
{
    TModalResult result = RunModal([&] { ActivateOtherWindow(); });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(result, mrCancel);

    // With the mark set the deactivation is ignored, and stays ignored after the mark is back.
    EndProgram();
    ResetProgramState();
    StartProgram();
    bool openWhileMarked = false, openAfterMarkCleared = false;
    result = RunModal([&] {
        MainForm->SetTag(1);
        ActivateOtherWindow();
        openWhileMarked = StillRunning();
        MainForm->SetTag(0);
        PumpFor(100);
        openAfterMarkCleared = StillRunning();
        SetForegroundWindow(MainForm->Handle());
        SetActiveWindow(MainForm->Handle());
        Application->ProcessMessages();
        ActivateOtherWindow();
    });
    EXPECT_TRUE(openWhileMarked);
    EXPECT_TRUE(openAfterMarkCleared);
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(result, mrCancel);
}

TEST_F(LauncherWindow, TimerMakesTheShownWindowTopmostOnce)
{
    bool topmost = false;
    RunModal([&] {
        topmost = PumpUntil([] { return (GetWindowLongW(MainForm->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }, 3000);
        MainForm->CloseLauncher();
    });
    EXPECT_TRUE(topmost);
    EXPECT_FALSE(MainForm->Timer1->Enabled());
}

TEST_F(LauncherWindow, AWindowThatIsNeverShownIsNeverMadeTopmost)
{
    PumpFor(600);
    EXPECT_FALSE(GetWindowLongW(MainForm->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(MainForm->Timer1->Enabled());
}

TEST_F(LauncherWindow, MovingWritesTheWholePlacementAndTheNextStartRestoresIt)
{
    SetProgramRegistryKey(ProgramKey);
    RECT moved{};
    RunModal([&] {
        RECT r;
        GetWindowRect(MainForm->Handle(), &r);
        SetWindowPos(MainForm->Handle(), nullptr, r.left + 1, r.top + 17, r.right - r.left + 30,
                     r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
        GetWindowRect(MainForm->Handle(), &moved);
        MainForm->CloseLauncher();
    });
    const wchar_t* names[] = {L"WinFlags", L"WinShowCmd", L"WinMinPosX", L"WinMinPosY", L"WinMaxPosX",
                              L"WinMaxPosY", L"WinNormPosLeft", L"WinNormPosTop", L"WinNormPosRight",
                              L"WinNormPosBottom"};
    for (const wchar_t* name : names) {
        DWORD type = 0, value = 0;
        EXPECT_TRUE(GetDword(ProgramKey, name, type, value)) << std::string(name, name + wcslen(name));
    }
    DWORD type, left, top;
    GetDword(ProgramKey, L"WinNormPosLeft", type, left);
    GetDword(ProgramKey, L"WinNormPosTop", type, top);
    EXPECT_EQ(static_cast<LONG>(left), moved.left);
    EXPECT_EQ(static_cast<LONG>(top), moved.top);

    EndProgram();
    ResetProgramState();
    StartProgram();
    RECT restored{};
    RunModal([&] {
        GetWindowRect(MainForm->Handle(), &restored);
        MainForm->CloseLauncher();
    });
    EXPECT_EQ(restored.left, moved.left);
    EXPECT_EQ(restored.top, moved.top);
    EXPECT_EQ(restored.right, moved.right);
    EXPECT_EQ(restored.bottom, moved.bottom);
}

TEST_F(LauncherWindow, FontItemsSetTheTreeFontAndTheCheckMarks)
{
    struct Case {
        TMenuItem* Item;
        int Points;
    } cases[] = {{MainForm->MiddleFont1, 10}, {MainForm->LargeFont1, 12}, {MainForm->SmallFont1, 8}};
    for (const Case& c : cases) {
        c.Item->Click();
        EXPECT_EQ(FolderSize, c.Points);
        EXPECT_EQ(Tree()->Font().Size(), c.Points);
        MainForm->PopupMenu1Popup(MainForm->PopupMenu1);
        EXPECT_EQ(MainForm->SmallFont1->Checked(), c.Points == 8);
        EXPECT_EQ(MainForm->MiddleFont1->Checked(), c.Points == 10);
        EXPECT_EQ(MainForm->LargeFont1->Checked(), c.Points == 12);
    }
    FolderSize = 9;  // not one of the three sizes: no mark at all
    MainForm->PopupMenu1Popup(MainForm->PopupMenu1);
    EXPECT_FALSE(MainForm->SmallFont1->Checked() || MainForm->MiddleFont1->Checked() || MainForm->LargeFont1->Checked());
}

TEST_F(LauncherWindow, ShownWindowHasTheTreeFontSizeAndTheDarkLook)
{
    FolderSize = 12;
    TBitmap shot;
    RunModal([&] {
        CaptureWindow(MainForm->Handle(), shot);
        MainForm->CloseLauncher();
    });
    EXPECT_EQ(Tree()->Font().Size(), 12);
    EXPECT_TRUE(Tree()->RowSelect());
    LONG exStyle = GetWindowLongW(MainForm->Handle(), GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(exStyle & WS_EX_DLGMODALFRAME);
    EXPECT_FALSE(GetWindowLongW(MainForm->Handle(), GWL_STYLE) & WS_SYSMENU);
    // The background between the picture and the first button is the launcher's grey.
    POINT p{430, 195};
    ClientToScreen(MainForm->Handle(), &p);
    RECT w;
    GetWindowRect(MainForm->Handle(), &w);
    ASSERT_FALSE(shot.Empty());
    EXPECT_EQ(shot.PixelColor(p.x - w.left, p.y - w.top), 0x555555u);
}

TEST_F(LauncherWindow, LabelsShowUserComputerAndVersion)
{
    wchar_t user[256 + 1] = {};
    DWORD userLength = 256 + 1;
    ASSERT_TRUE(GetUserNameW(user, &userLength));
    wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD computerLength = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(computer, &computerLength));
    ASSERT_GT(wcslen(user), 0u);
    ASSERT_GT(wcslen(computer), 0u);
    EXPECT_EQ(MainForm->UserLabel->Caption(), std::wstring(user) + L"\r\n\r\n" + computer);
    // This test program has no version resource: the line is the design text alone.
    EXPECT_EQ(MainForm->VersionLabel->Caption(), std::wstring(VersionLabelDesignText));
    // The built launcher carries the build's four-part version, which its version line shows.
    std::wstring program = ProgramFileName();
    program.erase(program.find_last_of(L'\\'));
    program.erase(program.find_last_of(L'\\') + 1);
    EXPECT_EQ(FileVersionText(program + L"bin\\orbelle.exe"), L"" ORB_RELEASE_VERSION);
}

}  // namespace
