#include "LauncherTestSupport.h"
#include "framework/FormManager.h"
#include "launcher/DataFolder.h"
#include "launcher/Globals.h"
#include "launcher/LauncherIcons.h"
#include "launcher/MainForm.h"
#include "launcher/ProgramTree.h"
#include "launcher/SearchLearning.h"
#include "launcher/Startup.h"
#include "launcher/UserFolder.h"
#include "support/TestSupport.h"
#include "util/FileStamp.h"
#include "util/ShellUtils.h"
#include "win/Handles.h"
#include "win/Application.h"
#include "win/Menus.h"

#include <gtest/gtest.h>

#include <vector>

using namespace launchertest;
using namespace orbtest;

namespace {

struct Startup : ::testing::Test {
    void SetUp() override
    {
        DeleteProgramKey();
        ResetProgramState();
        Recorded().Reset();
    }
    void TearDown() override
    {
        DeleteProgramKey();
        SetProgramRegistryKey(L"");
        ResetProgramState();
    }
    // One start of the program in this process; the launcher is closed once it is shown, after
    // the action, if any, has run in it.
    void RunOnce(const std::function<void()>& during = nullptr)
    {
        StartupPhaseA();
        ASSERT_NE(MainForm, nullptr);
        LaterScope later;
        later(50, [&during] {
            ShownDuringRun = MainForm->Showing();
            NodesDuringRun = MainForm->ShellTreeView1->Items().Count();
            WINDOWPLACEMENT wp{};
            wp.length = sizeof(wp);
            GetWindowPlacement(MainForm->Handle(), &wp);
            NormalRectDuringRun = wp.rcNormalPosition;
            if (during) during();
            PostMessageW(MainForm->Handle(), WM_CLOSE, 0, 0);
        });
        later(5000, [] {
            if (MainForm && MainForm->Modal()) MainForm->SetModalResult(mrAbort);
        });
        StartupPhaseB();
        RootAfterRun = MainForm->TreeRoot();
        ExitSequence();
    }
    static inline bool ShownDuringRun = false;
    static inline int NodesDuringRun = -1;
    static inline RECT NormalRectDuringRun{};
    std::wstring RootAfterRun;
};

TEST_F(Startup, FirstRunUsesTheDefaultsAndWritesThemBack)
{
    RunOnce();
    EXPECT_TRUE(ShownDuringRun);
    EXPECT_EQ(RootAfterRun, L"rfCommonPrograms");
    struct Expected {
        const wchar_t* Name;
        DWORD Value;
    } expected[] = {{L"ShellStartMenuFolderIndex", 1}, {L"ShellStartMenuFolderSize", 8}, {L"AddMenuSelection", 0}};
    for (const Expected& e : expected) {
        DWORD type = 0, value = 99;
        ASSERT_TRUE(GetDword(OptionsKey, e.Name, type, value)) << e.Name;
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD)) << e.Name;
        EXPECT_EQ(value, e.Value) << e.Name;
    }
    EXPECT_EQ(ProgramRegistryKey(), ProgramKey);
    EXPECT_EQ(Application->Title(), L"Orbelle");
    EXPECT_TRUE(Recorded().MessageBoxes.empty());
    // What is private to the user has a folder of the user's own, below the local application
    // data, not in the machine's data folder.
    EXPECT_EQ(UserFolder, AddBackslash(LocalAppDataFolder()) + L"Corvalin\\Orbelle\\1.0\\");
    EXPECT_EQ(SearchHistoryFilePath(), UserFolder + L"suchverlauf.dat");
    EXPECT_EQ(IconCacheFilePath(), UserFolder + L"icons.dat");
    EXPECT_NE(UserFolder, DataFolder);
}

TEST_F(Startup, ARunRemovesWhatCutOffWritesOfItsFilesLeftADayAgo)
{
    const std::wstring data = MakeDataFolder(CommonAppDataFolder()), user = MakeDataFolder(LocalAppDataFolder());
    const std::uint64_t now = FileTimeNow(), day = 24ull * 60 * 60 * 10000000;
    struct Left {
        std::wstring Path;
        std::uint64_t Written;
        bool Gone;
    };
    const Left left[] = {
        {data + L"links.dat.7f0-0.tmp", now - 2 * day, true},
        {user + L"suchverlauf.dat.7f0-1.tmp", now - 2 * day, true},
        {user + L"icons.dat.7f0-2.tmp", now - 2 * day, true},
        {user + L"icons.dat.7f0-3.tmp", now - day / 2, false},  // a write that may be under way
    };
    for (const Left& l : left) {
        WriteFileBytes(l.Path, "x");
        UniqueFile file(CreateFileW(l.Path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                    nullptr));
        const FILETIME written{static_cast<DWORD>(l.Written & 0xFFFFFFFFu), static_cast<DWORD>(l.Written >> 32)};
        ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &written));
    }
    RunOnce();
    for (const Left& l : left) {
        EXPECT_EQ(!FileExists(l.Path), l.Gone) << testing::PrintToString(l.Path);
        DeleteFileW(l.Path.c_str());
    }
}

