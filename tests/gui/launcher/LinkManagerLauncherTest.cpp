// The link manager as the launcher opens it: the dots button shows the one dialog modally with
// the launcher's keep-open mark set, later clicks reuse it, and the exit sequence frees it,
// stores its folder and saves what it left in LinkList.
#include "LauncherTestSupport.h"
#include "controls/DirectoryTreeView.h"
#include "controls/GraphicButton.h"
#include "framework/FormManager.h"
#include "launcher/Globals.h"
#include "launcher/LinkForm.h"
#include "launcher/MainForm.h"
#include "launcher/QuickLinks.h"
#include "launcher/Startup.h"
#include "support/TestSupport.h"
#include "util/LineListFile.h"
#include "util/ShellUtils.h"
#include "win/Application.h"
#include "win/ExtCtrls.h"
#include "win/ListView.h"
#include "win/StdControls.h"
#include "win/StringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace launchertest;
using namespace orbtest;

namespace {

struct LinkManagerFromLauncher : ::testing::Test {
    ScratchFolder Scratch;
    std::wstring Editor = WindowsFolder() + L"\\notepad.exe";

    void SetUp() override
    {
        DeleteProgramKey();
        ResetProgramState();
        Recorded().Reset();
        SetProgramRegistryKey(ProgramKey);
        SetText(OptionsKey, OptionLinkDirectory, Scratch.Path());
        DataFolder = Scratch.Path();
        // A links.dat with a separator line and another line without a TAB among the links.
        WriteFileBytes(Scratch.File(L"links.dat"), FileBefore());
        CreateSystemImageList();
        LoadLinkList();
        MainForm = new TMainForm(nullptr);
    }
    void TearDown() override
    {
        if (MainForm) ExitSequence();
        SetProgramRegistryKey(L"");
        DeleteProgramKey();
        ResetProgramState();
    }

    // The launcher's modal run with an action inside it; a run the action does not end ends
    // after a while.
    TModalResult RunLauncher(std::function<void()> action)
    {
        LaterScope later;
        later(100, std::move(action));
        later(20000, [this] {
            if (LinkForm && LinkForm->Modal()) LinkForm->SetModalResult(mrAbort);
            if (MainForm->Modal() && MainForm->ModalResult() == mrNone) {
                TimedOut = true;
                MainForm->SetModalResult(mrAbort);
            }
        });
        return MainForm->ShowModal();
    }
    // Clicks the dots button; inDialog runs while the dialog is shown and must close it.
    // Returns when the dialog has closed.
    void ClickDotsButton(const std::function<void(TLinkForm&)>& inDialog)
    {
        LaterScope later;
        later(150, [inDialog] { inDialog(*static_cast<TLinkForm*>(LinkForm)); });
        HWND button = MainForm->GraphicButton6->Handle();
        RECT r;
        GetClientRect(button, &r);
        ClickAt(button, r.right / 2, r.bottom / 2);
        PumpUntil([] { return !LinkForm || !LinkForm->Modal(); });
    }
    static void CloseDialog(TLinkForm& form)
    {
        RECT r;
        GetClientRect(form.Button1->Handle(), &r);
        ClickAt(form.Button1->Handle(), r.right / 2, r.bottom / 2);
    }
    bool LauncherRunning() const { return MainForm->Modal() && MainForm->ModalResult() == mrNone; }
    std::string FileBefore(const std::string& editorName = "Editor") const
    {
        return "-\r\n" + editorName + "\t" + std::string(Editor.begin(), Editor.end()) + "\r\n-\r\nOhne Tab\r\n";
    }

