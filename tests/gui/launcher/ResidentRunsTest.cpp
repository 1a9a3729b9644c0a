// The resident launcher's runs: every showing a fresh start, what it reads again and writes at
// each hiding, log-off, and what many showings leave behind.
#include "ResidentFixture.h"

using namespace residenttest;

namespace {

// The first showing is pictured untouched, its run then disorders the tree, the font, the focus
// and the search, and the second showing has to match that picture pixel for pixel. This needs
// both showings at font size 8, so the option stored in between is one that is read as 8.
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
             // A failed ASSERT leaves this lambda alone, not the test: the loop goes on, and the
             // next step then waits in vain for a search that was not opened.
             ASSERT_NE(folder, nullptr);
             folder->Expand(false);
             // Looked up after its parent was expanded, and the shortcut below after this one: the
             // lookup goes through the nodes that the tree holds by then.
             TTreeNode* inner = NodeOf(Inner);
             ASSERT_NE(inner, nullptr);
             inner->Expand(false);
             MainForm->ShellTreeView1->SetSelected(NodeOf(Inner + L"\\Zr Tief.lnk"));
             MainForm->LargeFont1->Click();
             MainForm->GraphicButton2->SetFocus();
             // Posted rather than sent, so the loop handles the character after this step has
             // returned, at the window that has the focus now, the button.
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
             // The store held 12 and now holds 9. A second run at size 8 therefore shows that the
             // option was read anew; a size kept in memory would still be 12.
             R->RequestShow();
         }},
        {"the second run", OpenNow(),
         [&] {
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
    // Empty pictures would let the loops below count nothing and pass, and unequal sizes would
    // lead them outside the smaller one.
    ASSERT_FALSE(fresh.Empty());
    ASSERT_EQ(again.Width(), fresh.Width());
    ASSERT_EQ(again.Height(), fresh.Height());
    int differing = 0;
    for (int y = 0; y < fresh.Height(); ++y)
        for (int x = 0; x < fresh.Width(); ++x) differing += fresh.PixelColor(x, y) != again.PixelColor(x, y);
    EXPECT_EQ(differing, 0) << "the second showing does not look as the first";
}


// The first run gives the place, the second must come 40 pixels further right at the same width,
// and the third, with nothing written by the test before it, must come exactly where the second
// was closed.
TEST_F(Resident, APlaceWrittenWhileHiddenIsWhereTheNextShowingComes)
{
    // Another start of the program (or the user) moved the window meanwhile: its place is read
    // anew, as a start reads it; the showing after that comes where that one was left.
    RECT first{}, moved{}, again{};
    Start();
    RunScript({
        {"started", Always, [&] { R->RequestShow(); }},
        {"the first run", OpenNow(),
         [&] {
             GetWindowRect(MainForm->Handle(), &first);
             MainForm->CloseLauncher();
         }},
        {"hidden", HiddenAfterRun(1),
         [&] {
             // Both edges move by the same amount, so the width stays: 100 to 700 becomes 140 to
             // 740. A negative edge is stored as its two's complement bits.
             SetDword(ProgramKey, L"WinNormPosLeft", static_cast<DWORD>(first.left + 40));
             SetDword(ProgramKey, L"WinNormPosRight", static_cast<DWORD>(first.right + 40));
             R->RequestShow();
         }},
        {"the second run", OpenNow(),
         [&] {
             GetWindowRect(MainForm->Handle(), &moved);
             MainForm->CloseLauncher();
         }},
        {"hidden again", HiddenAfterRun(2), [&] { R->RequestShow(); }},
        {"the third run", OpenNow(),
         [&] {
             GetWindowRect(MainForm->Handle(), &again);
             MainForm->CloseLauncher();
         }},
        {"hidden at last", HiddenAfterRun(3), [] {}},
    });
    EXPECT_EQ(moved.left, first.left + 40);
    EXPECT_EQ(moved.right - moved.left, first.right - first.left);
    EXPECT_TRUE(EqualRect(&again, &moved));
}

// The test alters the text of a node in the tree, not the folder on disk. Nodes that are kept
// carry the altered text into the next run, while a fresh reading brings the real name back, so
// the text tells whether the folder was read.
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
    // This shortcut lies in the user's Programs folder itself, beside the fixture folder and not
    // in it, so it is removed here. A failed ASSERT in a step does not skip this line.
    DeleteFileW(added.c_str());
}


// The rename happens inside the fixture folder, whose own node stays as it was. The second run
// must therefore show the folder closed and list its entries again on opening, with the new name
// present and the old one gone.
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