TEST_F(Startup, StoredOptionsAreClampedUsedAndWrittenBackCorrected)
{
    struct Case {
        DWORD StoredSize, StoredIndex;
        DWORD Size, Index;
        const wchar_t* Root;
    } cases[] = {
        {9, 1, 8, 1, L"rfCommonPrograms"},
        {11, 0, 10, 0, L"rfPrograms"},
        {13, 5, 12, 1, L"rfCommonPrograms"},
        {7, static_cast<DWORD>(-3), 8, 0, L"rfPrograms"},
        {static_cast<DWORD>(-3), 0, 8, 0, L"rfPrograms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored size " << static_cast<int>(c.StoredSize) << ", index "
                                        << static_cast<int>(c.StoredIndex));
        DeleteProgramKey();
        ResetProgramState();
        SetDword(OptionsKey, L"ShellStartMenuFolderSize", c.StoredSize);
        SetDword(OptionsKey, L"ShellStartMenuFolderIndex", c.StoredIndex);
        SetDword(OptionsKey, L"AddMenuSelection", 5);
        RunOnce();
        EXPECT_EQ(RootAfterRun, c.Root);
        DWORD type, value;
        ASSERT_TRUE(GetDword(OptionsKey, L"ShellStartMenuFolderSize", type, value));
        EXPECT_EQ(value, c.Size);
        ASSERT_TRUE(GetDword(OptionsKey, L"ShellStartMenuFolderIndex", type, value));
        EXPECT_EQ(value, c.Index);
        ASSERT_TRUE(GetDword(OptionsKey, L"AddMenuSelection", type, value));
        EXPECT_EQ(value, 1u);  // any non-zero value is true, written back as 1
    }
}

TEST_F(Startup, AnOptionOfTheWrongTypeIsTakenAsAbsentAndRepaired)
{
    // A folder index that cannot be read must give its default, all users, not 0.
    struct Case {
        bool IndexAsText;
        const wchar_t* Root;
        DWORD Index;
    } cases[] = {{false, L"rfPrograms", 0}, {true, L"rfCommonPrograms", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.IndexAsText ? "index as text" : "index as number");
        DeleteProgramKey();
        ResetProgramState();
        Recorded().Reset();
        SetText(OptionsKey, L"ShellStartMenuFolderSize", L"groß");
        SetText(OptionsKey, L"AddMenuSelection", L"1");
        if (c.IndexAsText) SetText(OptionsKey, L"ShellStartMenuFolderIndex", L"0");
        else SetDword(OptionsKey, L"ShellStartMenuFolderIndex", 0);
        RunOnce();
        EXPECT_TRUE(ShownDuringRun);
        EXPECT_EQ(RootAfterRun, c.Root);
        EXPECT_TRUE(Recorded().MessageBoxes.empty());
        DWORD type, value;
        ASSERT_TRUE(GetDword(OptionsKey, L"ShellStartMenuFolderSize", type, value));
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(value, 8u);
        ASSERT_TRUE(GetDword(OptionsKey, L"AddMenuSelection", type, value));
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(value, 0u);
        ASSERT_TRUE(GetDword(OptionsKey, L"ShellStartMenuFolderIndex", type, value));
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(value, c.Index);
    }
}

TEST_F(Startup, APlacementValueOfTheWrongTypeTakesItsDefaultAndTheOthersStillApply)
{
    // Inside the screen and at least the design size, so that the system keeps it as stored.
    const RECT stored{40, 30, 700, 620};
    SetDword(ProgramKey, L"WinNormPosLeft", stored.left);
    SetDword(ProgramKey, L"WinNormPosTop", stored.top);
    SetDword(ProgramKey, L"WinNormPosRight", stored.right);
    SetDword(ProgramKey, L"WinNormPosBottom", stored.bottom);
    SetText(ProgramKey, L"WinShowCmd", L"1");
    RunOnce();
    EXPECT_TRUE(ShownDuringRun);
    EXPECT_TRUE(Recorded().MessageBoxes.empty());
    EXPECT_EQ(NormalRectDuringRun.left, stored.left);
    EXPECT_EQ(NormalRectDuringRun.top, stored.top);
    EXPECT_EQ(NormalRectDuringRun.right, stored.right);
    EXPECT_EQ(NormalRectDuringRun.bottom, stored.bottom);
    // The window's own placement writes replace the damaged value.
    DWORD type, value;
    ASSERT_TRUE(GetDword(ProgramKey, L"WinShowCmd", type, value));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
}

