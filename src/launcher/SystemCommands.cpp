#include "launcher/SystemCommands.h"

#include "util/ShellUtils.h"
#include "util/StartFailure.h"
#include "win/Handles.h"
#include "win/SideEffects.h"

DWORD OpenQuoted(HWND owner, const std::wstring& path)
{
    std::wstring quoted = L"\"" + path + L"\"";
    HINSTANCE result = SideEffects().ShellExecuteFn(owner, L"open", quoted.c_str(), nullptr, nullptr, SW_SHOW);
    return ErrorOfShellExecute(reinterpret_cast<INT_PTR>(result));
}

namespace {
// A program of the system folder by its full path in double quotes: a program of that name in
// the current folder or on the search path is never the one started.
std::wstring SystemProgram(const wchar_t* name)
{
    wchar_t folder[MAX_PATH] = {};
    UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    std::wstring path = n > 0 && n < MAX_PATH ? std::wstring(folder, n) : std::wstring();
    return L"\"" + AddBackslash(path) + name + L"\"";
}
}  // namespace

ToolStart ControlPanelTool() { return ToolStart{SystemProgram(L"rundll32.exe"), L"Shell32,Control_RunDLL"}; }

ToolStart VersionInfoTool() { return ToolStart{SystemProgram(L"winver.exe"), nullptr}; }

ToolStart RunDialogTool(const std::wstring& programFile)
{
    size_t slash = programFile.find_last_of(L'\\');
    std::wstring folder = slash == std::wstring::npos ? std::wstring() : programFile.substr(0, slash + 1);
    return ToolStart{L"\"" + AddBackslash(folder) + L"run.exe\"", nullptr};
}

void StartTool(HWND owner, const ToolStart& tool)
{
    SideEffects().ShellExecuteFn(owner, L"open", tool.File.c_str(), tool.Parameters, nullptr, SW_SHOW);
}

namespace {
// Asks for the right to shut the machine down; whether the system granted it shows only in
// the answer to the exit request. False when the process token cannot be opened.
bool EnableShutdownPrivilege()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token)) return false;
    UniqueKernelHandle owned(token);
    TOKEN_PRIVILEGES privileges{};
    LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid);
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    DWORD returned = 0;
    AdjustTokenPrivileges(owned.get(), FALSE, &privileges, 0, nullptr, &returned);
    return true;
}
}  // namespace

bool ExitSystem(std::uint16_t Flags)
{
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    if (!GetVersionExW(&version)) return false;
    if (version.dwPlatformId == VER_PLATFORM_WIN32_NT && !EnableShutdownPrivilege()) return false;
    return SideEffects().ExitWindowsFn(Flags, 0) != FALSE;
}
