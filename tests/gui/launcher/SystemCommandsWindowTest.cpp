// The system commands of the launcher window: the three tool buttons end the launcher and start
// their tool; the three exit items ask the system to log off, restart or shut down.
#include "LauncherTestSupport.h"
#include "controls/GraphicButton.h"
#include "launcher/Globals.h"
#include "launcher/MainForm.h"
#include "launcher/QuickLinks.h"
#include "launcher/Startup.h"
#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/Menus.h"

#include <gtest/gtest.h>

#include <string>

using namespace launchertest;
using namespace orbtest;

namespace {

struct SystemCommands : ::testing::Test {
    ScratchFolder Scratch;

    void SetUp() override { Start(); }
    // Phase A of a program start, with the data in the scratch folder.
    void Start()
    {
        ResetProgramState();
        Recorded().Reset();
        DataFolder = Scratch.Path();
        CreateSystemImageList();
        LoadLinkList();
        MainForm = new TMainForm(nullptr);
    }
    void TearDown() override
    {
        if (MainForm) ExitSequence();
        ResetProgramState();
        Recorded().Reset();
    }
    TModalResult RunModal(std::function<void()> action)
    {
        return launchertest::RunLauncherModal(std::move(action), TimedOut, 8000);
    }
    bool StillRunning() const { return launchertest::LauncherStillRunning(); }
    void Click(TGraphicButton* button)
    {
        RECT r;
        GetClientRect(button->Handle(), &r);
        ClickAt(button->Handle(), r.right / 2, r.bottom / 2);
    }
    bool TimedOut = false;
};

// The folder of this test program, where RunClick looks for run.exe.
std::wstring OwnFolder()
{
    std::wstring self = ProgramFileName();
    return self.substr(0, self.find_last_of(L'\\') + 1);
}

// A program of the system folder by its full path, in double quotes.
std::wstring SystemProgram(const wchar_t* name)
{
    wchar_t folder[MAX_PATH] = {};
    UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    return L"\"" + std::wstring(folder, n) + L"\\" + name + L"\"";
}

TEST_F(SystemCommands, AToolButtonEndsTheLauncherEvenWhenTheToolFailsToStart)
{
    struct Case {
        const char* Name;
        TGraphicButton* TMainForm::*Button;  // a new window for each case
        std::wstring File;
        const wchar_t* Parameters;  // null for none
    };
    const Case cases[] = {
        {"Systemsteuerung", &TMainForm::GraphicButton1, SystemProgram(L"rundll32.exe"), L"Shell32,Control_RunDLL"},
        {"Information", &TMainForm::GraphicButton2, SystemProgram(L"winver.exe"), nullptr},
        {"Ausf\xC3\xBChren", &TMainForm::GraphicButton3, L"\"" + OwnFolder() + L"run.exe\"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExitSequence();
        Start();
        bool closingAtStart = false, windowAtStart = false;
        SideEffects().ShellExecuteFn = [&](HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters,
                                           LPCWSTR directory, INT show) {
            closingAtStart = MainForm->ModalResult() != mrNone;
            windowAtStart = owner == MainForm->Handle() && IsWindow(owner);
            Recorded().ShellExecutes.push_back(ShellExecuteCall{owner, operation, file, parameters ? parameters : L"",
                                                                L"", show, parameters == nullptr, directory == nullptr});
            return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_FNF));  // the tool is not there
        };
        TModalResult result = RunModal([&] { Click(MainForm->*c.Button); });
        EXPECT_FALSE(TimedOut);
        EXPECT_EQ(result, mrCancel);
        EXPECT_TRUE(closingAtStart);
        EXPECT_TRUE(windowAtStart);
        ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
        const ShellExecuteCall& call = Recorded().ShellExecutes[0];
        EXPECT_EQ(call.Operation, L"open");
        EXPECT_EQ(call.File, c.File);
        EXPECT_EQ(call.ParametersNull, c.Parameters == nullptr);
        if (c.Parameters) {
            EXPECT_EQ(call.Parameters, c.Parameters);
        }
        EXPECT_TRUE(call.DirectoryNull);
        EXPECT_EQ(call.ShowCmd, SW_SHOW);
    }
    EXPECT_TRUE(Recorded().ExitWindows.empty());
}

TEST_F(SystemCommands, ExitItemsAskForLogOffRestartAndShutdownWithoutForceAndLeaveTheLauncherOpen)
{
    struct Case {
        TMenuItem* Item;
        const wchar_t* Caption;
        UINT Flags;
    } cases[] = {
        {MainForm->Logoff1, L"Benutzer wechseln", EWX_LOGOFF},
        {MainForm->Reboot1, L"Neu starten", EWX_REBOOT},
        {MainForm->Shutdown1, L"Herunterfahren", EWX_SHUTDOWN},
    };
    bool openAfterwards = false;
    RunModal([&] {
        for (const Case& c : cases) c.Item->Click();
        openAfterwards = StillRunning();
        MainForm->CloseLauncher();
    });
    EXPECT_TRUE(openAfterwards);
    ASSERT_EQ(Recorded().ExitWindows.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const ExitWindowsCall& call = Recorded().ExitWindows[i];
        EXPECT_EQ(cases[i].Item->Caption(), cases[i].Caption);
        EXPECT_EQ(call.Flags, cases[i].Flags);
        EXPECT_EQ(call.Flags & (EWX_FORCE | EWX_FORCEIFHUNG), 0u);
        EXPECT_EQ(call.Reason, 0u);
    }
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

}  // namespace
