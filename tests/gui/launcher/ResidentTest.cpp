// The resident launcher in-process: its loop run with a script of steps, keys through the
// system's input as the keyboard gives them (the key hook sees them), a fixture Start menu in
// the current user's Programs folder and a data folder of its own.
#include "LauncherTestSupport.h"
#include "controls/GraphicButton.h"
#include "controls/SearchResultList.h"
#include "framework/FormManager.h"
#include "launcher/Globals.h"
#include "launcher/LauncherIcons.h"
#include "launcher/MainForm.h"
#include "launcher/ProgramSearch.h"
#include "launcher/ProgramTree.h"
#include "launcher/QuickLinks.h"
#include "launcher/Resident.h"
#include "launcher/ResidentMode.h"
#include "launcher/SearchLearning.h"
#include "launcher/Startup.h"
#include "support/TestSupport.h"
#include "util/LineListFile.h"
#include "util/ShellUtils.h"
#include "win/Application.h"
#include "win/Dpi.h"
#include "win/FolderWatch.h"
#include "win/Handles.h"
#include "win/Menus.h"
#include "win/StringList.h"

#include <wtsapi32.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace launchertest;
using namespace orbtest;

namespace {

// Stands in for the installer and answers as SetWindowsHookExW does when it fails, with null.
HHOOK RefuseHook(HOOKPROC, HINSTANCE) { return nullptr; }

// One entry of a script for RunScript, which waits for the condition and then acts once before it
// turns to the next entry.
struct Step {
    const char* Name;
    // Asked again at each tick until it holds, so it should be quick and change nothing.
    std::function<bool()> Ready;
    // Runs on the loop's thread, inside a timer call: while it runs the loop handles no messages,
    // and what it posts or types is seen after it returned.
    std::function<void()> Act;
};

// The fixture holds the folder paths, the resident under test and the count of its ended runs.
// SetUp makes the global form; Start makes the resident; RunScript runs its loop. A test that
// calls no Start has a form but no resident, and R is then null, so the helpers that ask R may not
// be used there.
struct Resident : ::testing::Test {
    ScratchFolder Scratch;
    std::wstring User = UserProgramsFolder();
    // Built from the member above it. Members are initialised in the order of their declaration,
    // so these paths have to stay in this order.
    std::wstring Folder = User + L"\\Zr Resident";
    std::wstring Inner = Folder + L"\\Zr Innen";
    std::wstring Notes = Folder + L"\\Zr Notizblock.lnk";
    std::wstring Notepad = WindowsFolder() + L"\\notepad.exe";
    std::unique_ptr<TResident> R;
    int Runs = 0;           // runs ended
    DWORD StepStart = 0;    // when the last step acted

    // The order matters: registry and program state are cleared first, the shortcuts and the
    // option exist and the data folders are set before the link list is loaded, and the form is
    // made last, when all of that is in place.
    void SetUp() override
    {
        DeleteProgramKey();
        ResetProgramState();
        Recorded().Reset();
        DeleteRunValue();
        CreateDirectoryW(Folder.c_str(), nullptr);
        CreateDirectoryW(Inner.c_str(), nullptr);
        // If this fails, SetUp returns before the form is made, the test body is skipped and
        // TearDown still runs, which is why TearDown checks the form for null.
        ASSERT_TRUE(CreateShortcut(Notes, Notepad));
        ASSERT_TRUE(CreateShortcut(Inner + L"\\Zr Tief.lnk", Notepad));
        SetDword(OptionsKey, L"ShellStartMenuFolderIndex", 0);
        // Both point to the scratch folder of this one test, before anything is loaded, so that
        // tests do not find each other's files.
        DataFolder = Scratch.Path();
        UserFolder = Scratch.Path();
        CreateSystemImageList();
        LoadLinkList();
        MainForm = new TMainForm(nullptr);
    }
    // The resident goes first, while the form it shows still exists; the program state and the
    // fixture's files follow.
    void TearDown() override
    {
        R.reset();
        if (MainForm) EndOfProcess();
        SetProgramRegistryKey(L"");
        ResetProgramState();
        DeleteProgramKey();
        // The fixture lives in the real Programs folder of the user, so leaving it would show in
        // the actual Start menu.
        DeleteTree(Folder);
        DeleteRunValue();
        // The activation given back by the hidden launcher must not reach the next test.
        PumpFor(100);
    }
    // The result is ignored, because in many tests the value was not there to begin with.
    static void DeleteRunValue() { RegDeleteKeyValueW(HKEY_CURRENT_USER, RunKeyPath, RunValueName); }

