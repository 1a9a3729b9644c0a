// The Windows key's hook on its thread, with keys through the system's input: what it lets
// through when the system refuses what it sends, that it never waits for the launcher's thread,
// that lost events stop holding keys, and that a hook the system dropped comes back.
#include "KeyObserver.h"
#include "launcher/WindowsKey.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orbtest;

namespace {

constexpr UINT ToggleMessage = WM_APP + 7;

// The window that the hook asks to open the launcher: counts the requests.
struct Requests {
    static inline int Count = 0;
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == ToggleMessage) ++Count;
        return DefWindowProcW(wnd, msg, wParam, lParam);
    }
    static HWND Make()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = L"WindowsKeyTestRequests";
        RegisterClassW(&wc);
        Count = 0;
        return CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
};

UINT WINAPI SendNothing(UINT, LPINPUT, int) { return 0; }
// Says that everything went, and sends nothing: events that never come back.
UINT WINAPI SendIntoTheVoid(UINT count, LPINPUT, int) { return count; }

void Type(WORD key)
{
    INPUT inputs[] = {KeyEvent(key, false), KeyEvent(key, true)};
    SendInput(2, inputs, sizeof(INPUT));
}

std::wstring TextOf(HWND wnd)
{
    wchar_t buffer[64] = {};
    GetWindowTextW(wnd, buffer, 64);
    return buffer;
}

// An edit window that has the keyboard.
struct FocusedEdit {
    UniqueWindow Edit{CreateWindowExW(0, L"EDIT", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 30, nullptr, nullptr, nullptr,
                                      nullptr)};
    FocusedEdit()
    {
        SetForegroundWindow(Edit.get());
        SetFocus(Edit.get());
    }
    std::wstring Text() const { return TextOf(Edit.get()); }
};

struct WindowsKeyTest : ::testing::Test {
    UniqueWindow Notify{Requests::Make()};
    UniqueWindow Hidden{CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)};
    void TearDown() override { PumpFor(50); }
};

TEST_F(WindowsKeyTest, WhatTheSystemRefusesToTakeFromTheHookGoesThroughAsTyped)
{
    FocusedEdit edit;
    ASSERT_EQ(GetFocus(), edit.Edit.get());
    Observer observer;
    {
        // As it should be: the lone key's release is swallowed and sent again after the mask.
        TWindowsKey keys(Notify.get(), ToggleMessage, Hidden.get());
        ASSERT_TRUE(keys.Installed());
        SendKeys({VK_LWIN});
        EXPECT_TRUE(PumpUntil([] { return Observer::Saw(VK_LWIN, true, true); }, 5000));
        EXPECT_FALSE(Observer::Saw(VK_LWIN, true, false)) << "the release went through as well";
        EXPECT_TRUE(PumpUntil([] { return Requests::Count == 1; }, 5000));
    }
    Observer::Seen.clear();
    Requests::Count = 0;
    TKeyHookSystem refusing = SystemKeyHook();
    refusing.Send = SendNothing;
    {
        // The mask is refused: the release itself reaches the system, the launcher still opens.
        TWindowsKey keys(Notify.get(), ToggleMessage, Hidden.get(), refusing);
        SendKeys({VK_LWIN});
        EXPECT_TRUE(PumpUntil([] { return Observer::Saw(VK_LWIN, true, false); }, 5000))
            << "the Windows key was left down";
        EXPECT_TRUE(PumpUntil([] { return Requests::Count == 1; }, 5000));
    }
    Observer::Seen.clear();
    {
        // A key for the launcher that has the foreground: handed on, and when that is refused
        // it takes its own way.
        TWindowsKey keys(Notify.get(), ToggleMessage, edit.Edit.get(), refusing);
        SetWindowTextW(edit.Edit.get(), L"");
        SendKeys({'Q'});
        EXPECT_TRUE(PumpUntil([] { return Observer::Saw('Q', false, false) && Observer::Saw('Q', true, false); }, 5000));
        EXPECT_TRUE(PumpUntil([&] { return edit.Text() == L"q"; }, 5000)) << "the key was lost";
    }
}

TEST_F(WindowsKeyTest, KeysPassAgainOnceEventsThatTheHookSentAndNeverCameBackAreGivenUp)
{
    FocusedEdit edit;
    TKeyHookSystem lossy = SystemKeyHook();
    lossy.Send = SendIntoTheVoid;
    TWindowsKey keys(Notify.get(), ToggleMessage, Hidden.get(), lossy);
    // The mask and the release are "sent" and never come back; so are the keys held for the
    // launcher that never comes.
    SendKeys({VK_LWIN});
    SendKeys({'A'});
    // Typing goes on as a user would, until a key reaches the window again.
    const bool arrived = PumpUntil(
        [&] {
            if (!edit.Text().empty()) return true;
            Type('B');
            PumpFor(100);
            return !edit.Text().empty();
        },
        20000);
    EXPECT_TRUE(arrived) << "every later key stays held behind the lost events";

}

