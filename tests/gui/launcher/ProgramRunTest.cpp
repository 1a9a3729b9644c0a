// The built orbelle.exe started as its own process in the test prefix, as a user would start it.
#include "LauncherTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace launchertest;

namespace {

std::wstring ProgramPath()
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    path.erase(path.find_last_of(L'\\'));            // ...\tests
    path.erase(path.find_last_of(L'\\') + 1);        // ...\ (the build folder)
    return path + L"bin\\orbelle.exe";
}

struct WindowSearch {
    DWORD ProcessId;
    HWND Found = nullptr;
    static BOOL CALLBACK Visit(HWND wnd, LPARAM data)
    {
        auto self = reinterpret_cast<WindowSearch*>(data);
        DWORD pid = 0;
        GetWindowThreadProcessId(wnd, &pid);
        wchar_t cls[64] = {};
        GetClassNameW(wnd, cls, 64);
        if (pid == self->ProcessId && std::wstring(cls) == L"TMainForm" && IsWindowVisible(wnd)) {
            self->Found = wnd;
            return FALSE;
        }
        return TRUE;
    }
};

// Starts the program, waits for its launcher window, lets the check look at it, closes it
// with a close message and waits for the process to end; returns the exit code.
DWORD RunProgram(const std::function<void(HWND launcher)>& check)
{
    std::wstring path = ProgramPath();
    std::wstring commandLine = L"\"" + path + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    EXPECT_TRUE(CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                               &pi))
        << "cannot start " << std::string(path.begin(), path.end());
    if (!pi.hProcess) return 999;
    WindowSearch search{pi.dwProcessId};
    for (int i = 0; i < 400 && !search.Found; ++i) {
        EnumWindows(WindowSearch::Visit, reinterpret_cast<LPARAM>(&search));
        if (!search.Found) Sleep(50);
    }
    EXPECT_NE(search.Found, nullptr) << "no launcher window";
    if (search.Found) {
        check(search.Found);
        PostMessageW(search.Found, WM_CLOSE, 0, 0);
    }
    DWORD exitCode = 998;
    if (WaitForSingleObject(pi.hProcess, 20000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &exitCode);
    else TerminateProcess(pi.hProcess, 997);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // The activation that the ended program gives back arrives as messages of this process;
    // they must not reach the next test's windows.
    orbtest::PumpFor(300);
    return exitCode;
}

struct ProgramRun : ::testing::Test {
    void SetUp() override { DeleteProgramKey(); }
    void TearDown() override { DeleteProgramKey(); }
};

TEST_F(ProgramRun, FirstRunWritesTheDefaultsAndHasNoTaskbarButton)
{
    bool toolOwner = false;
    wchar_t caption[64] = {};
    DWORD code = RunProgram([&](HWND launcher) {
        HWND owner = GetWindow(launcher, GW_OWNER);
        toolOwner = owner && (GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        GetWindowTextW(launcher, caption, 64);
    });
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(toolOwner);
    EXPECT_STREQ(caption, L"Orbelle");
    DWORD type, value;
    ASSERT_TRUE(GetDword(OptionsKey, L"ShellStartMenuFolderIndex", type, value));
    EXPECT_EQ(value, 1u);
    ASSERT_TRUE(GetDword(OptionsKey, L"ShellStartMenuFolderSize", type, value));
    EXPECT_EQ(value, 8u);
    ASSERT_TRUE(GetDword(OptionsKey, L"AddMenuSelection", type, value));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, 0u);
}

TEST_F(ProgramRun, ClampedAndDamagedOptionsAreWrittenBackRepaired)
{
    SetDword(OptionsKey, L"ShellStartMenuFolderSize", 11);
    SetDword(OptionsKey, L"ShellStartMenuFolderIndex", static_cast<DWORD>(-3));
    SetText(OptionsKey, L"AddMenuSelection", L"ja");
    EXPECT_EQ(RunProgram([](HWND) {}), 0u);
    DWORD type, value;
    ASSERT_TRUE(GetDword(OptionsKey, L"ShellStartMenuFolderSize", type, value));
    EXPECT_EQ(value, 10u);
    ASSERT_TRUE(GetDword(OptionsKey, L"ShellStartMenuFolderIndex", type, value));
    EXPECT_EQ(value, 0u);
    ASSERT_TRUE(GetDword(OptionsKey, L"AddMenuSelection", type, value));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, 0u);
}

}  // namespace
