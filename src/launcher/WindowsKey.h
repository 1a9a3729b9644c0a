#pragma once
// The Windows key and Ctrl+Esc for the resident launcher: a low-level keyboard hook. What it
// does with each key is the filter's (TStartKeyFilter); this class carries it out: it swallows,
// sends the mask key, holds keys while the launcher comes to the foreground and hands them on
// to it, and asks the launcher to open or close with a posted message.
//
// The system waits for a low-level hook at every key of every program, and removes one that
// keeps it waiting too long. So the hook lives on a thread of its own that does nothing but
// judge and send keys and post to the launcher's thread: whatever the launcher is doing
// (writing a file another program holds, reading a slow folder, the shell starting a program),
// typing elsewhere goes on at once. The filter and the hook's state belong to that thread; the
// launcher's thread reaches them only through posted thread messages.
//
// A hook can also disappear without a word (the system's time-out, a desktop switch): when the
// system saw keyboard input that the hook did not, the hook is installed again.
#include "util/StartKeyFilter.h"
#include "win/Handles.h"

#include <windows.h>

#include <atomic>

// Installs a low-level keyboard hook (SetWindowsHookExW's shape); the programs use the
// system's, a test one that fails or records.
using TKeyHookInstaller = HHOOK (*)(HOOKPROC proc, HINSTANCE module);
HHOOK InstallKeyboardHook(HOOKPROC proc, HINSTANCE module);

// What the hook asks of the system, in one table so that a test can stand in for a part.
struct TKeyHookSystem {
    TKeyHookInstaller Install = InstallKeyboardHook;
    // SendInput's shape: the number of events that went into the input stream.
    UINT(WINAPI* Send)(UINT count, LPINPUT inputs, int size) = SendInput;
    // Whether a key is down on the keyboard (GetAsyncKeyState).
    bool (*KeyDown)(std::uint32_t vk) = nullptr;
    // When the system last saw input of the user (GetLastInputInfo), in GetTickCount's time.
    DWORD (*LastInput)() = nullptr;
};
// The system's own functions for each entry.
TKeyHookSystem SystemKeyHook();

// The mark in the extra information of the key events that the hook sends itself: the high
// word; the low word is the event's number (TStartKeyFilter::NumberEvents).
constexpr ULONG_PTR KeyEventMark = 0x4F520000;
constexpr ULONG_PTR KeyEventMarkMask = 0xFFFF0000;

class TWindowsKey {
public:
    // A gesture posts toggleMessage to notify; launcher is the window whose foreground the
    // held keys wait for. hookChanged, when not 0, is posted to notify whenever the hook comes
    // or goes. One instance at a time: the hook's callback has no argument to find its object
    // by, so it finds the one installed.
    TWindowsKey(HWND notify, UINT toggleMessage, HWND launcher, const TKeyHookSystem& system = SystemKeyHook(),
                UINT hookChanged = 0);
    ~TWindowsKey();
    TWindowsKey(const TWindowsKey&) = delete;
    TWindowsKey& operator=(const TWindowsKey&) = delete;

    // False while the system refuses the hook: the launcher then opens only on a plain start.
    // Known when the constructor returns.
    bool Installed() const { return FInstalled.load(); }
    // How often a hook was installed (the first time and again after one was lost).
    unsigned Installs() const { return FInstalls.load(); }
    // The launcher has shown: keys held since the gesture are sent to it once it has the
    // foreground (or after HoldLimitMs to whatever has it then).
    void CheckHeldKeys() { Post(CheckHeldMessage); }
    // The session was locked, unlocked or switched: what the filter believed of the keyboard
    // is forgotten.
    void ResetKeys() { Post(ResetMessage); }

    static constexpr DWORD HoldLimitMs = 1500;
    // How often the hook's presence is checked.
    static constexpr DWORD CheckIntervalMs = 2000;

private:
    static constexpr UINT CheckHeldMessage = WM_APP + 1;
    static constexpr UINT ResetMessage = WM_APP + 2;

    static DWORD WINAPI ThreadMain(void* self);
    // Two callbacks for one hook: while a new hook is installed over a lost one that may still
    // be in the chain, the old one passes what it gets on without judging it a second time.
    template <int Generation>
    static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
    void Post(UINT message);

    // On the hook's thread.
    void Loop();
    bool Install();
    void CheckHookAlive();
    void OnThreadMessage(const MSG& msg);
    // True when the event is swallowed.
    bool OnKey(const KBDLLHOOKSTRUCT& info);
    bool LauncherHasForeground() const;
    void StartHolding();
    void ReleaseHeldKeysWhenDue();
    // Sends what the filter has due; true when the last event of it went into the input stream.
    bool SendDue();
    // Sends the keys, marked (and, with track, told to the filter); the number that went into
    // the input stream.
    std::size_t Send(const std::vector<TKeyStroke>& keys, bool track);

    static std::atomic<TWindowsKey*> Current;  // the installed one, for the callback
    HWND FNotify;
    UINT FToggleMessage;
    UINT FHookChanged;
    HWND FLauncher;
    TKeyHookSystem FSystem;
    UniqueKernelHandle FReady;  // set once the thread has tried its first hook
    UniqueKernelHandle FThread;
    DWORD FThreadId = 0;
    std::atomic<bool> FInstalled{false};
    std::atomic<unsigned> FInstalls{0};

    // The hook's thread's own.
    TStartKeyFilter FFilter;
    HHOOK FHook = nullptr;
    int FGeneration = 0;       // which callback the installed hook calls
    DWORD FHoldStart = 0;
    DWORD FLastKeyTime = 0;    // the time of the last event the hook saw
    DWORD FLastCheck = 0;
    DWORD FInputChecked = 0;   // the system's last input time at the last check
    POINT FCursorChecked{};
};
