#include "launcher/ResidentMode.h"

#include "launcher/SystemCommands.h"
#include "win/Application.h"
#include "win/Registry.h"

const wchar_t* const ResidentWindowClass = L"OrbelleResident";
const wchar_t* const RunKeyPath = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t* const RunValueName = L"Orbelle";
const wchar_t* const ResidentKeyHookProperty = L"Corvalin.Orbelle.KeyHook";

UINT ResidentShowMessage()
{
    static const UINT message = RegisterWindowMessageW(L"Corvalin.Orbelle.Show");
    return message;
}

UINT ResidentQuitMessage()
{
    static const UINT message = RegisterWindowMessageW(L"Corvalin.Orbelle.Quit");
    return message;
}

HWND FindResidentLauncher() { return FindWindowW(ResidentWindowClass, nullptr); }

bool ResidentLauncherRuns() { return FindResidentLauncher() != nullptr; }

bool ResidentKeyWorks()
{
    HWND resident = FindResidentLauncher();
    return resident && GetPropW(resident, ResidentKeyHookProperty);
}

bool InResidentLauncher()
{
    HWND resident = FindResidentLauncher();
    DWORD process = 0;
    return resident && GetWindowThreadProcessId(resident, &process) && process == GetCurrentProcessId();
}

bool HandOverToResident(DWORD timeoutMs)
{
    HWND resident = FindResidentLauncher();
    if (!resident) return false;
    // The system lets the process that the user just started take the foreground; the
    // resident one gets that right from it, before it is asked to show.
    DWORD process = 0;
    if (GetWindowThreadProcessId(resident, &process)) AllowSetForegroundWindow(process);
    // The request carries its time and its limit: one that comes after this start gave up
    // must not show a second launcher beside the one this start shows.
    DWORD_PTR answer = 0;
    const WPARAM stamp = GetTickCount() + timeoutMs;
    if (!SendMessageTimeoutW(resident, ResidentShowMessage(), stamp, 0, SMTO_ABORTIFHUNG, timeoutMs, &answer))
        return false;
    return answer == static_cast<DWORD_PTR>(ResidentShowAnswer);
}

bool HandOverRequestCurrent(DWORD until)
{
    // A request without a limit (an older start of the program) is always taken.
    return until == 0 || static_cast<LONG>(until - GetTickCount()) > 0;
}

std::wstring ResidentCommand(const std::wstring& program) { return L"\"" + program + L"\" /resident"; }

void TurnResidentModeOn(HWND owner)
{
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (registry.OpenKey(RunKeyPath, true)) registry.WriteString(RunValueName, ResidentCommand(ProgramFileName()));
    const std::wstring program = L"\"" + ProgramFileName() + L"\"";
    StartTool(owner, ToolStart{program, L"/resident"});
}

void TurnResidentModeOff()
{
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (registry.OpenKey(RunKeyPath, false) && registry.ValueExists(RunValueName)) registry.DeleteValue(RunValueName);
    EndResidentLauncher();
}

void EndResidentLauncher()
{
    if (HWND resident = FindResidentLauncher()) PostMessageW(resident, ResidentQuitMessage(), 0, 0);
}