    // Takes the system's real calls and exchanges the installer alone, so a test can refuse the
    // hook and leave the rest as it is. Start without arguments comes here.
    void Start(TKeyHookInstaller install = InstallKeyboardHook)
    {
        TKeyHookSystem keys = SystemKeyHook();
        keys.Install = install;
        Start(keys);
    }
    // Creates the resident without running it; the loop begins in RunScript. The counter is
    // attached at once, so the first run is counted too.
    void Start(const TKeyHookSystem& keys)
    {
        R = std::make_unique<TResident>(keys);
        R->OnRunEnded = [this] { ++Runs; };
    }
    // Runs the loop: each step acts once its condition holds (looked at every 20 ms, the first
    // 20 ms after the loop began); after the last one the resident is asked to end, unless the
    // steps end it themselves. A step that does not come within 20 s fails the test and ends
    // the loop.
    void RunScript(std::vector<Step> steps, bool askToEnd = true)
    {
        // The locals from here on are captured by reference in tick. That holds because Run
        // returns to this function only after the loop has ended.
        LaterScope later;
        size_t next = 0;
        StepStart = GetTickCount();
        // At most one step acts per tick, so even steps that are ready at once lie 20 ms apart and
        // the loop gets to handle messages between them. The function schedules itself again at
        // its end, which also means that no second tick can start while a step acts.
        std::function<void()> tick = [&] {
            if (next < steps.size() && steps[next].Ready()) {
                steps[next].Act();
                ++next;
                // Taken after the step has acted, so the time it took itself, such as a wait of
                // half a second, counts neither against the limit nor for After.
                StepStart = GetTickCount();
            }
            if (next == steps.size()) {
                // Without askToEnd nothing is scheduled any more and the limit no longer applies:
                // the last step must have made the loop end, or Run does not return.
                if (askToEnd) R->RequestQuit();
                return;
            }
            // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to
            // 0x00000100 it gives 512 ms.
            if (GetTickCount() - StepStart > 20000) {
                ADD_FAILURE() << "the step never came: " << steps[next].Name;
                R->RequestQuit();
                return;
            }
            later(20, tick);
        };
        later(20, tick);
        R->Run();
        // Also fails when the loop ended too early, for example because a step in the middle
        // closed the resident; without it the steps left over would be skipped unnoticed.
        EXPECT_EQ(next, steps.size());
    }
    bool Showing() const { return R->Showing(); }
    // The launcher shown and ready for keys: it is the active window.
    bool Open() const { return R->Showing() && GetActiveWindow() == MainForm->Handle(); }
    // Asks for the exact number, so a run too many fails as surely as one too few. With 0 it holds
    // before the first run. Both parts are needed: the count alone does not say that the window
    // has not come up again.
    std::function<bool()> HiddenAfterRun(int n) const
    {
        return [this, n] { return !R->Showing() && Runs == n; };
    }
    // Gives a function to be asked later, not the answer of now; the steps are built before the
    // loop begins.
    std::function<bool()> OpenNow() const
    {
        return [this] { return Open(); };
    }
    // A while after the last step acted, for what must not happen.
    std::function<bool()> After(DWORD ms) const
    {
        // Measured from the end of the last step's action, not from the start of the script.
        return [this, ms] { return GetTickCount() - StepStart >= ms; };
    }
    static bool Always() { return true; }
    // Keys through the system's input in one go, as typed at once: each pressed and released.
    static INPUT KeyEvent(WORD key, bool up)
    {
        // Zeroed first, so the time and the extra information are 0. A test that wants the hook's
        // mark sets dwExtraInfo afterwards.
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        // The scan code goes along as a real keyboard would give it, for receivers that look at it
        // and not at the virtual key.
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        // The Windows keys have extended scan codes, so a real press of them carries this flag as
        // well.
        if (key == VK_LWIN || key == VK_RWIN) input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        return input;
    }
    // One call for the whole sequence: SendInput puts the events in without other keyboard input
    // between them, which single calls would not ensure.
    static void Send(std::vector<INPUT> inputs) { SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)); }
    static void TypeAtOnce(const std::vector<WORD>& keys)
    {
        // Two events for each key, press before release: VK_LWIN and 'A' become Win down, Win up,
        // A down, A up.
        std::vector<INPUT> inputs;
        for (WORD key : keys)
            for (bool up : {false, true}) inputs.push_back(KeyEvent(key, up));
        Send(inputs);
    }
    // The keys held together: pressed in order, released in reverse.
    static void Chord(const std::vector<WORD>& keys)
    {
        // For Ctrl and Esc the sequence is Ctrl down, Esc down, Esc up, Ctrl up, so Esc is both
        // pressed and released while Ctrl is held.
        std::vector<INPUT> inputs;
        for (WORD key : keys) inputs.push_back(KeyEvent(key, false));
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) inputs.push_back(KeyEvent(*it, true));
        Send(inputs);
    }
    static TProgramSearch* Search() { return MainForm->Search(); }
    // Walks through the nodes that the tree holds at the moment, in tree order, and compares their
    // paths. An entry of a folder that has not been listed yet has no node, so null does not mean
    // that the file is missing. Nodes without a folder item are passed over.
    static TTreeNode* NodeOf(const std::wstring& path)
    {
        for (TTreeNode* n = MainForm->ShellTreeView1->Items().GetFirstNode(); n; n = n->GetNext()) {
            TShellFolder* item = static_cast<TShellTreeNode*>(n)->Folder();
            if (item && SameText(item->PathName(), path)) return n;
        }
        return nullptr;
    }
    static TTreeNode* Root() { return MainForm->ShellTreeView1->Items().GetFirstNode(); }
    // A mark on the fixture folder's node that a reading of the Programs folder would not keep.
    void MarkFolder() const
    {
        // A failed ASSERT returns from this method alone, and the step that called it goes on.
        ASSERT_NE(NodeOf(Folder), nullptr);
        NodeOf(Folder)->SetText(L"Zr gelesen?");
    }
    // Also false when the folder has no node at all. A test that expects false therefore asserts
    // first that the node is there.
    bool FolderMarked() const { return NodeOf(Folder) && NodeOf(Folder)->Text() == L"Zr gelesen?"; }
    std::string LinkFile() const { return ReadFileBytes(LinkFilePath()); }
};

