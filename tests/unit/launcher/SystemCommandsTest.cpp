// The tool starts and the exit request of the launcher, seen through the side-effect table.
#include "launcher/SystemCommands.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orbtest;

namespace {

// The expected text is the program's folder plus run.exe, with quotes around the whole so that
// spaces and commas stay inside one file name. The drive root is the edge case: the folder of
// C:\orbelle.exe already ends in a backslash, and a second one would give C:\\run.exe.
TEST(RunDialogTool, IsRunExeBesideTheProgramQuotedWithOneBackslash)
{
    struct Case {
        const wchar_t* Program;
        const wchar_t* File;
    } cases[] = {
        {L"C:\\Program Files\\Orbelle\\orbelle.exe", L"\"C:\\Program Files\\Orbelle\\run.exe\""},
        {L"C:\\orbelle.exe", L"\"C:\\run.exe\""},
        {L"D:\\Werkzeuge, alt\\Start men\u00FC\\orbelle.exe", L"\"D:\\Werkzeuge, alt\\Start men\u00FC\\run.exe\""},
        {L"\\\\server\\tools\\orbelle.exe", L"\"\\\\server\\tools\\run.exe\""},
    };
    for (const Case& c : cases) {
        ToolStart tool = RunDialogTool(c.Program);
        EXPECT_EQ(tool.File, c.File);
        // Null, not an empty string, stands for "no parameters"; the StartTool test below relies
        // on the same distinction.
        EXPECT_EQ(tool.Parameters, nullptr);
    }
}

// The system folder as the system names it, with a trailing backslash.
std::wstring SystemFolder()
{
    wchar_t folder[MAX_PATH] = {};
    // On success the returned length leaves out the terminating null, so it can serve directly as
    // the string's length.
    UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder, n) + L"\\";
}

TEST(SystemTools, AreTheSystemFoldersOwnProgramsByTheirFullPaths)
{
    // Never a bare name, which the shell would look for in the current folder first.
    const struct {
        ToolStart Tool;
        const wchar_t* Program;
    } cases[] = {{ControlPanelTool(), L"rundll32.exe"}, {VersionInfoTool(), L"winver.exe"}};
    for (const auto& c : cases) {
        // Kept without quotes because the file lookup below takes a plain path; the quotes belong
        // only to the text handed to the shell.
        const std::wstring path = SystemFolder() + c.Program;
        EXPECT_EQ(c.Tool.File, L"\"" + path + L"\"");
        EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << "no such program";
    }
}

TEST(StartTool, OpensTheFileWithItsParametersAndNothingElse)
{
    Recorded().Reset();
    // An invented handle is enough, since it is only recorded and compared and no window is ever
    // used through it.
    HWND owner = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
    const std::wstring system = SystemFolder();
    struct Case {
        ToolStart Tool;
        std::wstring File;
        const wchar_t* Parameters;  // null for none
    } cases[] = {
        {ControlPanelTool(), L"\"" + system + L"rundll32.exe\"", L"Shell32,Control_RunDLL"},
        // The version box is a program of its own: no entry point of a library to call.
        {VersionInfoTool(), L"\"" + system + L"winver.exe\"", nullptr},
        {RunDialogTool(L"C:\\Orbelle\\orbelle.exe"), L"\"C:\\Orbelle\\run.exe\"", nullptr},
    };
    for (const Case& c : cases) StartTool(owner, c.Tool);
    // Stops the test on a wrong count, because the loop below indexes the records by position and
    // pairs each with the case of the same index.
    ASSERT_EQ(Recorded().ShellExecutes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const ShellExecuteCall& call = Recorded().ShellExecutes[i];
        EXPECT_EQ(call.Owner, owner);
        EXPECT_EQ(call.Operation, L"open");
        EXPECT_EQ(call.File, cases[i].File);
        // Null is checked through its own flag, and the text is compared only where a case has
        // one.
        EXPECT_EQ(call.ParametersNull, cases[i].Parameters == nullptr);
        if (cases[i].Parameters) {
            EXPECT_EQ(call.Parameters, cases[i].Parameters);
        }
        EXPECT_TRUE(call.DirectoryNull);
        EXPECT_EQ(call.ShowCmd, SW_SHOW);
    }
}

// Whether the process token has the shutdown privilege enabled now.
bool ShutdownPrivilegeEnabled()
{
    HANDLE token = nullptr;
    // Query access is what PrivilegeCheck needs. A token that cannot be opened counts as "not
    // enabled".
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    LUID luid{};
    LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &luid);
    PRIVILEGE_SET set{};
    set.PrivilegeCount = 1;
    set.Control = PRIVILEGE_SET_ALL_NECESSARY;
    set.Privilege[0].Luid = luid;
    BOOL held = FALSE;
    // This tests for enabled, not merely present: a privilege the token holds in the disabled
    // state gives FALSE.
    PrivilegeCheck(token, &set, &held);
    CloseHandle(token);
    return held != FALSE;
}

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this helper, so the
// caller has to check the resulting state itself.
void SetShutdownPrivilege(bool enabled)
{
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token));
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid);
    // Zero disables the privilege without removing it from the token, so it can be enabled again
    // later.
    privileges.Privileges[0].Attributes = enabled ? SE_PRIVILEGE_ENABLED : 0;
    AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    CloseHandle(token);
}

TEST(ExitSystem, EnablesTheShutdownPrivilegeAndPassesTheFlagsWithReasonZero)
{
    // Starting from disabled makes the later check meaningful: if the privilege is on during the
    // first call, ExitSystem turned it on.
    SetShutdownPrivilege(false);
    ASSERT_FALSE(ShutdownPrivilegeEnabled());
    Recorded().Reset();
    std::vector<bool> privilegeAtCall;
    BOOL answer = TRUE;
    SideEffects().ExitWindowsFn = [&](UINT flags, DWORD reason) {
        privilegeAtCall.push_back(ShutdownPrivilegeEnabled());
        Recorded().ExitWindows.push_back(ExitWindowsCall{flags, reason});
        return answer;
    };
    EXPECT_TRUE(ExitSystem(EWX_REBOOT));
    answer = FALSE;  // the system refuses (another program would not end)
    EXPECT_FALSE(ExitSystem(EWX_SHUTDOWN));
    // The flags are widened, not cut or signed.
    answer = TRUE;
    // With all 16 low bits set, sign extension from 16 bits would show up as 0xFFFFFFFF and a cut
    // to 8 bits as 0xFF.
    EXPECT_TRUE(ExitSystem(0xFFFF));
    ASSERT_EQ(Recorded().ExitWindows.size(), 3u);
    EXPECT_EQ(Recorded().ExitWindows[0].Flags, static_cast<UINT>(EWX_REBOOT));
    EXPECT_EQ(Recorded().ExitWindows[1].Flags, static_cast<UINT>(EWX_SHUTDOWN));
    EXPECT_EQ(Recorded().ExitWindows[2].Flags, 0xFFFFu);
    for (const ExitWindowsCall& call : Recorded().ExitWindows) EXPECT_EQ(call.Reason, 0u);
    EXPECT_EQ(privilegeAtCall, (std::vector<bool>{true, true, true}));
    Recorded().Reset();
}

}  // namespace
