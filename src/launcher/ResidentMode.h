#pragma once
// The resident mode seen from outside the resident launcher: how a start of the program finds
// the one that runs for the logged-on user and talks to it, and how the user turns the mode on and off
// (the launcher's menu). The resident launcher itself is TResident.
#include <windows.h>

#include <string>

// The class of the resident launcher's hidden window: one per logged-on user (a desktop of its
// own), found by its class.
extern const wchar_t* const ResidentWindowClass;
// Messages that the window answers (registered, so that they mean the same in every process):
// show the launcher (answered with ResidentShowAnswer), and end after the current run.
UINT ResidentShowMessage();
UINT ResidentQuitMessage();
constexpr LRESULT ResidentShowAnswer = 0x4F52;

// The property of that window that is there while the Windows key reaches the launcher (its
// keyboard hook is installed).
extern const wchar_t* const ResidentKeyHookProperty;

// The resident launcher's window on this desktop; null when none runs.
HWND FindResidentLauncher();
// Whether the Windows key opens the resident launcher now (one runs and has its hook).
bool ResidentKeyWorks();
// Whether a resident launcher runs for this user, and whether this process is it.
bool ResidentLauncherRuns();
bool InResidentLauncher();

// A plain start hands over: asks the resident launcher to show and lets it take the
// foreground. A resident launcher that is busy (writing a file that another program holds,
// reading a slow folder) is waited for; false when none runs, when it hangs (takes no messages
// for a while, as the system judges) or when it has not answered within timeoutMs: the caller
// then runs as a one-shot launcher, and the request, should it arrive later, shows nothing.
constexpr DWORD HandOverWaitMs = 15000;
bool HandOverToResident(DWORD timeoutMs = HandOverWaitMs);
// In the resident launcher: whether the start that sent a request is still waiting for it (the
// request's wParam is the GetTickCount time until which it waits).
bool HandOverRequestCurrent(DWORD until);

// Where the system starts programs at logon for the current user, and the value of ours.
extern const wchar_t* const RunKeyPath;   // Software\Microsoft\Windows\CurrentVersion\Run
extern const wchar_t* const RunValueName;  // "Orbelle"
// The command of the value: the program's path in double quotes, then " /resident".
std::wstring ResidentCommand(const std::wstring& program);

// Turning the mode on: the Run value written, and a resident launcher started (through the
// side-effect table), the launcher's window as its owner.
void TurnResidentModeOn(HWND owner);
// Turning it off: the Run value removed, and the resident launcher asked to end.
void TurnResidentModeOff();
// Asks the resident launcher to end; it ends once its window has hidden and its run is written.
void EndResidentLauncher();