    bool TimedOut = false;
};

TEST_F(LinkManagerFromLauncher, TheDotsButtonShowsOneDialogWhileTheLauncherStaysOpen)
{
    TForm* first = nullptr;
    TForm* second = nullptr;
    std::vector<long> marks;
    bool visible = false, modal = false, activeDialog = false, runningInDialog = false, runningAfter = false;
    bool launcherActiveAfter = false, ownerless = false;
    // The keep-open mark at each activation of the launcher while the dialog closes.
    std::vector<long> activations;
    std::wstring caption;
    RunLauncher([&] {
        marks.push_back(MainForm->Tag());
        MainForm->OnActivate = [&](TObject*) { activations.push_back(MainForm->Tag()); };
        ClickDotsButton([&](TLinkForm& form) {
            activations.clear();
            first = LinkForm;
            ownerless = form.Owner() == nullptr;
            caption = form.Caption();
            visible = IsWindowVisible(form.Handle()) != FALSE;
            modal = form.Modal();
            activeDialog = GetActiveWindow() == form.Handle();
            marks.push_back(MainForm->Tag());
            // The launcher has lost the activation to the dialog, and losing it again does not
            // close it either.
            SendMessageW(MainForm->Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
            runningInDialog = LauncherRunning();
            // A link renamed in the dialog.
            form.ListView1->Items()[1]->SetCaption(L"Mein Editor");
            CloseDialog(form);
        });
        marks.push_back(MainForm->Tag());
        runningAfter = LauncherRunning();
        launcherActiveAfter = GetActiveWindow() == MainForm->Handle();
        ClickDotsButton([&](TLinkForm& form) {
            second = LinkForm;
            marks.push_back(MainForm->Tag());
            form.DirectoryTreeView1->SetDirectory(WindowsFolder());
            CloseDialog(form);
        });
        marks.push_back(MainForm->Tag());
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(caption, L"Dateilinks verwalten");
    EXPECT_TRUE(visible);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(activeDialog);
    EXPECT_TRUE(ownerless);
    EXPECT_EQ(marks, (std::vector<long>{0, 1, 0, 1, 0}));
    EXPECT_TRUE(runningInDialog);
    EXPECT_TRUE(runningAfter);
    EXPECT_TRUE(launcherActiveAfter);
    // The activation came back to the launcher before the mark was cleared.
    EXPECT_FALSE(activations.empty());
    EXPECT_EQ(std::count(activations.begin(), activations.end(), 0), 0) << testing::PrintToString(activations);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(LinkForm, first);

    // The exit sequence frees the dialog (which stores its folder) and saves its links.
    ExitSequence();
    EXPECT_EQ(LinkForm, nullptr);
    std::wstring stored = TFormManager::ReadOption(OptionLinkDirectory, L"");
    EXPECT_TRUE(SameText(stored, WindowsFolder())) << stored;
    // Every line without a TAB is still there, in its place.
    EXPECT_EQ(ReadFileBytes(Scratch.File(L"links.dat")), FileBefore("Mein Editor"));
}

// A key pressed or released as the keyboard gives it: the thread's key state follows, and a
// press of a key that is down already comes as a repeat.
void Key(WORD key, bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof(input));
}

TEST_F(LinkManagerFromLauncher, EscHeldDownAfterItClosedTheDialogDoesNotCloseTheLauncher)
{
    struct Release {
        ~Release() { Key(VK_ESCAPE, false); }
    } release;
    bool dialogClosed = false, runningWhileHeld = false;
    RunLauncher([&] {
        // Esc pressed in the dialog closes it, and stays down.
        ClickDotsButton([](TLinkForm&) { Key(VK_ESCAPE, true); });
        dialogClosed = !LinkForm->Modal() && !IsWindowVisible(LinkForm->Handle());
        // The keyboard repeats the held key, now to the launcher.
        for (int i = 0; i < 3; ++i) {
            Key(VK_ESCAPE, true);
            PumpFor(50);
        }
        runningWhileHeld = LauncherRunning();
        // Released and pressed anew, Esc closes the launcher as ever.
        Key(VK_ESCAPE, false);
        PumpFor(50);
        Key(VK_ESCAPE, true);
        Key(VK_ESCAPE, false);
        PumpUntil([this] { return !LauncherRunning(); }, 2000);
    });
    EXPECT_TRUE(dialogClosed);
    EXPECT_TRUE(runningWhileHeld);
    EXPECT_FALSE(TimedOut);
}

TEST_F(LinkManagerFromLauncher, ARunWithoutTheDialogStoresNoFolder)
{
    RegDeleteKeyValueW(HKEY_CURRENT_USER, OptionsKey, OptionLinkDirectory);
    RunLauncher([] { MainForm->CloseLauncher(); });
    ExitSequence();
    EXPECT_EQ(TFormManager::ReadOption(OptionLinkDirectory, L"(keiner)"), L"(keiner)");
    // LinkList as it was read.
    EXPECT_EQ(ReadFileBytes(Scratch.File(L"links.dat")), FileBefore());
}

// Another launcher, as far as links.dat goes: it reads the file at its start and writes it at
// its end with the save and the key that SaveLinkList uses.
struct OtherLauncher {
    std::wstring Path;
    TStringList Links;
    LineListFileState State;
    explicit OtherLauncher(std::wstring path) : Path(std::move(path)) { LoadLineListFile(Path, Links, State); }
    LineListResult End() { return SaveLineListFile(Path, Links, State, LinkKey); }
};

// A link removed in this launcher's link manager, and one that a second launcher records while
// the manager is open: both changes reach the file, whichever launcher ends first.
TEST_F(LinkManagerFromLauncher, ALinkRemovedHereAndOneAddedByAnotherLauncherBothReachTheFile)
{
    const std::wstring file = Scratch.File(L"links.dat");
    const std::wstring game = L"Spiel\tC:\\Spiele\\spiel.exe";
    for (bool otherEndsFirst : {true, false}) {
        SCOPED_TRACE(otherEndsFirst ? "the other launcher ends first" : "this launcher ends first");
        if (!MainForm) {
            WriteFileBytes(file, FileBefore());
            CreateSystemImageList();
            LoadLinkList();
            MainForm = new TMainForm(nullptr);
        }
        OtherLauncher other(file);
        ASSERT_EQ(other.Links.Count(), 4);
        other.Links.Add(game);
        LineListResult otherSaved = LineListResult::WriteFailed;
        std::vector<std::wstring> rowsLeft;
        TimedOut = false;
        RunLauncher([&] {
            ClickDotsButton([&](TLinkForm& form) {
                form.ListView1->SetSelected(form.ListView1->Items()[1]);
                form.SpeedButton2Click(form.SpeedButton2);
                for (int i = 0; i < form.ListView1->Items().Count(); ++i)
                    rowsLeft.push_back(form.ListView1->Items()[i]->Caption());
                if (otherEndsFirst) otherSaved = other.End();
                CloseDialog(form);
            });
            MainForm->CloseLauncher();
        });
        EXPECT_FALSE(TimedOut);
        // The row removed was the link to the editor.
        EXPECT_EQ(rowsLeft, (std::vector<std::wstring>{L"-", L"-", L"Ohne Tab"}));
        ExitSequence();
        if (!otherEndsFirst) otherSaved = other.End();
        EXPECT_EQ(otherSaved, LineListResult::Ok);
        EXPECT_EQ(ReadFileBytes(file), "-\r\n-\r\nOhne Tab\r\nSpiel\tC:\\Spiele\\spiel.exe\r\n");
    }
}

}  // namespace