TEST_F(WindowsKeyTest, AKeyForAnotherThreadsWindowDoesNotWaitForTheLaunchersBusyThread)
{
    // A window of another thread has the keyboard, and that thread types; the thread that made
    // the hook (the launcher's) takes no message meanwhile for up to 3 s, the time of a save
    // with a held lock.
    struct Other {
        UniqueKernelHandle Ready{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
        UniqueKernelHandle Go{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
        UniqueKernelHandle Arrived{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
        UniqueKernelHandle Stop{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
        static DWORD WINAPI Thread(void* data)
        {
            auto self = static_cast<Other*>(data);
            FocusedEdit edit;
            SetEvent(self->Ready.get());
            WaitForSingleObject(self->Go.get(), 10000);
            Type('K');
            HANDLE stop = self->Stop.get();
            while (MsgWaitForMultipleObjects(1, &stop, FALSE, 10000, QS_ALLINPUT) != WAIT_OBJECT_0) {
                MSG msg;
                while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                    TranslateMessage(&msg);
                    DispatchMessageW(&msg);
                }
                if (edit.Text() == L"k") SetEvent(self->Arrived.get());
            }
            return 0;
        }
    } other;
    TWindowsKey keys(Notify.get(), ToggleMessage, Hidden.get());
    ASSERT_TRUE(keys.Installed());
    UniqueKernelHandle thread(CreateThread(nullptr, 0, Other::Thread, &other, 0, nullptr));
    ASSERT_EQ(WaitForSingleObject(other.Ready.get(), 10000), WAIT_OBJECT_0);
    SetEvent(other.Go.get());
    EXPECT_EQ(WaitForSingleObject(other.Arrived.get(), 3000), WAIT_OBJECT_0)
        << "the key waited for the launcher's thread";
    SetEvent(other.Stop.get());
    WaitForSingleObject(thread.get(), 10000);
}

// Installs the system's hook and keeps its handle, for the test to take it away.
struct HookRecorder {
    static inline std::vector<HHOOK> Hooks;
    static HHOOK Install(HOOKPROC proc, HINSTANCE module)
    {
        HHOOK hook = InstallKeyboardHook(proc, module);
        if (hook) Hooks.push_back(hook);
        return hook;
    }
    static inline DWORD LastInput = 0;
    static DWORD ReadLastInput() { return LastInput; }
};

TEST_F(WindowsKeyTest, AHookThatTheSystemDroppedIsInstalledAgainWhenInputWentPastIt)
{
    FocusedEdit edit;
    HookRecorder::Hooks.clear();
    HookRecorder::LastInput = GetTickCount();
    TKeyHookSystem system = SystemKeyHook();
    system.Install = HookRecorder::Install;
    system.LastInput = HookRecorder::ReadLastInput;
    TWindowsKey keys(Notify.get(), ToggleMessage, Hidden.get(), system);
    ASSERT_EQ(keys.Installs(), 1u);
    ASSERT_EQ(HookRecorder::Hooks.size(), 1u);
    // The system drops the hook (its time-out), and the user types on: the system sees input
    // that the hook does not.
    ASSERT_TRUE(UnhookWindowsHookEx(HookRecorder::Hooks[0]));
    PumpFor(50);
    HookRecorder::LastInput = GetTickCount();
    EXPECT_TRUE(PumpUntil([&] { return keys.Installs() == 2; }, 20000)) << "the hook was not installed again";
    EXPECT_TRUE(keys.Installed());
    SendKeys({VK_LWIN});
    EXPECT_TRUE(PumpUntil([] { return Requests::Count == 1; }, 5000)) << "the new hook does not take the key";
    // Nothing more happens while nothing goes past it: the key just typed was seen.
    PumpFor(static_cast<int>(TWindowsKey::CheckIntervalMs) + 500);
    EXPECT_EQ(keys.Installs(), 2u);
}

TEST_F(WindowsKeyTest, KeysHeldForALauncherThatNeverComesGoWhereTheForegroundIsAfterAWhile)
{
    // A window of the test has the keyboard; the launcher (a window that nobody shows) never
    // comes, and nobody answers the request to open it.
    UniqueWindow edit(CreateWindowExW(0, L"EDIT", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 30, nullptr, nullptr,
                                      nullptr, nullptr));
    UniqueWindow launcher(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
    UniqueWindow notify(Requests::Make());
    SetForegroundWindow(edit.get());
    SetFocus(edit.get());
    ASSERT_EQ(GetFocus(), edit.get());
    TWindowsKey keys(notify.get(), ToggleMessage, launcher.get());
    ASSERT_TRUE(keys.Installed());
    auto text = [&edit] {
        wchar_t buffer[32] = {};
        GetWindowTextW(edit.get(), buffer, 32);
        return std::wstring(buffer);
    };
    INPUT typed[] = {KeyEvent(VK_LWIN, false), KeyEvent(VK_LWIN, true), KeyEvent('A', false), KeyEvent('A', true)};
    SendInput(4, typed, sizeof(INPUT));
    PumpFor(100);
    EXPECT_EQ(text(), L"") << "the key went its way at once instead of waiting for the launcher";
    EXPECT_TRUE(PumpUntil([&] { return text() == L"a"; }, 5000)) << "the held key never came";
    EXPECT_EQ(Requests::Count, 1) << "the launcher was not asked to open, or more than once";
}

}  // namespace