// Renames the current user's Programs folder for the scope: the shell cannot find it then.
struct UserProgramsFolderAway {
    std::wstring Folder = UserProgramsFolder(), Away = Folder + L" (weg)";
    bool Moved = MoveFileW(Folder.c_str(), Away.c_str()) != FALSE;
    ~UserProgramsFolderAway()
    {
        if (Moved) MoveFileW(Away.c_str(), Folder.c_str());
    }
};

TEST_F(Startup, AMissingProgramsFolderShowsAnEmptyTreeAndTheRunGoesOnAsUsual)
{
    SetDword(OptionsKey, L"ShellStartMenuFolderIndex", 0);
    SetDword(OptionsKey, L"ShellStartMenuFolderSize", 11);
    {
        UserProgramsFolderAway away;
        ASSERT_TRUE(away.Moved);
        ASSERT_TRUE(TShellTreeView::RootFolderPath(L"rfPrograms").empty()) << "the shell still finds the folder";
        RunOnce([] { MainForm->LargeFont1->Click(); });
    }
    EXPECT_TRUE(ShownDuringRun);
    EXPECT_EQ(NodesDuringRun, 0);
    EXPECT_TRUE(Recorded().MessageBoxes.empty());
    DWORD type, value;
    ASSERT_TRUE(GetDword(OptionsKey, L"ShellStartMenuFolderIndex", type, value));
    EXPECT_EQ(value, 0u);
    ASSERT_TRUE(GetDword(OptionsKey, L"ShellStartMenuFolderSize", type, value));
    EXPECT_EQ(value, 12u) << "the font item still works and is remembered";
}

TEST_F(Startup, OptionsChangedDuringTheRunAreTheOnesWrittenBack)
{
    SetDword(OptionsKey, L"ShellStartMenuFolderIndex", 1);
    SetDword(OptionsKey, L"ShellStartMenuFolderSize", 8);
    SetDword(OptionsKey, L"AddMenuSelection", 0);
    RunOnce([] {
        MainForm->MiddleFont1->Click();
        // What the scope items and the link manager leave behind.
        FolderIndex = 0;
        AddMenuSelection = true;
    });
    struct Expected {
        const wchar_t* Name;
        DWORD Value;
    } expected[] = {{L"ShellStartMenuFolderIndex", 0}, {L"ShellStartMenuFolderSize", 10}, {L"AddMenuSelection", 1}};
    for (const Expected& e : expected) {
        DWORD type = 0, value = 99;
        ASSERT_TRUE(GetDword(OptionsKey, e.Name, type, value)) << e.Name;
        EXPECT_EQ(value, e.Value) << e.Name;
    }
}

TEST_F(Startup, OwnerWindowLosesItsTaskbarButton)
{
    HWND owner = Application->Handle();
    LONG before = GetWindowLongW(owner, GWL_EXSTYLE);
    SetWindowLongW(owner, GWL_EXSTYLE, before & ~WS_EX_TOOLWINDOW);
    const bool shown = IsWindowVisible(owner);
    RunOnce();
    EXPECT_TRUE(GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(IsWindowVisible(owner) != FALSE, shown) << "a shown owner is shown again, a hidden one stays hidden";
}

// Notes the WM_SHOWWINDOW messages a window gets.
struct ShowWatch {
    static inline std::vector<UINT>* Seen = nullptr;
    static inline WNDPROC Previous = nullptr;
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_SHOWWINDOW) Seen->push_back(static_cast<UINT>(wParam));
        return CallWindowProcW(Previous, wnd, msg, wParam, lParam);
    }
};

TEST(TaskbarButton, OnlyAShownWindowWithoutTheToolStyleIsHiddenAndShownAgain)
{
    // A shown window is hidden and shown again so that the taskbar drops its button; one not
    // shown yet has no button and only gets the style; one that has the style is left alone.
    struct Case {
        LONG ExStyle;
        bool Shown;
        std::vector<UINT> Seen;  // WM_SHOWWINDOW's wParam, in order
    } cases[] = {
        {0, true, {FALSE, TRUE}},
        {0, false, {}},
        {WS_EX_TOOLWINDOW, true, {}},
        {WS_EX_TOOLWINDOW, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ExStyle << (c.Shown ? " shown" : " hidden"));
        HWND wnd = CreateWindowExW(c.ExStyle, L"STATIC", L"", WS_POPUP | (c.Shown ? WS_VISIBLE : 0), 0, 0, 10, 10,
                                   nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(wnd, nullptr);
        std::vector<UINT> shows;
        ShowWatch::Seen = &shows;
        ShowWatch::Previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ShowWatch::Proc)));
        HideTaskbarButton(wnd);
        EXPECT_TRUE(GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        EXPECT_EQ(IsWindowVisible(wnd) != FALSE, c.Shown);
        EXPECT_EQ(shows, c.Seen);
        DestroyWindow(wnd);
    }
}

}  // namespace
