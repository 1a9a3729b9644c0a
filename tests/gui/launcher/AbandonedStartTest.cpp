// A start whose data folder the user abandons: the launcher window is created but never shown,
// and nothing is written (no program key, no options, no title).
#include "LauncherTestSupport.h"
#include "framework/FormManager.h"
#include "launcher/DataFolder.h"
#include "launcher/Globals.h"
#include "launcher/MainForm.h"
#include "launcher/Resident.h"
#include "launcher/ResidentMode.h"
#include "launcher/Startup.h"
#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/Exceptions.h"
#include "win/SideEffects.h"

#include <gtest/gtest.h>

#include <optional>

using namespace launchertest;
using namespace orbtest;

namespace {

struct AbandonedStart : ::testing::Test {
    ScratchKey Setting;
    ScratchFolder Root;
    TDataFolderRegistry Saved = DataFolderRegistry();

    void SetUp() override
    {
        DeleteProgramKey();
        ResetProgramState();
        Recorded().Reset();
        Application->SetTitle(L"before");
        // The setting names a base folder in which a file stands where the data folder must go.
        DataFolderRegistry().SettingKey = Setting.Path();
        const std::wstring blocked = Root.File(L"blocked");
        CreateDirectoryW(blocked.c_str(), nullptr);
        WriteFileBytes(blocked + L"\\Corvalin", "in the way");
        RegSetKeyValueW(HKEY_CURRENT_USER, Setting.Path().c_str(), L"AppPath", REG_SZ, blocked.c_str(),
                        static_cast<DWORD>((blocked.size() + 1) * sizeof(wchar_t)));
    }
    void TearDown() override
    {
        DataFolderRegistry() = Saved;
        DeleteProgramKey();
        SetProgramRegistryKey(L"");
        ResetProgramState();
        Recorded().Reset();
    }
};

TEST_F(AbandonedStart, NoWindowIsShownAndNothingIsWritten)
{
    for (bool storedOptions : {false, true}) {
        SCOPED_TRACE(storedOptions ? "options stored" : "first run");
        DeleteProgramKey();
        ResetProgramState();
        Recorded().Reset();
        if (storedOptions) SetDword(OptionsKey, L"ShellStartMenuFolderSize", 11);

        StartupPhaseA();
        EXPECT_FALSE(StartupOk);
        EXPECT_EQ(Recorded().BrowseForFolderCalls, 1);
        EXPECT_TRUE(Recorded().MessageBoxes.empty());
        ASSERT_NE(MainForm, nullptr) << "the window is created all the same";

        bool shown = false;
        LaterScope later;
        later(20, [&shown] { shown = shown || (MainForm && MainForm->Showing()); });
        StartupPhaseB();
        PumpFor(100);
        shown = shown || MainForm->Showing();
        ExitSequence();

        EXPECT_FALSE(shown);
        EXPECT_EQ(ProgramRegistryKey(), L"");
        EXPECT_EQ(Application->Title(), L"before");
        DWORD type = 0, value = 0;
        if (storedOptions) {
            ASSERT_TRUE(GetDword(OptionsKey, L"ShellStartMenuFolderSize", type, value));
            EXPECT_EQ(value, 11u) << "not clamped and written back";
            EXPECT_FALSE(GetDword(OptionsKey, L"ShellStartMenuFolderIndex", type, value));
        } else {
            HKEY key = nullptr;
            EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, ProgramKey, 0, KEY_READ, &key), ERROR_SUCCESS);
            if (key) RegCloseKey(key);
        }
    }
}

// The resident start runs the same start-up, dialogs included: abandoned, it ends as a
// one-shot start does instead of staying.
TEST_F(AbandonedStart, AResidentStartEndsTooInsteadOfStaying)
{
    const int code = TApplication::RunGuarded(RunResidentProgram);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Recorded().BrowseForFolderCalls, 1);
    EXPECT_EQ(FindResidentLauncher(), nullptr);
    EXPECT_EQ(MainForm, nullptr);
    EXPECT_EQ(LinkList, nullptr);
    EXPECT_EQ(Application->Title(), L"before");
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, ProgramKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    if (key) RegCloseKey(key);
}

// An error before the window exists (here from the folder browser of the data folder) is shown
// once, and the program ends with exit code 1 without writing anything.
TEST_F(AbandonedStart, AnErrorBeforeTheWindowExistsIsShownAndEndsWithExitCodeOne)
{
    SideEffects().BrowseForFolderFn = [](BROWSEINFOW*) -> PIDLIST_ABSOLUTE {
        throw Exception(L"Ordnerauswahl gescheitert");
    };
    const int code = TApplication::RunGuarded(RunLauncherProgram);
    EXPECT_EQ(code, 1);
    ASSERT_EQ(Recorded().MessageBoxes.size(), 1u);
    EXPECT_EQ(Recorded().MessageBoxes[0].Text, L"Ordnerauswahl gescheitert.");
    EXPECT_EQ(MainForm, nullptr);
    EXPECT_EQ(LinkList, nullptr);
    EXPECT_EQ(SystemImageList, nullptr);
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, ProgramKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    if (key) RegCloseKey(key);
}

}  // namespace