// Goes through two ways to open and two ways to close, each pair ending one run. The key events
// pass through the system's input, so this covers the installed hook as well as the window.
TEST_F(Resident, StartsWithoutAWindowAndTheWindowsKeyOpensAndClosesIt)
{
    Start();
    ASSERT_TRUE(R->KeyHookInstalled());
    RunScript({
        {"started", Always,
         [&] {
             EXPECT_FALSE(Showing());
             EXPECT_EQ(FindResidentLauncher(), R->Handle());
             EXPECT_TRUE(InResidentLauncher());
             EXPECT_TRUE(GetWindowLongW(Application->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW) << "a taskbar button";
             EXPECT_FALSE(IsWindowVisible(R->Handle()));
             TypeAtOnce({VK_LWIN});
         }},
        {"opened by the Windows key", OpenNow(),
         [&] {
             // The focus has to be in the tree from the start, since keys typed after the opening
             // go to the focused window.
             EXPECT_EQ(GetFocus(), MainForm->ShellTreeView1->Handle());
             TypeAtOnce({VK_LWIN});
         }},
        {"closed by it", HiddenAfterRun(1), [] { Chord({VK_CONTROL, VK_ESCAPE}); }},
        {"opened by Ctrl+Esc", OpenNow(), [&] { TypeAtOnce({VK_ESCAPE}); }},
        {"closed by Esc", HiddenAfterRun(2), [] {}},
    });
    EXPECT_EQ(Runs, 2);
    EXPECT_FALSE(Showing());
    // Opening and closing with keys must not start a program by the way.
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

// The launcher is asked twice for the same key. Before the session change the hook still counts
// Ctrl as held, takes the press for Ctrl+Win and stays quiet; after it the same press opens. The
// first half proves that the wrong belief was really there.
TEST_F(Resident, ASessionChangeMakesTheKeyHookForgetTheModifiersItBelievedHeld)
{
    // Without the keyboard's state to ask, the hook knows only the events it saw: Ctrl pressed,
    // and its release gone to the lock screen (here: sent with the hook's own mark, which it
    // does not judge). Not Alt: tapped alone, it would open a window's menu mode.
    TKeyHookSystem keys = SystemKeyHook();
    // With the real function the hook could ask for Ctrl and find it released, and the state that
    // this test needs would not arise.
    keys.KeyDown = nullptr;
    Start(keys);
    INPUT ctrlUp = KeyEvent(VK_LCONTROL, true);
    ctrlUp.ki.dwExtraInfo = KeyEventMark;
    RunScript({
        {"started", Always,
         [&] {
             // The press goes out unmarked and is noted by the hook; the release is marked and
             // passed over by it. The system sees both, so Ctrl is not left pressed for whatever
             // runs after the test.
             Send({KeyEvent(VK_LCONTROL, false), ctrlUp});
             TypeAtOnce({VK_LWIN});
         }},
        {"Ctrl+Win opens nothing", After(500),
         [&] {
             EXPECT_FALSE(Showing());
             PostMessageW(R->Handle(), WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0);
         }},
        {"after the unlock", After(200), [] { TypeAtOnce({VK_LWIN}); }},
        {"the Windows key opens it", OpenNow(), [] { TypeAtOnce({VK_ESCAPE}); }},
        {"closed", HiddenAfterRun(1), [] {}},
    });
}

// All keys are sent in one go, before the launcher can have come up. The text of the search shows
// that none was lost and that they kept their order; Enter then starts the match, and the checks
// at the hiding look at the disk while the loop still runs.
TEST_F(Resident, KeysTypedStraightAfterTheWindowsKeyReachTheSearchAndWhatEnterStartsIsWrittenAtOnce)
{
    SetDword(OptionsKey, L"AddMenuSelection", 1);
    Start();
    RunScript({
        {"started", Always, [] { TypeAtOnce({VK_LWIN, 'Z', 'R', VK_SPACE, 'N', 'O', 'T'}); }},
        {"the search for what was typed", [&] { return Open() && Search() && Search()->Text() == L"zr not"; },
         [] { TypeAtOnce({VK_RETURN}); }},
        {"hidden after the start", HiddenAfterRun(1),
         [&] {
             // Asserted, not expected, because the next line reads the first element.
             ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
             EXPECT_EQ(Recorded().ShellExecutes[0].File, L"\"" + Notes + L"\"");
             // Written at the hiding, while the process goes on.
             EXPECT_NE(LinkFile().find(Ansi(L"Zr Notizblock\t" + Notes + L"\r\n")), std::string::npos) << LinkFile();
             // So is the choice that the search learnt.
             const std::string learnt = ReadFileBytes(SearchHistoryFilePath());
             // The tabs on both sides make sure that the whole typed text is a field of its own
             // and not part of a longer one.
             EXPECT_NE(learnt.find("\tzr not\t"), std::string::npos) << learnt;
             DWORD type = 0, value = 0;
             // The option was set by the test and must come through the writing of the options at
             // the hiding unchanged.
             EXPECT_TRUE(GetDword(OptionsKey, L"AddMenuSelection", type, value));
             EXPECT_EQ(value, 1u);
         }},
    });
    EXPECT_EQ(Runs, 1);
}

// A picture taken before the first run touches anything is the measure for the second showing. In
// between the run leaves as much behind as it can, and the stored font size is changed, so the
// second showing has to rest on what is stored and not on what the form still holds.
TEST_F(Resident, EveryShowingIsAFreshStartWhateverTheLastRunLeft)
{
    // The highlight follows the pointer: away from the window, at the screen's far corner.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    TBitmap fresh, again;
    Start();
    RunScript({
        {"started", Always, [&] { R->RequestShow(); }},
        {"the first run", OpenNow(),
         [&] {
             CaptureClient(MainForm->Handle(), fresh);
             // What a run may leave behind: folders open, an entry deep below selected, another
             // font, the focus on a button and a search open.
             TTreeNode* folder = NodeOf(Folder);
             ASSERT_NE(folder, nullptr);
             folder->Expand(false);
             TTreeNode* inner = NodeOf(Inner);
             ASSERT_NE(inner, nullptr);
             inner->Expand(false);
             // The shortcut's node exists because both folders above it were expanded just before.
             MainForm->ShellTreeView1->SetSelected(NodeOf(Inner + L"\\Zr Tief.lnk"));
             MainForm->LargeFont1->Click();
             MainForm->GraphicButton2->SetFocus();
             PostMessageW(GetFocus(), WM_CHAR, L'z', 1);
         }},
        {"the search open", [] { return Search() && Search()->Active(); }, [] { MainForm->CloseLauncher(); }},
        {"hidden", HiddenAfterRun(1),
         [&] {
             DWORD type = 0, value = 0;
             EXPECT_TRUE(GetDword(OptionsKey, L"ShellStartMenuFolderSize", type, value));
             EXPECT_EQ(value, 12u) << "the font is written at the hiding";
             // The stored options change meanwhile (another start, the user): read anew, clamped.
             SetDword(OptionsKey, L"ShellStartMenuFolderSize", 9);
             R->RequestShow();
         }},
        {"the second run", OpenNow(),
         [&] {
             // The stored 9 arrives as 8. The last run used 12, so neither a kept size nor the raw
             // stored one would pass.
             EXPECT_EQ(FolderSize, 8);
             EXPECT_EQ(MainForm->ShellTreeView1->Font().Size(), 8);
             EXPECT_FALSE(Search()->Active());
             EXPECT_EQ(MainForm->ShellTreeView1->Selected(), Root());
             for (TTreeNode* n = Root()->GetFirstChild(); n; n = n->GetNextSibling()) EXPECT_FALSE(n->Expanded());
             EXPECT_EQ(GetFocus(), MainForm->ShellTreeView1->Handle());
             CaptureClient(MainForm->Handle(), again);
             MainForm->CloseLauncher();
         }},
    });
    EXPECT_EQ(Runs, 2);
    ASSERT_FALSE(fresh.Empty());
    ASSERT_EQ(again.Width(), fresh.Width());
    ASSERT_EQ(again.Height(), fresh.Height());
    // Counts all differing pixels instead of stopping at the first, so a failure tells whether a
    // detail or the whole picture differs.
    int differing = 0;
    for (int y = 0; y < fresh.Height(); ++y)
        for (int x = 0; x < fresh.Width(); ++x) differing += fresh.PixelColor(x, y) != again.PixelColor(x, y);
    EXPECT_EQ(differing, 0) << "the second showing does not look as the first";
}

// Three showings: the second, with nothing changed, must still have the altered node text, which
// proves that the tree was kept. The third, after a shortcut was added, must have the new entry
// and the real name again.
TEST_F(Resident, TheTopOfTheProgramsFolderIsReadAgainOnlyAfterAChangeThere)
{
    const std::wstring added = User + L"\\Zr Neu.lnk";
    Start();
    RunScript({
        {"started", Always, [&] { R->RequestShow(); }},
        {"the first run", OpenNow(),
         [&] {
             MarkFolder();
             MainForm->CloseLauncher();
         }},
        {"hidden", HiddenAfterRun(1), [&] { R->RequestShow(); }},
        {"nothing changed: nothing read", OpenNow(),
         [&] {
             EXPECT_TRUE(FolderMarked());
             MainForm->CloseLauncher();
         }},
        {"hidden again", HiddenAfterRun(2), [&] { ASSERT_TRUE(CreateShortcut(added, Notepad)); }},
        // The system reports the change a moment after it was made.
        {"a while later", After(1500), [&] { R->RequestShow(); }},
        {"the new entry is there", OpenNow(),
         [&] {
             EXPECT_NE(NodeOf(added), nullptr);
             ASSERT_NE(NodeOf(Folder), nullptr);
             EXPECT_NE(NodeOf(Folder)->Text(), L"Zr gelesen?");
             MainForm->CloseLauncher();
         }},
    });
    // TearDown removes the fixture folder, but this shortcut lies beside it.
    DeleteFileW(added.c_str());
}

// A change inside the folder does not alter the top level, so the folder's node may be kept. Its
// entries may not: they have to come from the disk when it is opened in the next run.
TEST_F(Resident, AFolderOpenedInARunIsListedAnewWhenOpenedAgain)
{
    const std::wstring renamed = Folder + L"\\Zr Umbenannt.lnk";
    Start();
    RunScript({
        {"started", Always, [&] { R->RequestShow(); }},
        {"the first run", OpenNow(),
         [&] {
             ASSERT_NE(NodeOf(Folder), nullptr);
             NodeOf(Folder)->Expand(false);
             EXPECT_NE(NodeOf(Notes), nullptr);
             MainForm->CloseLauncher();
         }},
        // Below the top: nothing that the watch of the Programs folders reports.
        {"hidden", HiddenAfterRun(1), [&] { ASSERT_TRUE(MoveFileW(Notes.c_str(), renamed.c_str())); }},
        {"a while later", After(500), [&] { R->RequestShow(); }},
        {"the folder as it is now", OpenNow(),
         [&] {
             ASSERT_NE(NodeOf(Folder), nullptr);
             EXPECT_FALSE(NodeOf(Folder)->Expanded());
             NodeOf(Folder)->Expand(false);
             EXPECT_NE(NodeOf(renamed), nullptr);
             EXPECT_EQ(NodeOf(Notes), nullptr);
             MainForm->CloseLauncher();
         }},
    });
}

// The list in memory and the file are changed in turn, the file while hidden and the list while
// shown. Both lines must be in the file at the end, the foreign one first.
TEST_F(Resident, LinksDatIsReadAgainWhenItChangedOnDisk)
{
    Start();
    RunScript({
        {"started", Always, [&] { R->RequestShow(); }},
        {"the first run", OpenNow(),
         [&] {
             EXPECT_EQ(LinkList->Count(), 0);
             MainForm->CloseLauncher();
         }},
        {"hidden", HiddenAfterRun(1),
         [&] {
             EXPECT_EQ(LinkFile(), "") << "an empty list is written at the hiding";
             WriteFileBytes(LinkFilePath(), Ansi(L"Zr Fremd\t" + Notepad + L"\r\n"));
             R->RequestShow();
         }},
        {"the second run", OpenNow(),
         [&] {
             ASSERT_EQ(LinkList->Count(), 1);
             EXPECT_EQ((*LinkList)[0], L"Zr Fremd\t" + Notepad);
             LinkList->Add(L"Zr Eigen\t" + Notes);
             MainForm->CloseLauncher();
         }},
        {"hidden again", HiddenAfterRun(2),
         [&] { EXPECT_EQ(LinkFile(), Ansi(L"Zr Fremd\t" + Notepad + L"\r\nZr Eigen\t" + Notes + L"\r\n")); }},
    });
}

// Two writers share one history file. The resident must take in the other's choice at the showing
// and must not drop it when it writes its own starts at the next hiding.
TEST_F(Resident, WhatAnotherLauncherLearntMeanwhileIsTakenInAndKeptAtTheNextHiding)
{
    // What a one-shot launcher would write between two showings: a choice made after "zr".
    auto anotherLaunchersChoice = [&] {
        TSearchHistory other;
        other.RecordChoice(L"zr", Notepad, SearchHistoryStamp());
        TStringList lines;
        other.Format(lines);
        // A fresh state, as of a program that has not read this file before.
        LineListFileState state;
        ASSERT_EQ(SaveLineListFile(SearchHistoryFilePath(), lines, state, SearchHistoryLineKey), LineListResult::Ok);
    };
    Start();
    RunScript({
        {"started", Always, [&] { R->RequestShow(); }},
        {"the first run", OpenNow(),
         [&] {
             EXPECT_TRUE(MainForm->Learning().History().Choices().empty());
             MainForm->Learning().RecordStart(Notes);
             MainForm->CloseLauncher();
         }},
        {"hidden", HiddenAfterRun(1),
         [&] {
             anotherLaunchersChoice();
             R->RequestShow();
         }},
        {"the second run", OpenNow(),
         [&] {
             const TSearchHistory& held = MainForm->Learning().History();
             ASSERT_EQ(held.Choices().size(), 1u) << "the other launcher's choice is read at the showing";
             EXPECT_EQ(held.Choices()[0].Path, Notepad);
             MainForm->Learning().RecordStart(Notepad);
             MainForm->CloseLauncher();
         }},
        {"hidden again", HiddenAfterRun(2),
         [&] {
             TStringList lines;
             TextEncoding encoding;
             ASSERT_EQ(ReadLineListFile(SearchHistoryFilePath(), lines, encoding), LineListResult::Ok);
             // Parsed into a history of its own, so the counts below are those of the file and not
             // of the form.
             TSearchHistory written;
             written.Parse(lines);
             EXPECT_EQ(written.Choices().size(), 1u);
             EXPECT_EQ(written.Starts().size(), 2u) << "both runs' starts are kept beside the other's choice";
         }},
    });
}

// The hand-over reaches the resident through its window, so it has to work with a refused hook.
// The key is then tried while the launcher shows, where a working hook would have closed it.
TEST_F(Resident, APlainStartHandsOverEvenWithoutTheKeyHook)
{
    Start(RefuseHook);
    EXPECT_FALSE(R->KeyHookInstalled());
    RunScript({
        {"started", Always, [] { EXPECT_TRUE(HandOverToResident()); }},
        {"shown by the hand-over", OpenNow(),
         [] {
             // The menu says that the key does not reach the launcher that stays.
             MainForm->PopupMenu1Popup(MainForm->PopupMenu1);
             // The check mark stands for the mode, which is on; that the key cannot be reached is
             // told by the caption alone.
             EXPECT_TRUE(MainForm->WindowsKey1->Checked());
             EXPECT_EQ(MainForm->WindowsKey1->Caption(), L"Mit Windows-Taste öffnen (Taste zurzeit nicht erreichbar)");
             EXPECT_TRUE(HandOverToResident()) << "a second start while it shows";
             TypeAtOnce({VK_LWIN});
         }},
        {"the Windows key did nothing", After(500),
         [&] {
             EXPECT_TRUE(Open());
             MainForm->CloseLauncher();
         }},
        {"hidden", HiddenAfterRun(1), [] {}},
    });
    EXPECT_EQ(Runs, 1);
}

TEST_F(Resident, ARequestThatCameAfterItsStartGaveUpShowsNothing)
{
    // The start waits half a second while the launcher is busy for three: it runs once by
    // itself, and its request, handled late, must not show a second launcher.
    Start();
    // Answered begins as true, so finding it false later shows that the thread has run and that
    // the hand-over gave up.
    struct Waiter {
        bool Answered = true;
        static DWORD WINAPI Thread(void* data)
        {
            static_cast<Waiter*>(data)->Answered = HandOverToResident(500);
            return 0;
        }
    } waiter;
    UniqueKernelHandle thread;
    RunScript({
        {"started", Always,
         [&] {
             // The wait that follows handles no messages, so the request stays unanswered. It ends
             // when the thread does, after its half second; three seconds are the upper limit.
             thread.reset(CreateThread(nullptr, 0, Waiter::Thread, &waiter, 0, nullptr));
             // Busy: a save waiting for a lock that another program holds.
             WaitForSingleObject(thread.get(), 3000);
         }},
        {"the start gave up", [&] { return WaitForSingleObject(thread.get(), 0) == WAIT_OBJECT_0; },
         [&] { EXPECT_FALSE(waiter.Answered); }},
        {"a while later", After(500), [&] { EXPECT_FALSE(Showing()) << "the late request showed the launcher"; }},
        {"a start that waits is still answered", Always, [] { EXPECT_TRUE(HandOverToResident()); }},
        {"shown", OpenNow(), [] { MainForm->CloseLauncher(); }},
        {"hidden", HiddenAfterRun(1), [] {}},
    });
}

// Two cases in which the caller has to start by itself: no resident window exists, or one exists
// but does not answer in time.
TEST(ResidentHandOver, NobodyOrAWindowThatDoesNotAnswerMeansAOneShotStart)
{
    ASSERT_EQ(FindResidentLauncher(), nullptr);
    EXPECT_FALSE(HandOverToResident());
    // A window of the resident's class on a thread that does not take its messages (hung).
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // The class is already there if an earlier test of this process made a resident. If not, it is
    // registered here with the default procedure, which is enough because the window is found by
    // its class and its messages are not taken anyway.
    if (!GetClassInfoExW(GetModuleHandleW(nullptr), ResidentWindowClass, &wc)) {
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = ResidentWindowClass;
        ASSERT_NE(RegisterClassExW(&wc), 0);
    }
    // Made tells the test that the window exists, Release tells the thread to take it down. Both
    // are manual-reset events, so a signal given before the other side waits is not lost.
    struct Hung {
        HANDLE Made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        HANDLE Release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        static DWORD WINAPI Thread(void* data)
        {
            auto self = static_cast<Hung*>(data);
            // A window belongs to the thread that made it, and that thread waits on an event below
            // instead of taking messages. It also has to destroy the window itself, as other
            // threads cannot.
            HWND wnd = CreateWindowExW(0, ResidentWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
            SetEvent(self->Made);
            WaitForSingleObject(self->Release, 10000);
            DestroyWindow(wnd);
            return 0;
        }
    } hung;
    HANDLE thread = CreateThread(nullptr, 0, Hung::Thread, &hung, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(hung.Made, 5000), WAIT_OBJECT_0);
    // Shows that the next check fails for want of an answer and not for want of a window.
    EXPECT_NE(FindResidentLauncher(), nullptr);
    EXPECT_FALSE(HandOverToResident(300));
    SetEvent(hung.Release);
    WaitForSingleObject(thread, 5000);
    for (HANDLE h : {thread, hung.Made, hung.Release}) CloseHandle(h);
    // The thread has ended by now and its window with it, so later tests do not find a resident
    // that is none.
    EXPECT_EQ(FindResidentLauncher(), nullptr);
}

// A window that counts the requests to open the launcher that reach it.
struct RequestCounter {
    // Static, because the window procedure gets no object to count in.
    static inline int Requests = 0;
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        // The same number is given to the key hook in the test below; the two have to agree.
        if (msg == WM_APP + 7) ++Requests;
        return DefWindowProcW(wnd, msg, wParam, lParam);
    }
    static HWND Make()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = L"ResidentTestRequests";
        // A second registration fails and is ignored, since the class of the first one is still
        // there.
        RegisterClassW(&wc);
        Requests = 0;
        return CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
};

// The hook holds keys typed after the Windows key for the launcher it asked for. Here that
// launcher stays away, so the held key has to be let go to the window in the foreground, late but
// not lost, and the request must have been made once.
TEST(ResidentKeys, KeysHeldForALauncherThatNeverComesGoWhereTheForegroundIsAfterAWhile)
{
    // A window of the test has the keyboard; the launcher (a window that nobody shows) never
    // comes, and nobody answers the request to open it.
    UniqueWindow edit(CreateWindowExW(0, L"EDIT", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 30, nullptr, nullptr,
                                      nullptr, nullptr));
    UniqueWindow launcher(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
    UniqueWindow notify(RequestCounter::Make());
    SetForegroundWindow(edit.get());
    SetFocus(edit.get());
    // Without the focus in the edit field the key would end elsewhere and the checks below would
    // say nothing.
    ASSERT_EQ(GetFocus(), edit.get());
    TWindowsKey keys(notify.get(), WM_APP + 7, launcher.get());
    ASSERT_TRUE(keys.Installed());
    auto text = [&edit] {
        wchar_t buffer[32] = {};
        GetWindowTextW(edit.get(), buffer, 32);
        return std::wstring(buffer);
    };
    Resident::TypeAtOnce({VK_LWIN, 'A'});
    // Long enough for the key to arrive if it were not held. The edit field must still be empty
    // now and have the letter within the next five seconds.
    PumpFor(100);
    EXPECT_EQ(text(), L"") << "the key went its way at once instead of waiting for the launcher";
    EXPECT_TRUE(PumpUntil([&] { return text() == L"a"; }, 5000)) << "the held key never came";
    EXPECT_EQ(RequestCounter::Requests, 1) << "the launcher was not asked to open, or more than once";
}

// A nonzero tag on the form marks a command in progress. The second toggle must be ignored while
// it is set, and the third, after it was cleared, must close: the refusal may not be remembered.
TEST_F(Resident, AKeyWhileACommandOfTheLauncherIsUnderWayLeavesItOpen)
{
    Start();
    RunScript({
        {"started", Always, [&] { R->Toggle(); }},
        {"open", OpenNow(),
         [&] {
             MainForm->SetTag(1);  // a dialog or a drag of the launcher
             R->Toggle();
         }},
        {"a while later", After(300),
         [&] {
             EXPECT_TRUE(Showing());
             MainForm->SetTag(0);
             R->Toggle();
         }},
        {"hidden", HiddenAfterRun(1), [] {}},
    });
}

// Both items end the resident, but they differ in the value that starts it at log-on: quitting
// keeps it, clearing the check item removes it.
TEST_F(Resident, TheMenuItemsTurnTheModeOffAndEndTheResidentLauncher)
{
    struct Case {
        const char* Name;
        std::function<void()> Choose;
        bool RunValueKept;
    } cases[] = {
        {"Beenden", [] { MainForm->Quit1->Click(); }, true},
        {"the check item", [] { MainForm->WindowsKey1->Click(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // One fixture serves both cases, so the count has to begin again.
        Runs = 0;
        // The content does not matter here, only whether the value is there afterwards. The size
        // is in bytes: one character and the terminating null, two bytes each.
        RegSetKeyValueW(HKEY_CURRENT_USER, RunKeyPath, RunValueName, REG_SZ, L"x", 4);
        Start();
        RunScript({{"started", Always, [&] { R->RequestShow(); }},
                   {"open", OpenNow(),
                    [&] {
                        MainForm->PopupMenu1Popup(MainForm->PopupMenu1);
                        EXPECT_TRUE(MainForm->WindowsKey1->Checked());
                        EXPECT_EQ(MainForm->WindowsKey1->Caption(), L"Mit Windows-Taste öffnen");
                        EXPECT_TRUE(MainForm->Quit1->Visible());
                        c.Choose();
                    }}},
                  false);
        // The loop ended by itself, after the run had ended and been written.
        EXPECT_EQ(Runs, 1);
        EXPECT_FALSE(Showing());
        DWORD size = 0;
        // Asked without a buffer, the call just tells whether a string value of this name exists.
        EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, RunKeyPath, RunValueName, RRF_RT_REG_SZ, nullptr, nullptr, &size) ==
                      ERROR_SUCCESS,
                  c.RunValueKept);
        // Destroyed before the next case: Start would create the new resident first and drop the
        // old one after it, so for a moment there would be two.
        R.reset();
        DeleteRunValue();
    }
}

// No Start here, so the form is that of a one-shot launcher. Choosing the item must do two things:
// enter the program for the next log-on, and start a resident now.
TEST_F(Resident, WithoutAResidentLauncherTheCheckItemTurnsTheModeOn)
{
    MainForm->PopupMenu1Popup(MainForm->PopupMenu1);
    EXPECT_FALSE(MainForm->WindowsKey1->Checked());
    EXPECT_FALSE(MainForm->Quit1->Visible());
    MainForm->WindowsKey1->Click();
    wchar_t value[1024] = {};
    // The size is in bytes and not in characters, as the registry function wants it.
    DWORD size = sizeof(value);
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, RunKeyPath, RunValueName, RRF_RT_REG_SZ, nullptr, value, &size),
              ERROR_SUCCESS);
    // The path stands in quotes, so that blanks in it do not split the command line, and the
    // switch stands outside them.
    EXPECT_EQ(std::wstring(value), L"\"" + ProgramFileName() + L"\" /resident");
    ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
    const ShellExecuteCall& start = Recorded().ShellExecutes[0];
    EXPECT_EQ(start.Operation, L"open");
    EXPECT_EQ(start.File, L"\"" + ProgramFileName() + L"\"");
    EXPECT_EQ(start.Parameters, L"/resident");
}

// Font and link are changed in the run and looked up on disk straight after the second message,
// within the same step. No later end of the run can have helped.
TEST_F(Resident, LoggingOffWritesTheRunBeforeItsMessageReturns)
{
    Start();
    RunScript({{"started", Always, [&] { R->RequestShow(); }},
               {"open", OpenNow(),
                [&] {
                    MainForm->MiddleFont1->Click();
                    LinkList->Add(L"Zr Sitzung\t" + Notepad);
                    // A window that returned FALSE here would object to the log-off.
                    EXPECT_EQ(SendMessageW(R->Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
                    SendMessageW(R->Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
                    // The process may end as soon as the message returns.
                    DWORD type = 0, value = 0;
                    EXPECT_TRUE(GetDword(OptionsKey, L"ShellStartMenuFolderSize", type, value));
                    EXPECT_EQ(value, 10u);
                    EXPECT_EQ(LinkFile(), Ansi(L"Zr Sitzung\t" + Notepad + L"\r\n"));
                }}},
              false);
    EXPECT_FALSE(Showing());
}

// Has the form of FindFirstChangeNotificationW and fails like it, so the launcher meets the same
// result as when the system is out of resources.
HANDLE WINAPI RefuseToWatch(LPCWSTR, BOOL, DWORD)
{
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return INVALID_HANDLE_VALUE;
}

TEST_F(Resident, WhileTheProgramsFoldersCannotBeWatchedEveryShowingReadsThem)
{
    // Restores the calls on any way out of the test body.
    struct Restore {
        TFolderWatchCalls Saved = FolderWatchCalls;
        ~Restore() { FolderWatchCalls = Saved; }
    } restore;
    FolderWatchCalls.First = RefuseToWatch;
    Start();
    RunScript({
        {"started", Always, [&] { R->RequestShow(); }},
        {"the first run", OpenNow(),
         [&] {
             MarkFolder();
             MainForm->CloseLauncher();
         }},
        {"hidden", HiddenAfterRun(1), [&] { R->RequestShow(); }},
        {"read again, changed or not", OpenNow(),
         [&] {
             ASSERT_NE(NodeOf(Folder), nullptr);
             // Nothing changed on disk, yet the altered text must be gone: without a watch the
             // launcher cannot know and has to read.
             EXPECT_FALSE(FolderMarked());
             MainForm->CloseLauncher();
         }},
        {"hidden again", HiddenAfterRun(2), [] {}},
    });
}

// Counts the replacements of one file (its temporary files begin with its path).
std::wstring CountedFile;
int CountedWrites = 0;
bool CountWrite(const std::wstring& temporaryPath)
{
    // A path counts if it begins with the counted one, so the replacements of other files, such as
    // the search history, are left out.
    if (temporaryPath.rfind(CountedFile, 0) == 0) ++CountedWrites;
    return true;
}

TEST_F(Resident, ALogOffWhileTheLauncherShowsWritesTheRunOnce)
{
    Start();
    CountedFile = LinkFilePath();
    CountedWrites = 0;
    // Installed after the path and the counter are set, as the path decides what is counted.
    LineListBeforeReplace = CountWrite;
    RunScript({{"started", Always, [&] { R->RequestShow(); }},
               {"open", OpenNow(),
                [&] {
                    SendMessageW(R->Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
                    SendMessageW(R->Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
                    EXPECT_EQ(CountedWrites, 1);
                }}},
              false);
    LineListBeforeReplace = nullptr;
    EXPECT_FALSE(Showing());
    EXPECT_EQ(Runs, 1);
    // Looked at once more after the loop, because the end of the run is the other occasion to
    // write.
    EXPECT_EQ(CountedWrites, 1) << "written again as the run ended";
}

TEST_F(Resident, AShowingAfterTheDensityChangedWhileHiddenIsLaidOutAtTheNewDensity)
{
    struct Restore {
        ~Restore() { OverrideSystemDpi(0); }
    } restore;
    // From 96 this gives 144. The expected positions are worked out from it: 8 becomes 12, and 514
    // becomes 771, which is the least width and not the exact one.
    const int before = MainForm->PixelsPerInch(), after = before * 3 / 2;
    Start();
    RunScript({
        {"started", Always, [&] { R->RequestShow(); }},
        {"the first run", OpenNow(), [] { MainForm->CloseLauncher(); }},
        {"hidden", HiddenAfterRun(1),
         [&] {
             // The monitor's density changes while the window is hidden: it is told nothing.
             OverrideSystemDpi(static_cast<UINT>(after));
             R->RequestShow();
         }},
        {"the next run", OpenNow(),
         [&] {
             EXPECT_EQ(MainForm->PixelsPerInch(), after);
             EXPECT_EQ(MainForm->ShellTreeView1->Left(), MulDiv(8, after, 96));
             EXPECT_GE(MainForm->ClientWidth(), MulDiv(514, after, 96));
             MainForm->CloseLauncher();
         }},
        {"hidden again", HiddenAfterRun(2), [] {}},
    });
}

TEST_F(Resident, EveryShowingChecksThePicturesItDrawsFromTheCacheWithTheShellAgain)
{
    int asked = 0;
    TLauncherIcons* icons = MainForm->Icons();
    auto real = icons->AskShell;
    // The real function is captured by value, since the member it came from is being replaced by
    // this very function.
    icons->AskShell = [&asked, real](const std::wstring& path, PCIDLIST_ABSOLUTE item) {
        ++asked;
        return real(path, item);
    };
    Start();
    RunScript({
        {"started", Always, [&] { R->RequestShow(); }},
        {"the first run, its pictures checked", [&] { return Open() && asked > 0 && !icons->CheckPending(); },
         [] { MainForm->CloseLauncher(); }},
        {"hidden", HiddenAfterRun(1),
         [&] {
             // Back to zero while hidden, so that a count above 0 in the next step comes from
             // calls made after this point.
             asked = 0;
             R->RequestShow();
         }},
        // Drawn from the cache, then asked once more, as at a start.
        {"the next run, the shell asked again", [&] { return Open() && asked > 0; }, [] { MainForm->CloseLauncher(); }},
        {"hidden again", HiddenAfterRun(2), [] {}},
    });
}

TEST_F(Resident, LinksDatThatCouldNotBeReadOrWrittenIsReadAtTheNextShowingAndTheRunsLinksKept)
{
    WriteFileBytes(LinkFilePath(), Ansi(L"Zr Fremd\t" + Notepad + L"\r\n"));
    // Another program has the file open for itself from before the launcher read it until
    // after the first run ended.
    UniqueFile holder(CreateFileW(LinkFilePath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    // SetUp has already loaded the list, so it is loaded again under the lock, where the reading
    // fails and leaves it empty.
    ReloadLinkList();
    Start();
    RunScript({
        {"started", Always, [&] { R->RequestShow(); }},
        {"the first run", OpenNow(),
         [&] {
             EXPECT_EQ(LinkList->Count(), 0);
             LinkList->Add(L"Zr Eigen\t" + Notes);
             MainForm->CloseLauncher();
         }},
        {"hidden", HiddenAfterRun(1),
         [&] {
             // The hiding could not write, so the link exists in memory alone; dropping it here
             // would lose it for good.
             ASSERT_EQ(LinkList->Count(), 1) << "the run's link was dropped";
             holder.reset();
             EXPECT_EQ(LinkFile(), Ansi(L"Zr Fremd\t" + Notepad + L"\r\n"));
             R->RequestShow();
         }},
        {"the next run", OpenNow(),
         [&] {
             EXPECT_EQ(ItemsOf(*LinkList), (std::vector<std::wstring>{L"Zr Fremd\t" + Notepad, L"Zr Eigen\t" + Notes}));
             // Checked while the launcher still shows, so the file was already brought up to date
             // at the showing and does not wait for the next hiding.
             EXPECT_EQ(LinkFile(), Ansi(L"Zr Fremd\t" + Notepad + L"\r\nZr Eigen\t" + Notes + L"\r\n"));
             MainForm->CloseLauncher();
         }},
        {"hidden again", HiddenAfterRun(2), [] {}},
    });
}

// Three steps a run and one at the end make 301 steps. The counts are taken while hidden, after
// run 10 and after run 100, so both are taken in the same state and can be compared.
TEST_F(Resident, ManyShowingsLeaveTheObjectCountsAndTheMemoryWhereTheyWere)
{
    constexpr int Cycles = 100, Settled = 10;
    GuiObjectCounts countsSettled, countsEnd;
    MemoryUse memorySettled, memoryEnd;
    Start();
    std::vector<Step> steps;
    for (int i = 0; i < Cycles; ++i) {
        // i by value, because the loop variable is gone when the step acts; the results by
        // reference, as they are read after the script.
        steps.push_back({"hidden", HiddenAfterRun(i), [&, i] {
                             if (i == Settled) {
                                 countsSettled = CountGuiObjects();
                                 memorySettled = ProcessMemory();
                             }
                             R->Toggle();
                         }});
        // Each run opens a search too: its list comes and goes with the runs.
        steps.push_back({"open", OpenNow(), [] { PostMessageW(GetFocus(), WM_CHAR, L'z', 1); }});
        steps.push_back({"searching", [] { return Search() && Search()->Active(); }, [&] { R->Toggle(); }});
    }
    steps.push_back({"the last hidden", HiddenAfterRun(Cycles), [&] {
                         countsEnd = CountGuiObjects();
                         memoryEnd = ProcessMemory();
                     }});
    RunScript(steps);
    EXPECT_EQ(Runs, Cycles);
    EXPECT_GT(countsSettled.Gdi, 0u);
    EXPECT_GT(countsSettled.User, 0u);
    // Objects must match exactly, whereas the private memory below may grow by less than 1 MiB,
    // since a heap does not come back to the same size.
    EXPECT_EQ(countsEnd.Gdi, countsSettled.Gdi);
    EXPECT_EQ(countsEnd.User, countsSettled.User);
    EXPECT_GT(memorySettled.Private, 0u);
    const double grownMiB =
        (static_cast<double>(memoryEnd.Private) - static_cast<double>(memorySettled.Private)) / (1024.0 * 1024.0);
    EXPECT_LT(grownMiB, 1.0) << "private memory after " << Settled << " runs " << memorySettled.Private << ", after "
                             << Cycles << " " << memoryEnd.Private;
    std::printf("objects after %d runs: GDI %u, USER %u; after %d: GDI %u, USER %u; private memory %.2f MiB -> %.2f MiB, "
                "working set %.2f MiB -> %.2f MiB\n",
                Settled, countsSettled.Gdi, countsSettled.User, Cycles, countsEnd.Gdi, countsEnd.User,
                memorySettled.Private / 1048576.0, memoryEnd.Private / 1048576.0, memorySettled.WorkingSet / 1048576.0,
                memoryEnd.WorkingSet / 1048576.0);
}

}  // namespace

// ---- Showings in one frame ----

namespace {
// What the launcher's client area shows now, its child windows included, as far as it has been
// drawn: nothing is painted for the reading.
std::vector<uint32_t> ShownPixels()
{
    HWND wnd = MainForm->Handle();
    RECT client{};
    GetClientRect(wnd, &client);
    TBitmap picture(client.right, client.bottom);
    {
        // Without clipping of the child windows the copy takes in their pixels as well. The inner
        // block gives the device context back before the picture is read.
        WindowDC dc(wnd, DCX_CACHE);
        BitBlt(picture.Canvas().Handle(), 0, 0, client.right, client.bottom, dc.get(), 0, 0, SRCCOPY);
    }
    // GDI may still hold the copy in its batch; it has to be carried out before the rows are read
    // directly from memory.
    GdiFlush();
    std::vector<uint32_t> pixels;
    // Rows follow one another without gaps, so pixel x of row y has the index y * width + x, which
    // Differing relies on.
    for (int y = 0; y < picture.Height(); ++y)
        pixels.insert(pixels.end(), picture.ScanLine(y), picture.ScanLine(y) + picture.Width());
    return pixels;
}
// The first frame: what the window shows once the paints that its showing left are done.
std::vector<uint32_t> FirstFrame()
{
    // Nothing is invalidated here: areas that are already valid keep their pixels, and wrong
    // pixels in them stay visible to the test.
    RedrawWindow(MainForm->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return ShownPixels();
}
// What the window shows when all of it is painted anew from what it holds now.
std::vector<uint32_t> FreshlyPainted()
{
    // Invalidates everything including the children and paints it before returning, which gives
    // the measure that the first frame is compared with.
    RedrawWindow(MainForm->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return ShownPixels();
}
// Pixels that differ, in the columns from left on (the whole width by default); pictures of two
// sizes differ everywhere.
int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int left = 0)
{
    // Two empty pictures count as equal, so the tests assert first that something was captured.
    if (a.size() != b.size()) return static_cast<int>(std::max(a.size(), b.size()));
    const int width = MainForm->ClientWidth();
    int differing = 0;
    // The column comes from the index: at a width of 500, index 1203 is column 203 of row 2 and
    // counts for a left of 200. The top byte is masked out, as it holds no colour.
    for (size_t i = 0; i < a.size(); ++i)
        if (static_cast<int>(i % static_cast<size_t>(width)) >= left && (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF))
            ++differing;
    return differing;
}
}  // namespace

// The picture is taken as the window shows, before any paint, and compared with a complete
// repaint. What matches must have been put on from the frame prepared while hidden.
TEST_F(Resident, AShowingWithNothingChangedPutsTheFrameDrawnWhileHiddenOnAtOnce)
{
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    std::vector<uint32_t> asShown, settled;
    bool preparedBefore = false;
    Start();
    EXPECT_TRUE(MainForm->ShowsInOneFrame());
    RunScript({
        {"started", Always, [&] { R->RequestShow(); }},
        {"the first run", OpenNow(), [] { MainForm->CloseLauncher(); }},
        {"hidden, its next frame drawn", [&] { return HiddenAfterRun(1)() && MainForm->FramePrepared(); },
         [&] {
             // Set in a step that waits for the prepared frame; the later check tells that this
             // step was really reached.
             preparedBefore = true;
             // As it shows, before any paint of it.
             R->OnShown = [&] { asShown = ShownPixels(); };
             R->RequestShow();
         }},
        {"the second run", OpenNow(),
         [&] {
             settled = FreshlyPainted();
             MainForm->CloseLauncher();
         }},
        {"hidden again", HiddenAfterRun(2), [] {}},
    });
    EXPECT_TRUE(preparedBefore);
    // The tree takes the focus as the window shows and draws its highlighted row anew; beside
    // it (the picture, the names, the buttons) nothing was painted, yet all of it is there.
    const int besideTree = MainForm->ShellTreeView1->Left() + MainForm->ShellTreeView1->Width();
    ASSERT_FALSE(asShown.empty());
    EXPECT_EQ(Differing(asShown, settled, besideTree), 0);
}

// Each change is made while the launcher is hidden and has its next frame ready, so that frame is
// out of date. The first frame of the next showing must then equal a full repaint, and differ from
// the run before where the change can be seen.
TEST_F(Resident, AChangeBetweenTwoShowingsIsInTheFirstFrame)
{
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    const std::wstring added = User + L"\\Zr Frisch.lnk";
    // Removes the shortcut from the user's Programs folder however the test ends; TearDown covers
    // the fixture folder alone.
    struct Cleanup {
        std::wstring Path;
        ~Cleanup() { DeleteFileW(Path.c_str()); }
    } cleanup{added};
    struct Change {
        const char* Name;
        std::function<void()> Make;
        std::function<bool()> Taken;  // the hidden launcher has taken it in, where it does so itself
        bool Seen;                    // the window shows it
    };
    const std::wstring link = L"Zr Schnell\t" + Notepad;
    const std::vector<Change> changes = {
        {"a shortcut added", [&] { ASSERT_TRUE(CreateShortcut(added, Notepad)); },
         [&] { return NodeOf(added) != nullptr; }, true},
        {"the font size option changed", [] { SetDword(OptionsKey, L"ShellStartMenuFolderSize", 12); }, Always, true},
        {"a quick link added", [&] { WriteFileBytes(LinkFilePath(), Ansi(link + L"\r\n")); }, Always, false},
        {"the DPI changed",
         [] {
             RECT r{};
             GetWindowRect(MainForm->Handle(), &r);
             // The window rectangle that goes with the new density, half as large again: 600 by
             // 400 becomes 900 by 600 with the corner where it was.
             RECT wider{r.left, r.top, r.left + (r.right - r.left) * 3 / 2, r.top + (r.bottom - r.top) * 3 / 2};
             SendMessageW(MainForm->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&wider));
         },
         [] { return MainForm->PixelsPerInch() == 144; }, true},
    };
    std::vector<uint32_t> before, first, fresh;
    std::vector<Step> steps = {
        {"started", Always, [&] { R->RequestShow(); }},
        {"the first run", OpenNow(),
         [&] {
             before = FreshlyPainted();
             MainForm->CloseLauncher();
         }},
    };
    // One run has ended before the first change. Four changes follow, so the count stands at 5
    // after the loop, which is the number of runs expected at the end.
    int run = 1;
    for (const Change& change : changes) {
        steps.push_back({change.Name, [this, run] { return HiddenAfterRun(run)() && MainForm->FramePrepared(); },
                         [&change] { change.Make(); }});
        // Waits for the change to be taken in before showing. The first frame is caught in
        // OnShown, as the step after it comes up to 20 ms or more later, when ordinary paints may
        // have mended the picture.
        steps.push_back({"taken in", change.Taken, [&] {
                             R->OnShown = [&] { first = FirstFrame(); };
                             R->RequestShow();
                         }});
        steps.push_back({"shown", OpenNow(), [&, change] {
                             SCOPED_TRACE(change.Name);
                             fresh = FreshlyPainted();
                             ASSERT_FALSE(first.empty());
                             EXPECT_EQ(Differing(first, fresh), 0) << "the first frame is not what the window holds";
                             if (change.Seen) {
                                 EXPECT_GT(Differing(first, before), 0) << "nothing to be seen changed";
                             }
                             // The changes add up, so each is compared with the state that the one
                             // before it left.
                             before = fresh;
                             // Emptied so that a showing that does not call OnShown is noticed,
                             // instead of passing with the picture of the last one.
                             first.clear();
                             MainForm->CloseLauncher();
                         }});
        ++run;
    }
    Start();
    RunScript(steps);
    EXPECT_EQ(Runs, run);
    // The quick link is not to be seen in the window, so its arrival is checked in the list.
    ASSERT_EQ(LinkList->Count(), 1);
    EXPECT_EQ((*LinkList)[0], link);
}
