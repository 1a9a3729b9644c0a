// The resident launcher and its keys: the Windows key and Ctrl+Esc, typing straight after them,
// the hand-over of a plain start, the context menu's items of the mode.
#include "KeyObserver.h"
#include "ResidentFixture.h"

using namespace residenttest;

namespace {

TEST_F(Resident, StartsWithoutAWindowAndTheWindowsKeyOpensAndClosesIt)
{
    Start();
    ASSERT_TRUE(R->KeyHookInstalled());
    RunScript({
        {"started", Always,
         [&] {
             EXPECT_FALSE(Showing());
             EXPECT_EQ(FindResidentLauncher(), R->Handle());
             EXPECT_TRUE(InResidentLauncher());
             EXPECT_TRUE(GetWindowLongW(Application->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW) << "a taskbar button";
             EXPECT_FALSE(IsWindowVisible(R->Handle()));
             TypeAtOnce({VK_LWIN});
         }},
        {"opened by the Windows key", OpenNow(),
         [&] {
             EXPECT_EQ(GetFocus(), MainForm->ShellTreeView1->Handle());
             TypeAtOnce({VK_LWIN});
         }},
        {"closed by it", HiddenAfterRun(1), [] { Chord({VK_CONTROL, VK_ESCAPE}); }},
        {"opened by Ctrl+Esc", OpenNow(), [&] { TypeAtOnce({VK_ESCAPE}); }},
        {"closed by Esc", HiddenAfterRun(2), [] {}},
    });
    EXPECT_EQ(Runs, 2);
    EXPECT_FALSE(Showing());
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}


TEST_F(Resident, OnceTheWindowsKeyClosedTheLauncherTheNextKeyTakesItsOwnWayAtOnce)
{
    // What the hook sent for the key (the mask and the release) came back while it was being
    // sent; nothing of it is waited for afterwards, so the next key is not held and sent again.
    Observer observer;
    Start();
    RunScript({
        {"started", Always, [] { TypeAtOnce({VK_LWIN}); }},
        {"opened", OpenNow(), [] { TypeAtOnce({VK_LWIN}); }},
        {"closed by the key", HiddenAfterRun(1), [] { TypeAtOnce({'A'}); }},
        {"the key seen", [] { return Observer::Saw('A', true, false) || Observer::Saw('A', true, true); },
         [] {
             EXPECT_TRUE(Observer::Saw('A', false, false)) << "the key was held back and sent again";
             EXPECT_FALSE(Observer::Saw('A', false, true));
         }},
    });
}

TEST_F(Resident, ASessionChangeMakesTheKeyHookForgetTheModifiersItBelievedHeld)
{
    // Without the keyboard's state to ask, the hook knows only the events it saw: Ctrl pressed,
    // and its release gone to the lock screen (here: sent with the hook's own mark, which it
    // does not judge). Not Alt: tapped alone, it would open a window's menu mode.
    TKeyHookSystem keys = SystemKeyHook();
    keys.KeyDown = nullptr;
    Start(keys);
    INPUT ctrlUp = KeyEvent(VK_LCONTROL, true);
    ctrlUp.ki.dwExtraInfo = KeyEventMark;
    RunScript({
        {"started", Always,
         [&] {
             Send({KeyEvent(VK_LCONTROL, false), ctrlUp});
             TypeAtOnce({VK_LWIN});
         }},
        {"Ctrl+Win opens nothing", After(500),
         [&] {
             EXPECT_FALSE(Showing());
             PostMessageW(R->Handle(), WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0);
         }},
        {"after the unlock", After(200), [] { TypeAtOnce({VK_LWIN}); }},
        {"the Windows key opens it", OpenNow(), [] { TypeAtOnce({VK_ESCAPE}); }},
        {"closed", HiddenAfterRun(1), [] {}},
    });
}


TEST_F(Resident, KeysTypedStraightAfterTheWindowsKeyReachTheSearchAndWhatEnterStartsIsWrittenAtOnce)
{
    SetDword(OptionsKey, L"AddMenuSelection", 1);
    Start();
    RunScript({
        {"started", Always, [] { TypeAtOnce({VK_LWIN, 'Z', 'R', VK_SPACE, 'N', 'O', 'T'}); }},
        {"the search for what was typed", [&] { return Open() && Search() && Search()->Text() == L"zr not"; },
         [] { TypeAtOnce({VK_RETURN}); }},
        {"hidden after the start", HiddenAfterRun(1),
         [&] {
             ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
             EXPECT_EQ(Recorded().ShellExecutes[0].File, L"\"" + Notes + L"\"");
             // Written at the hiding, while the process goes on.
             EXPECT_NE(LinkFile().find(Ansi(L"Zr Notizblock\t" + Notes + L"\r\n")), std::string::npos) << LinkFile();
             // So is the choice that the search learnt.
             const std::string learnt = ReadFileBytes(SearchHistoryFilePath());
             EXPECT_NE(learnt.find("\tzr not\t"), std::string::npos) << learnt;
             DWORD type = 0, value = 0;
             EXPECT_TRUE(GetDword(OptionsKey, L"AddMenuSelection", type, value));
             EXPECT_EQ(value, 1u);
         }},
    });
    EXPECT_EQ(Runs, 1);
}


TEST_F(Resident, APlainStartHandsOverEvenWithoutTheKeyHook)
{
    Start(RefuseHook);
    EXPECT_FALSE(R->KeyHookInstalled());
    RunScript({
        {"started", Always, [] { EXPECT_TRUE(HandOverToResident()); }},
        {"shown by the hand-over", OpenNow(),
         [] {
             // The menu says that the key does not reach the launcher that stays.
             MainForm->PopupMenu1Popup(MainForm->PopupMenu1);
             EXPECT_TRUE(MainForm->WindowsKey1->Checked());
             EXPECT_EQ(MainForm->WindowsKey1->Caption(), L"Mit Windows-Taste öffnen (Taste zurzeit nicht erreichbar)");
             EXPECT_TRUE(HandOverToResident()) << "a second start while it shows";
             TypeAtOnce({VK_LWIN});
         }},
        {"the Windows key did nothing", After(500),
         [&] {
             EXPECT_TRUE(Open());
             MainForm->CloseLauncher();
         }},
        {"hidden", HiddenAfterRun(1), [] {}},
    });
    EXPECT_EQ(Runs, 1);
}


TEST_F(Resident, ARequestThatCameAfterItsStartGaveUpShowsNothing)
{
    // The start waits half a second while the launcher is busy for three: it runs once by
    // itself, and its request, handled late, must not show a second launcher.
    Start();
    struct Waiter {
        bool Answered = true;
        static DWORD WINAPI Thread(void* data)
        {
            static_cast<Waiter*>(data)->Answered = HandOverToResident(500);
            return 0;
        }
    } waiter;
    UniqueKernelHandle thread;
    RunScript({
        {"started", Always,
         [&] {
             thread.reset(CreateThread(nullptr, 0, Waiter::Thread, &waiter, 0, nullptr));
             // Busy: a save waiting for a lock that another program holds.
             WaitForSingleObject(thread.get(), 3000);
         }},
        {"the start gave up", [&] { return WaitForSingleObject(thread.get(), 0) == WAIT_OBJECT_0; },
         [&] { EXPECT_FALSE(waiter.Answered); }},
        {"a while later", After(500), [&] { EXPECT_FALSE(Showing()) << "the late request showed the launcher"; }},
        {"a start that waits is still answered", Always, [] { EXPECT_TRUE(HandOverToResident()); }},
        {"shown", OpenNow(), [] { MainForm->CloseLauncher(); }},
        {"hidden", HiddenAfterRun(1), [] {}},
    });
}


TEST(ResidentHandOver, NobodyOrAWindowThatDoesNotAnswerMeansAOneShotStart)
{
    ASSERT_EQ(FindResidentLauncher(), nullptr);
    EXPECT_FALSE(HandOverToResident());
    // A window of the resident's class on a thread that does not take its messages (hung).
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    if (!GetClassInfoExW(GetModuleHandleW(nullptr), ResidentWindowClass, &wc)) {
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = ResidentWindowClass;
        ASSERT_NE(RegisterClassExW(&wc), 0);
    }
    struct Hung {
        HANDLE Made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        HANDLE Release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        static DWORD WINAPI Thread(void* data)
        {
            auto self = static_cast<Hung*>(data);
            HWND wnd = CreateWindowExW(0, ResidentWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
            SetEvent(self->Made);
            WaitForSingleObject(self->Release, 10000);
            DestroyWindow(wnd);
            return 0;
        }
    } hung;
    HANDLE thread = CreateThread(nullptr, 0, Hung::Thread, &hung, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(hung.Made, 5000), WAIT_OBJECT_0);
    EXPECT_NE(FindResidentLauncher(), nullptr);
    EXPECT_FALSE(HandOverToResident(300));
    SetEvent(hung.Release);
    WaitForSingleObject(thread, 5000);
    for (HANDLE h : {thread, hung.Made, hung.Release}) CloseHandle(h);
    EXPECT_EQ(FindResidentLauncher(), nullptr);
}


TEST_F(Resident, AKeyWhileACommandOfTheLauncherIsUnderWayLeavesItOpen)
{
    Start();
    RunScript({
        {"started", Always, [&] { R->Toggle(); }},
        {"open", OpenNow(),
         [&] {
             MainForm->SetTag(1);  // a dialog or a drag of the launcher
             R->Toggle();
         }},
        {"a while later", After(300),
         [&] {
             EXPECT_TRUE(Showing());
             MainForm->SetTag(0);
             R->Toggle();
         }},
        {"hidden", HiddenAfterRun(1), [] {}},
    });
}


TEST_F(Resident, TheMenuItemsTurnTheModeOffAndEndTheResidentLauncher)
{
    struct Case {
        const char* Name;
        std::function<void()> Choose;
        bool RunValueKept;
    } cases[] = {
        {"Beenden", [] { MainForm->Quit1->Click(); }, true},
        {"the check item", [] { MainForm->WindowsKey1->Click(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Runs = 0;
        RegSetKeyValueW(HKEY_CURRENT_USER, RunKeyPath, RunValueName, REG_SZ, L"x", 4);
        Start();
        RunScript({{"started", Always, [&] { R->RequestShow(); }},
                   {"open", OpenNow(),
                    [&] {
                        MainForm->PopupMenu1Popup(MainForm->PopupMenu1);
                        EXPECT_TRUE(MainForm->WindowsKey1->Checked());
                        EXPECT_EQ(MainForm->WindowsKey1->Caption(), L"Mit Windows-Taste öffnen");
                        EXPECT_TRUE(MainForm->Quit1->Visible());
                        c.Choose();
                    }}},
                  false);
        // The loop ended by itself, after the run had ended and been written.
        EXPECT_EQ(Runs, 1);
        EXPECT_FALSE(Showing());
        DWORD size = 0;
        EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, RunKeyPath, RunValueName, RRF_RT_REG_SZ, nullptr, nullptr, &size) ==
                      ERROR_SUCCESS,
                  c.RunValueKept);
        R.reset();
        DeleteRunValue();
    }
}


TEST_F(Resident, WithoutAResidentLauncherTheCheckItemTurnsTheModeOn)
{
    MainForm->PopupMenu1Popup(MainForm->PopupMenu1);
    EXPECT_FALSE(MainForm->WindowsKey1->Checked());
    EXPECT_FALSE(MainForm->Quit1->Visible());
    MainForm->WindowsKey1->Click();
    wchar_t value[1024] = {};
    DWORD size = sizeof(value);
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, RunKeyPath, RunValueName, RRF_RT_REG_SZ, nullptr, value, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(value), L"\"" + ProgramFileName() + L"\" /resident");
    ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
    const ShellExecuteCall& start = Recorded().ShellExecutes[0];
    EXPECT_EQ(start.Operation, L"open");
    EXPECT_EQ(start.File, L"\"" + ProgramFileName() + L"\"");
    EXPECT_EQ(start.Parameters, L"/resident");
}

}  // namespace
