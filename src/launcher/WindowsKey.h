#pragma once
// The Windows key and Ctrl+Esc for the resident launcher: a low-level keyboard hook on the
// program's thread. What it does with each key is the filter's (TStartKeyFilter); this class
// carries it out: it swallows, sends the mask key, holds keys while the launcher comes to the
// foreground and hands them on to it, and asks the launcher to open or close with a message.
//
// The hook runs on the user-interface thread: the system waits for it at every key, so
// nothing the launcher does between its runs may keep that thread busy for long.
#include "util/StartKeyFilter.h"

#include <windows.h>

#include <memory>
#include <vector>

class TTimer;

// Installs a low-level keyboard hook (SetWindowsHookExW's shape); the programs use the
// system's, a test one that fails.
using TKeyHookInstaller = HHOOK (*)(HOOKPROC proc, HINSTANCE module);
HHOOK InstallKeyboardHook(HOOKPROC proc, HINSTANCE module);

// The mark in the extra information of the key events that the hook sends itself.
constexpr ULONG_PTR KeyEventMark = 0x4F52424C;

class TWindowsKey {
public:
    // A gesture posts toggleMessage to notify; launcher is the window whose foreground the
    // held keys wait for. One instance at a time: the hook's callback has no argument to find
    // its object by, so it finds the one installed.
    TWindowsKey(HWND notify, UINT toggleMessage, HWND launcher, TKeyHookInstaller install = InstallKeyboardHook);
    ~TWindowsKey();
    TWindowsKey(const TWindowsKey&) = delete;
    TWindowsKey& operator=(const TWindowsKey&) = delete;

    // False when the system refused the hook: the launcher then opens only on a plain start.
    bool Installed() const { return FHook != nullptr; }
    // Sends the keys held since the gesture once the launcher has the foreground, or when it
    // has not got it within HoldLimitMs (to whatever has it then); called when the launcher
    // has shown, and by a timer while keys are held.
    void CheckHeldKeys();

    static constexpr DWORD HoldLimitMs = 1500;

private:
    static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
    // True when the event is swallowed.
    bool OnKey(const KBDLLHOOKSTRUCT& info);
    bool LauncherHasForeground() const;
    void StartHolding();
    void Send(const std::vector<TKeyStroke>& keys);

    static TWindowsKey* Current;  // the installed one, for the callback
    HWND FNotify;
    UINT FToggleMessage;
    HWND FLauncher;
    HHOOK FHook = nullptr;
    TStartKeyFilter FFilter;
    std::unique_ptr<TTimer> FHoldTimer;
    DWORD FHoldStart = 0;
};
