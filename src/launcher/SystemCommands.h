#pragma once
// The commands of the launcher that reach outside the program tree: starting the Control
// Panel, the Windows version box and the run dialog, and logging off, restarting or shutting
// down. Every start and the exit go through the side-effect table.
#include <windows.h>
#include <cstdint>
#include <string>

// Opens the path through the shell as every launch of the launcher does: "open" on the path in
// double quotes (so blanks and commas stay one file name), no parameters, no working
// directory, SW_SHOW. The start is made whatever comes of it; what the shell answered is given
// back, as the system's error number (0 when it started), for the caller to record the start
// or not.
DWORD OpenQuoted(HWND owner, const std::wstring& path);

// The tools of the side buttons: the file handed to the shell and its parameters (null for
// none).
struct ToolStart {
    std::wstring File;
    const wchar_t* Parameters;
};
// The control panel: rundll32.exe of the system folder with "Shell32,Control_RunDLL"; the
// version box: the system's own winver.exe. Both by their full paths in double quotes, never
// found through the search path (which holds the current folder).
ToolStart ControlPanelTool();
ToolStart VersionInfoTool();
// run.exe from the folder of the program file, the whole path in double quotes so that a
// folder with blanks stays one file name; exactly one backslash before "run.exe", also for a
// program at a drive root.
ToolStart RunDialogTool(const std::wstring& programFile);

// Opens the tool through the shell ("open", no working directory, SW_SHOW). The result is not
// examined: a tool that fails to start shows nothing.
void StartTool(HWND owner, const ToolStart& tool);

// Logs off, restarts or shuts down (EWX_LOGOFF 0, EWX_REBOOT 2, EWX_SHUTDOWN 1; never a force
// flag), after enabling the shutdown privilege of the own process on the NT family. True when
// the system accepted the request; false when it refused, or when the version query or the
// opening of the process token failed (then nothing is asked of the system).
bool ExitSystem(std::uint16_t Flags);