// The file passes through three states: empty after the first hiding, one foreign line written by
// the test, and after the second hiding that line followed by the one the run added. The foreign
// line has to survive, so the launcher may not write back a list from before it.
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
             // Added in memory alone; the check after the next hiding is the one that finds it on
             // disk.
             LinkList->Add(L"Zr Eigen\t" + Notes);
             MainForm->CloseLauncher();
         }},
        {"hidden again", HiddenAfterRun(2),
         [&] { EXPECT_EQ(LinkFile(), Ansi(L"Zr Fremd\t" + Notepad + L"\r\nZr Eigen\t" + Notes + L"\r\n")); }},
    });
}


TEST_F(Resident, WhatAnotherLauncherLearntMeanwhileIsTakenInAndKeptAtTheNextHiding)
{
    // What a one-shot launcher would write between two showings: a choice made after "zr".
    auto anotherLaunchersChoice = [&] {
        // A history and file state of its own, so nothing of what the resident holds in memory
        // gets into this save.
        TSearchHistory other;
        other.RecordChoice(L"zr", Notepad, SearchHistoryStamp());
        TStringList lines;
        other.Format(lines);
        LineListFileState state;
        ASSERT_EQ(SaveLineListFile(SearchHistoryFilePath(), lines, state, SearchHistoryLineKey), LineListResult::Ok);
    };
    Start();
    RunScript({
        {"started", Always, [&] { R->RequestShow(); }},
        {"the first run", OpenNow(),
         [&] {
             EXPECT_TRUE(MainForm->Learning().History().Choices().empty());
             // The first of the two starts counted at the end; the second run adds the one for
             // Notepad. The choice for Notepad comes from the file and is counted apart from the
             // starts.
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
             TSearchHistory written;
             written.Parse(lines);
             EXPECT_EQ(written.Choices().size(), 1u);
             EXPECT_EQ(written.Starts().size(), 2u) << "both runs' starts are kept beside the other's choice";
         }},
    });
}


// The checks stand in the same step as the messages, directly after them. Looked at after the loop
// had ended, the files could also have been written by the ordinary end of a run.
TEST_F(Resident, LoggingOffWritesTheRunBeforeItsMessageReturns)
{
    Start();
    RunScript({{"started", Always, [&] { R->RequestShow(); }},
               {"open", OpenNow(),
                [&] {
                    MainForm->MiddleFont1->Click();
                    LinkList->Add(L"Zr Sitzung\t" + Notepad);
                    // The order is the system's: first the question, which TRUE answers with
                    // consent, then the message whose wParam TRUE says that the session really
                    // ends. Both go to a window of this thread, so each call returns after the
                    // window procedure has handled it.
                    EXPECT_EQ(SendMessageW(R->Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
                    SendMessageW(R->Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
                    // The process may end as soon as the message returns.
                    DWORD type = 0, value = 0;
                    EXPECT_TRUE(GetDword(OptionsKey, L"ShellStartMenuFolderSize", type, value));
                    EXPECT_EQ(value, 10u);
                    EXPECT_EQ(LinkFile(), Ansi(L"Zr Sitzung\t" + Notepad + L"\r\n"));
                }}},
              false);
    // The script was told not to ask for the end, so coming here at all means that the session's
    // end also ended the loop.
    EXPECT_FALSE(Showing());
}

// Fails as FindFirstChangeNotificationW does, with INVALID_HANDLE_VALUE and not null, and with an
// error code set.
HANDLE WINAPI RefuseToWatch(LPCWSTR, BOOL, DWORD)
{
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return INVALID_HANDLE_VALUE;
}


TEST_F(Resident, WhileTheProgramsFoldersCannotBeWatchedEveryShowingReadsThem)
{
    // Puts the real calls back when the test body is left, also by a failed ASSERT, so later tests
    // can watch folders again.
    struct Restore {
        TFolderWatchCalls Saved = FolderWatchCalls;
        ~Restore() { FolderWatchCalls = Saved; }
    } restore;
    // Replaced before Start, so the resident is created with the refusing call already in place.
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
             EXPECT_FALSE(FolderMarked());
             MainForm->CloseLauncher();
         }},
        {"hidden again", HiddenAfterRun(2), [] {}},
    });
}


// Counts the replacements of one file (its temporary files begin with its path).
std::wstring CountedFile;
int CountedWrites = 0;
// rfind with position 0 looks at the beginning alone, so this is a test for the prefix. An empty
// CountedFile would be a prefix of every path, so the path is set before the hook is installed.
bool CountWrite(const std::wstring& temporaryPath)
{
    if (temporaryPath.rfind(CountedFile, 0) == 0) ++CountedWrites;
    return true;
}


