// The launcher window, the link manager and the new-folder dialog keep the captions, hints and
// enabled states of their design with the framework fully wired: their form managers have
// automatic texts and levels on and an empty control table, so neither a language library with
// texts for the identifiers a careless table would ask for (0, -1, the smallest ones) nor a
// change of language or user touches them.
#include "LauncherTestSupport.h"
#include "controls/GraphicButton.h"
#include "framework/FormFramework.h"
#include "framework/FormManager.h"
#include "framework/LanguageManager.h"
#include "launcher/FolderForm.h"
#include "launcher/Globals.h"
#include "launcher/LinkForm.h"
#include "launcher/MainForm.h"
#include "launcher/Startup.h"
#include "support/TestSupport.h"
#include "win/Control.h"
#include "win/Menus.h"
#include "win/StdControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace launchertest;
using namespace orbtest;

namespace {

struct LauncherDesignTexts : ::testing::Test {
    void SetUp() override
    {
        DeleteProgramKey();
        ResetProgramState();
        Recorded().Reset();
    }
    void TearDown() override
    {
        DeleteProgramKey();
        SetProgramRegistryKey(L"");
        ResetProgramState();
    }
    // One start of the program, as its main runs it: the action runs while the launcher is
    // shown in its modal run, which is then closed.
    void RunOnce(const std::function<void()>& whileShown)
    {
        StartupPhaseA();
        ASSERT_NE(MainForm, nullptr);
        LaterScope later;
        later(50, [&whileShown] {
            whileShown();
            PostMessageW(MainForm->Handle(), WM_CLOSE, 0, 0);
        });
        later(5000, [] {
            if (MainForm && MainForm->Modal()) MainForm->SetModalResult(mrAbort);
        });
        StartupPhaseB();
        ExitSequence();
    }
    // The same with the link manager opened from the launcher's dots button: the action runs
    // while the dialog is shown, which is then closed with its button.
    void RunWithLinkManager(const std::function<void()>& whileShown)
    {
        RunOnce([&whileShown] {
            LaterScope later;
            later(50, [&whileShown] {
                whileShown();
                auto* form = static_cast<TLinkForm*>(LinkForm);
                PostMessageW(form->Button1->Handle(), BM_CLICK, 0, 0);
            });
            later(5000, [] {
                if (LinkForm && LinkForm->Modal()) LinkForm->SetModalResult(mrAbort);
            });
            MainForm->LinkClick(MainForm->GraphicButton6);
        });
    }
    // The same with the new-folder dialog opened from "Ordner erstellen" (the tree's root is
    // selected after start-up): the action runs while the dialog is shown, which is then
    // cancelled with its button.
    void RunWithFolderForm(const std::function<void()>& whileShown)
    {
        RunOnce([&whileShown] {
            LaterScope later;
            later(50, [&whileShown] {
                whileShown();
                auto* form = static_cast<TFolderForm*>(FolderForm);
                PostMessageW(form->Button2->Handle(), BM_CLICK, 0, 0);
            });
            later(5000, [] {
                if (FolderForm && FolderForm->Modal()) FolderForm->SetModalResult(mrAbort);
            });
            MainForm->FolderClick(MainForm->GraphicButton4);
        });
    }
    // The form's texts and enabled states as designed (shown once without any framework) must
    // be what it shows with the framework wired, a language library with stray texts loaded,
    // and after a change of language and user; and the design must hold the expected lines.
    using Run = std::function<void(const std::function<void()>&)>;
    void ExpectDesignKept(const Run& run, const std::function<TForm*()>& form,
                          const std::function<TFormManager*()>& managerOf,
                          const std::vector<std::wstring>& expectedLines)
    {
        std::vector<std::wstring> design;
        run([&] { design = FormSnapshot(form()); });
        ASSERT_FALSE(design.empty());
        ResetProgramState();

        std::vector<std::wstring> loaded, afterChanges;
        {
            TFormFrameworkScope framework;
            LanguageManager()->SetLanguage(txGerman);
            ASSERT_EQ(GetResStringDef(0, L""), L"Stray 0") << "the fixture library has texts to misapply";
            ASSERT_EQ(GetResStringDef(-1, L""), L"Stray -1");
            run([&] {
                TFormManager* manager = managerOf();
                EXPECT_TRUE(manager->AutoRes());
                EXPECT_TRUE(manager->AutoLevel());
                EXPECT_EQ(manager->Strings().Count(), 0);
                loaded = FormSnapshot(form());
                manager->SetLanguage(txFrench);
                manager->SetUser(TUser{L"Gast", ulSimpleUser, L""});
                manager->SetLanguage(txFrench);
                afterChanges = FormSnapshot(form());
            });
        }

        EXPECT_EQ(loaded, design);
        EXPECT_EQ(afterChanges, design);
        for (const std::wstring& line : expectedLines)
            EXPECT_NE(std::find(design.begin(), design.end(), line), design.end()) << testing::PrintToString(line);
    }
};

TEST_F(LauncherDesignTexts, TheLaunchersWindowKeepsItsDesignWithTheFrameworkWired)
{
    ExpectDesignKept([this](const std::function<void()>& action) { RunOnce(action); },
                     [] { return static_cast<TForm*>(MainForm); }, [] { return MainForm->FormManager1; },
                     {
                         L"form: Orbelle | on",
                         L"GraphicButton1: Systemsteuerung |  | on",
                         L"GraphicButton3: Ausführen |  | on",
                         L"GraphicButton5:  | Schnelllinks | on",
                         L"CurrentUser1: Aktueller Benutzer | on",
                         L"Shutdown1: Herunterfahren | on",
                     });
}

TEST_F(LauncherDesignTexts, TheLinkManagerKeepsItsDesignWithTheFrameworkWired)
{
    ExpectDesignKept([this](const std::function<void()>& action) { RunWithLinkManager(action); },
                     [] { return LinkForm; }, [] { return static_cast<TLinkForm*>(LinkForm)->FormManager1; },
                     {
                         L"form: Dateilinks verwalten | on",
                         L"CheckBox1: Menüauswahl automatisch hinzufügen |  | on",
                         L"Button1: Schließen |  | on",
                         L"SpeedButton2:  | Entfernen | off",
                     });
}

TEST_F(LauncherDesignTexts, TheNewFolderDialogKeepsItsDesignWithTheFrameworkWired)
{
    ExpectDesignKept([this](const std::function<void()>& action) { RunWithFolderForm(action); },
                     [] { return FolderForm; }, [] { return static_cast<TFolderForm*>(FolderForm)->FormManager1; },
                     {
                         L"form: Ordner erstellen | on",
                         L"Label1: Ordnername: |  | on",
                         L"Button1: Ok |  | off",
                         L"Button2: Abbruch |  | on",
                     });
}

}  // namespace