// The run could be written at two places, at the session message and as the run ends. The count is
// read after both: 1 at the first shows that it was written in time, 1 at the second that it was
// not repeated.
TEST_F(Resident, ALogOffWhileTheLauncherShowsWritesTheRunOnce)
{
    Start();
    CountedFile = LinkFilePath();
    CountedWrites = 0;
    LineListBeforeReplace = CountWrite;
    RunScript({{"started", Always, [&] { R->RequestShow(); }},
               {"open", OpenNow(),
                [&] {
                    SendMessageW(R->Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
                    SendMessageW(R->Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
                    EXPECT_EQ(CountedWrites, 1);
                }}},
              false);
    // The hook is global and would go on counting in later tests.
    LineListBeforeReplace = nullptr;
    EXPECT_FALSE(Showing());
    EXPECT_EQ(Runs, 1);
    EXPECT_EQ(CountedWrites, 1) << "written again as the run ended";
}


TEST_F(Resident, AShowingAfterTheDensityChangedWhileHiddenIsLaidOutAtTheNewDensity)
{
    struct Restore {
        ~Restore() { OverrideSystemDpi(0); }
    } restore;
    // One and a half times the density at the start: 96 becomes 144, at which the tree's left edge
    // of 8 lies at 12 and the least client width of 514 is 771.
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
    // Counts and passes the question on to the real function, copied before it was replaced;
    // calling the member itself from here would recurse.
    icons->AskShell = [&asked, real](const std::wstring& path, PCIDLIST_ABSOLUTE item) {
        ++asked;
        return real(path, item);
    };
    Start();
    RunScript({
        {"started", Always, [&] { R->RequestShow(); }},
        {"the first run, its pictures checked", [&] { return Open() && asked > 0 && !icons->CheckPending(); },
         [&] {
             // Set to zero before the closing and not after it, as the shell may be asked for the
             // next run while the launcher is still hidden; such calls would otherwise be lost
             // from the count.
             asked = 0;
             MainForm->CloseLauncher();
         }},
        {"hidden", HiddenAfterRun(1), [&] { R->RequestShow(); }},
        // Asked once more for the next run, as at a start: while hidden, as its frame is drawn,
        // or as it shows.
        {"the next run, the shell asked again", [&] { return Open() && asked > 0 && !icons->CheckPending(); },
         [] { MainForm->CloseLauncher(); }},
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
    // The share mode 0 above makes other attempts to open the file fail while the holder lives.
    // The list is loaded again now so that it meets the lock and comes out empty.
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
             ASSERT_EQ(LinkList->Count(), 1) << "the run's link was dropped";
             // Released before the file is read here, since the lock would keep the test out too.
             // The foreign line alone shows that the hiding wrote nothing over it.
             holder.reset();
             EXPECT_EQ(LinkFile(), Ansi(L"Zr Fremd\t" + Notepad + L"\r\n"));
             R->RequestShow();
         }},
        {"the next run", OpenNow(),
         [&] {
             // The foreign line comes first and the run's own link after it, in memory and on disk
             // alike, and this while the launcher still shows: the writing was made up for at the
             // showing, not at the next hiding.
             EXPECT_EQ(ItemsOf(*LinkList), (std::vector<std::wstring>{L"Zr Fremd\t" + Notepad, L"Zr Eigen\t" + Notes}));
             EXPECT_EQ(LinkFile(), Ansi(L"Zr Fremd\t" + Notepad + L"\r\nZr Eigen\t" + Notes + L"\r\n"));
             MainForm->CloseLauncher();
         }},
        {"hidden again", HiddenAfterRun(2), [] {}},
    });
}


TEST_F(Resident, ManyShowingsLeaveTheObjectCountsAndTheMemoryWhereTheyWere)
{
    // The first ten runs may fill caches and create what stays for good; the comparison is between
    // run 10 and run 100, so a leak of one object a run would show as 90.
    constexpr int Cycles = 100, Settled = 10;
    GuiObjectCounts countsSettled, countsEnd;
    MemoryUse memorySettled, memoryEnd;
    Start();
    std::vector<Step> steps;
    for (int i = 0; i < Cycles; ++i) {
        // The step for i waits until i runs have ended, so i = 0 holds before the first one. The
        // index is captured by value because the steps run after this loop is over.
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
    EXPECT_EQ(countsEnd.Gdi, countsSettled.Gdi);
    EXPECT_EQ(countsEnd.User, countsSettled.User);
    EXPECT_GT(memorySettled.Private, 0u);
    // Converted before the subtraction, so memory that shrank gives a negative number, which
    // passes.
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
