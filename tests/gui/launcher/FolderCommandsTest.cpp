// The launcher's editing commands: "Ordner erstellen" with the new-folder dialog, "Löschen",
// "Öffnen...", the choice between the Programs folders of all users and of the current user,
// and the context menu's check marks and enabled items; each with the keep-open mark set
// while it runs.
#include "FolderEditingFixture.h"
#include "LauncherTestSupport.h"

#include "controls/GraphicButton.h"
#include "framework/FormManager.h"
#include "launcher/FolderEditing.h"
#include "launcher/FolderForm.h"
#include "launcher/Globals.h"
#include "launcher/Startup.h"
#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/Graphics.h"
#include "win/Menus.h"
#include "win/ShellTreeView.h"
#include "win/StdControls.h"

#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>

using namespace launchertest;
using namespace orbtest;

namespace {

// True for files and folders alike; a path whose attributes cannot be read for some other reason
// also counts as absent.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Posts one WM_CHAR per character and then runs the message loop, so the field has taken the whole
// text on return. No key-down messages are sent, so L"\b" works as the backspace character and
// removes the one before it.
void Type(HWND wnd, const std::wstring& text)
{
    for (wchar_t c : text) PostMessageW(wnd, WM_CHAR, c, 1);
    Application->ProcessMessages();
}

// The width the control's caption takes in the control's font.
int CaptionWidth(TControl& control)
{
    // The bitmap only lends a canvas to measure on; nothing is drawn, so one pixel is enough.
    TBitmap scratch(1, 1);
    scratch.Canvas().Font().Assign(control.Font());
    return scratch.Canvas().TextWidth(control.Caption());
}

// Adds the new-folder dialog to the fixture. The button click blocks in the dialog's modal loop,
// so whatever a test does in the dialog is passed in as a function and runs from there.
struct FolderCommands : FolderEditingTest {
    // The cast is unchecked, so call this only after DialogShown() has returned true.
    TFolderForm* Dialog() const { return static_cast<TFolderForm*>(FolderForm); }
    // The form stays alive after its dialog has ended, so a non-null pointer does not show that
    // the dialog is open; modal state and visibility do.
    bool DialogShown() const { return FolderForm && FolderForm->Modal() && IsWindowVisible(FolderForm->Handle()); }
    // Clicks "Ordner erstellen"; inDialog runs while the dialog is shown and must end it.
    // Returns when the command is done.
    void ClickNewFolder(const std::function<void(TFolderForm&)>& inDialog)
    {
        // Scheduled before the click, because the code after the click does not run until the
        // dialog has ended.
        LaterScope later;
        later(200, [this, inDialog] {
            // Without a dialog the failure is recorded here, and inDialog never gets a null form.
            if (!DialogShown()) {
                ADD_FAILURE() << "no dialog";
                return;
            }
            inDialog(*Dialog());
        });
        HWND button = MainForm->GraphicButton4->Handle();
        RECT r;
        GetClientRect(button, &r);
        ClickAt(button, r.right / 2, r.bottom / 2);
    }
    // The dialog ended as a user would: the name typed into the field, then Enter.
    std::function<void(TFolderForm&)> TypeAndEnter(const std::wstring& name)
    {
        // The name is captured by value, since the returned function runs after this call has
        // ended.
        return [this, name](TFolderForm& dialog) {
            Type(dialog.Edit1->Handle(), name);
            // Read before Enter is sent, so it is the keep-open mark while the dialog is still
            // open.
            MarkInDialog = MainForm->Tag();
            PressKey(dialog.Edit1->Handle(), VK_RETURN);
        };
    }
    // Starts at -1, which is neither mark value, so a dialog that never came cannot pass for one
    // with the mark set.
    long MarkInDialog = -1;
};

// Opens the dialog twice in one launcher run, ending it once with Esc and once with WM_CLOSE. Both
// must cancel: no shell call, no folder and a launcher that keeps running.
TEST_F(FolderCommands, TheNewFolderDialogTakesANameAndOkOnlyWithText)
{
    std::vector<std::wstring> steps;
    RunModal([&] {
        Tree()->SetSelected(Node(Ablage));
        ClickNewFolder([&](TFolderForm& dialog) {
            EXPECT_EQ(dialog.Caption(), L"Ordner erstellen");
            EXPECT_EQ(dialog.Owner(), nullptr);
            EXPECT_TRUE(GetWindowLongW(dialog.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
            EXPECT_EQ(GetFocus(), dialog.Edit1->Handle());
            EXPECT_FALSE(dialog.Button1->Enabled());
            EXPECT_GE(dialog.Label1->Width(), CaptionWidth(*dialog.Label1)) << "the label cuts its caption off";
            Type(dialog.Edit1->Handle(), L"x");
            EXPECT_TRUE(dialog.Button1->Enabled());
            Type(dialog.Edit1->Handle(), L"\b");
            EXPECT_EQ(dialog.Edit1->Text(), L"");
            EXPECT_FALSE(dialog.Button1->Enabled());
            // Enter with an empty field does not end the dialog.
            PressKey(dialog.Edit1->Handle(), VK_RETURN);
            EXPECT_TRUE(DialogShown());
            Type(dialog.Edit1->Handle(), L"Alter Name");
            PressKey(dialog.Edit1->Handle(), VK_ESCAPE);
            steps.push_back(L"first");
        });
        EXPECT_FALSE(DialogShown());
        TForm* first = FolderForm;
        // The same dialog again, with nothing left of the name typed before.
        ClickNewFolder([&](TFolderForm& dialog) {
            EXPECT_EQ(&dialog, first);
            EXPECT_EQ(dialog.Edit1->Text(), L"");
            EXPECT_FALSE(dialog.Button1->Enabled());
            PostMessageW(dialog.Handle(), WM_CLOSE, 0, 0);
            steps.push_back(L"second");
        });
        EXPECT_TRUE(StillRunning());
        // The action has to close the launcher itself; otherwise RunModal waits for its 30 second
        // limit and sets TimedOut.
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    // Shows that both functions ran to their end and in this order, so none of the checks inside
    // them was skipped.
    EXPECT_EQ(steps, (std::vector<std::wstring>{L"first", L"second"}));
    EXPECT_TRUE(Calls.empty());
    EXPECT_FALSE(Exists(DataPath + L"Alter Name"));

    // The dialog lives until the program ends.
    ASSERT_NE(FolderForm, nullptr);
    // The handle is taken now because ExitSequence destroys the form it belongs to.
    HWND dialogWnd = FolderForm->Handle();
    ExitSequence();
    EXPECT_EQ(FolderForm, nullptr);
    EXPECT_FALSE(IsWindow(dialogWnd));
}

// The folder is first made in the data folder and then moved by the shell. With Item2 selected,
// which lies directly in Programs, it ends as Programs\Zy Neu; with Ablage selected, as
// Programs\Zy Ablage\Zy Neu.
TEST_F(FolderCommands, ANewFolderGoesBesideTheSelectedEntryOrIntoTheSelectedFolder)
{
    // The move is really carried out, so the disk and the tree can be checked afterwards.
    Answer = ShellAnswer::Carry;
    struct Case {
        const wchar_t* Selected;
        std::wstring Parent;  // where the folder lands
    };
    const Case cases[] = {{Item2, Programs}, {Ablage, InPrograms(Ablage)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Selected, c.Selected + wcslen(c.Selected)));
        Calls.clear();
        // Filled inside the run and checked after it. By then the pointer is only compared with
        // null and must not be dereferenced.
        TTreeNode* newNode = nullptr;
        bool selectedExpanded = false;
        RunModal([&] {
            Tree()->SetSelected(Node(c.Selected));
            ClickNewFolder(TypeAndEnter(L"Zy Neu"));
            EXPECT_EQ(MainForm->Tag(), 0);
            TTreeNode* selected = Tree()->Selected();
            // A failed ASSERT leaves only this lambda, skipping CloseLauncher; the run then ends
            // through the time limit.
            ASSERT_NE(selected, nullptr);
            EXPECT_EQ(selected->Text(), c.Selected);
            selectedExpanded = selected->Expanded();
            newNode = Node(L"Zy Neu");
            if (newNode) {
                // The tree's folder list is indexed by a node's absolute index, so this ties the
                // new caption to the path behind it.
                EXPECT_EQ(Tree()->Folders(newNode->AbsoluteIndex())->PathName(), c.Parent + L"\\Zy Neu");
            }
            MainForm->CloseLauncher();
        });
        EXPECT_FALSE(TimedOut);
        EXPECT_EQ(MarkInDialog, 1);
        ASSERT_EQ(Calls.size(), 1u);
        EXPECT_EQ(Calls[0].Func, static_cast<UINT>(FO_MOVE));
        EXPECT_EQ(Calls[0].From, ListOf(DataPath + L"Zy Neu"));
        // The target is the parent folder with a closing backslash, not the new folder's own path.
        EXPECT_EQ(Calls[0].To, ListOf(c.Parent + L"\\"));
        EXPECT_EQ(Calls[0].Flags, FOF_SILENT);
        EXPECT_EQ(Calls[0].Owner, MainForm->Handle());
        EXPECT_EQ(Calls[0].Mark, 1);
        EXPECT_TRUE(Exists(c.Parent + L"\\Zy Neu"));
        EXPECT_FALSE(Exists(DataPath + L"Zy Neu"));
        EXPECT_NE(newNode, nullptr) << "the new folder does not show in the tree";
        // A selected folder is opened to show it.
        if (std::wstring(c.Selected) == Ablage) {
            EXPECT_TRUE(selectedExpanded);
        }
        // Each case starts without the folder, so finding it can only be due to that case's own
        // command.
        DeleteTree(c.Parent + L"\\Zy Neu");
    }
}

// Each name is typed and confirmed with Enter, yet the command has to stop before the shell is
// asked and clear the mark again.
TEST_F(FolderCommands, NamesThatCreateNothing)
{
    Answer = ShellAnswer::Carry;
    CreateDirectoryW((DataPath + L"Zy Neu").c_str(), nullptr);  // left in the data folder before
    // The data folder is Daten inside the scratch folder, so this resolves to Zy Raus directly in
    // the scratch folder, which TearDown deletes in any case.
    const std::wstring outside = DataPath + L"..\\Zy Raus";
    struct Case {
        const char* Name;
        std::wstring Typed;
    };
    const Case cases[] = {
        {"a folder of that name in the data folder", L"Zy Neu"},
        {"blanks only", L"   "},
        {"a path instead of a name", L"..\\Zy Raus"},
    };
    RunModal([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Name);
            Tree()->SetSelected(Node(Ablage));
            ClickNewFolder(TypeAndEnter(c.Typed));
            EXPECT_EQ(MainForm->Tag(), 0);
            EXPECT_EQ(MarkInDialog, 1);
        }
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_TRUE(Calls.empty());
    EXPECT_FALSE(Exists(InPrograms(std::wstring(Ablage) + L"\\Zy Neu")));
    EXPECT_FALSE(Exists(outside));
    // The folder that was there before belongs to someone else and must survive the refused
    // command.
    EXPECT_TRUE(Exists(DataPath + L"Zy Neu"));
}

// The failing answer moves nothing, so the folder just made in the data folder would stay there
// unless the command removes it.
TEST_F(FolderCommands, AFolderTheShellDidNotTakeIsNotLeftInTheDataFolder)
{
    Answer = ShellAnswer::Fail;
    RunModal([&] {
        Tree()->SetSelected(Node(Ablage));
        ClickNewFolder(TypeAndEnter(L"Zy Neu"));
        EXPECT_EQ(Calls.size(), 1u);
        EXPECT_FALSE(Exists(DataPath + L"Zy Neu"));
        // So the same name works the next time.
        Answer = ShellAnswer::Carry;
        ClickNewFolder(TypeAndEnter(L"Zy Neu"));
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    // The second call proves the point: with the folder left behind, the name would have been
    // refused before reaching the shell.
    EXPECT_EQ(Calls.size(), 2u);
    EXPECT_TRUE(Exists(InPrograms(std::wstring(Ablage) + L"\\Zy Neu")));
}

// Calls the handler directly, because ClickNewFolder reports a failure when no dialog comes.
// FolderForm must still be null, as a dialog once made would stay allocated.
TEST_F(FolderCommands, WithoutASelectedNodeTheButtonMakesNoDialog)
{
    RunModal([&] {
        Tree()->SetSelected(nullptr);
        MainForm->FolderClick(MainForm->GraphicButton4);
        EXPECT_EQ(FolderForm, nullptr);
        EXPECT_EQ(MainForm->Tag(), 0);
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
}

// Deletes an entry and a folder through the menu item, then tries the root. An entry is shown
// without its extension, so Zy Item 2 has to reach the shell as Zy Item 2.lnk.
TEST_F(FolderCommands, DeleteAsksTheShellToDeleteForGoodAndTheRootIsRefused)
{
    Answer = ShellAnswer::Carry;
    struct Case {
        const wchar_t* Selected;
        std::wstring Path;
    };
    const Case cases[] = {{Item2, InPrograms(std::wstring(Item2) + L".lnk")}, {Werkzeuge, InPrograms(Werkzeuge)}};
    RunModal([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Selected, c.Selected + wcslen(c.Selected)));
            Calls.clear();
            Tree()->SetSelected(Node(c.Selected));
            MainForm->Delete1->Click();
            ASSERT_EQ(Calls.size(), 1u);
            const ShellFileCall& call = Calls[0];
            EXPECT_EQ(call.Func, static_cast<UINT>(FO_DELETE));
            EXPECT_EQ(call.From, ListOf(c.Path));
            EXPECT_TRUE(call.ToNull);
            // The shell asks for confirmation itself, and nothing goes to the recycle bin.
            EXPECT_EQ(call.Flags, FOF_SILENT);
            EXPECT_EQ(call.Owner, MainForm->Handle());
            EXPECT_EQ(call.Mark, 1);
            EXPECT_EQ(MainForm->Tag(), 0);
            EXPECT_FALSE(Exists(c.Path));
            EXPECT_EQ(Node(c.Selected), nullptr);
        }
        // The shortcut inside the deleted folder went with it.
        EXPECT_FALSE(Exists(InPrograms(std::wstring(Werkzeuge) + L"\\" + Inner + L".lnk")));

        // The root is the whole Programs folder.
        Calls.clear();
        Tree()->SetSelected(Root());
        // Calls the handler itself, so the refusal does not depend on the menu item being
        // disabled.
        MainForm->Delete1Click(MainForm->Delete1);
        EXPECT_TRUE(Calls.empty());
        EXPECT_EQ(MainForm->Tag(), 0);
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_TRUE(Exists(Programs));
}

TEST_F(FolderCommands, OpenStartsTheSelectedItemThroughTheShellAndTheLauncherStaysOpen)
{
    struct Case {
        const wchar_t* Selected;
        std::wstring Path;
    };
    // A null selection stands for the root node, whose path is the Programs folder itself.
    const Case cases[] = {{Item10, InPrograms(std::wstring(Item10) + L".lnk")},
                          {Ablage, InPrograms(Ablage)},
                          {nullptr, Programs}};
    std::vector<long> marks;
    // Takes the place of ShellExecute, so nothing is started. It notes the mark at the moment of
    // the call, and records null parameters and directory as flags because the stored strings are
    // empty either way.
    SideEffects().ShellExecuteFn = [&marks](HWND owner, LPCWSTR op, LPCWSTR file, LPCWSTR params, LPCWSTR dir,
                                            INT show) {
        marks.push_back(MainForm->Tag());
        Recorded().ShellExecutes.push_back(
            ShellExecuteCall{owner, op, file, L"", L"", show, params == nullptr, dir == nullptr});
        // ShellExecute reports success with a value above 32, so 42 counts as started.
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
    };
    RunModal([&] {
        for (const Case& c : cases) {
            Tree()->SetSelected(c.Selected ? Node(c.Selected) : Root());
            MainForm->Open1->Click();
            EXPECT_EQ(MainForm->Tag(), 0);
        }
        EXPECT_TRUE(StillRunning());
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    // Stops the test on a wrong count, so the loop below cannot index past the recorded calls.
    ASSERT_EQ(Recorded().ShellExecutes.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const ShellExecuteCall& call = Recorded().ShellExecutes[i];
        EXPECT_EQ(call.Owner, MainForm->Handle());
        EXPECT_EQ(call.Operation, L"open");
        EXPECT_EQ(call.File, L"\"" + cases[i].Path + L"\"");
        EXPECT_TRUE(call.ParametersNull);
        EXPECT_TRUE(call.DirectoryNull);
        EXPECT_EQ(call.ShowCmd, SW_SHOW);
    }
    EXPECT_EQ(marks, (std::vector<long>{1, 1, 1}));
    EXPECT_TRUE(Calls.empty());
}

// Runs without the modal loop, so the exception travels from the handler straight to the test. It
// must not be swallowed, and the mark must be cleared on the way out.
TEST_F(FolderCommands, AFailingShellCallLeavesNoKeepOpenMark)
{
    SideEffects().FileOperationFn = [](SHFILEOPSTRUCTW*) -> int { throw std::runtime_error("shell gone"); };
    Tree()->SetSelected(Node(Item2));
    EXPECT_THROW(MainForm->Delete1Click(MainForm->Delete1), std::runtime_error);
    EXPECT_EQ(MainForm->Tag(), 0);
}

TEST_F(FolderCommands, TheMenuMarksTheScopeAndEnablesDeleteAndOpenByTheSelection)
{
    struct Case {
        const char* Name;
        // A function rather than a node, so each node is looked up only when its case runs.
        std::function<TTreeNode*()> Select;
        bool Delete, Open;
    };
    const Case cases[] = {
        {"no selection", [] { return nullptr; }, false, false},
        {"an entry", [this] { return Node(Item2); }, true, true},
        {"a folder", [this] { return Node(Ablage); }, true, true},
        {"the root", [this] { return Root(); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Tree()->SetSelected(c.Select());
        // Calls the popup handler without opening a menu, which would block in its own message
        // loop.
        MainForm->PopupMenu1Popup(MainForm->PopupMenu1);
        EXPECT_EQ(MainForm->Delete1->Enabled(), c.Delete);
        EXPECT_EQ(MainForm->Open1->Enabled(), c.Open);
    }
    // Only the index is changed, not the tree: the check marks follow FolderIndex alone, 0 for the
    // current user and 1 for all users.
    for (std::int32_t index : {0, 1}) {
        FolderIndex = index;
        MainForm->PopupMenu1Popup(MainForm->PopupMenu1);
        EXPECT_EQ(MainForm->CurrentUser1->Checked(), index == 0);
        EXPECT_EQ(MainForm->AllUsers1->Checked(), index == 1);
    }
}

// First switches the scope back and forth on the fixture's form, then goes through a complete
// start and end of the program to see what is stored.
TEST_F(FolderCommands, TheScopeItemsSwitchTheTreeAndTheChoiceIsStoredForTheNextStart)
{
    auto rootPath = [this] { return Tree()->Folders(0)->PathName(); };
    EXPECT_EQ(rootPath(), Programs);
    MainForm->AllUsers1->Click();
    EXPECT_EQ(FolderIndex, 1);
    EXPECT_EQ(MainForm->TreeRoot(), L"rfCommonPrograms");
    EXPECT_EQ(rootPath(), TCustomShellTreeView::RootFolderPath(L"rfCommonPrograms"));
    // Both roots must differ on this machine, or the switch would prove nothing.
    EXPECT_NE(rootPath(), Programs);
    TTreeNode* shown = Root();
    MainForm->AllUsers1->Click();  // the folder shown already: nothing is read again
    EXPECT_EQ(Root(), shown);
    MainForm->CurrentUser1->Click();
    EXPECT_EQ(FolderIndex, 0);
    EXPECT_EQ(rootPath(), Programs);
    EXPECT_NE(Node(Ablage), nullptr);

    // A whole run: the current user's folder chosen in the menu is stored at the end.
    ExitSequence();
    ResetProgramState();
    DataFolder = DataPath;
    // Starts from the other choice, all users, so the 0 read at the end can only come from the
    // click during the run.
    SetDword(OptionsKey, L"ShellStartMenuFolderIndex", 1);
    StartupPhaseA();
    std::wstring shownDuringRun;
    LaterScope later;
    // Queued before StartupPhaseB because it has to fire while that call is running the launcher.
    later(100, [&] {
        MainForm->CurrentUser1->Click();
        shownDuringRun = Tree()->Folders(0)->PathName();
        MainForm->CloseLauncher();
    });
    // Ends a launcher that is still open after ten seconds, so a failure cannot hang the test.
    later(10000, [] {
        if (MainForm && MainForm->Modal()) MainForm->SetModalResult(mrAbort);
    });
    StartupPhaseB();
    EXPECT_EQ(shownDuringRun, Programs);
    // 7 is neither choice, so a read that leaves the variable untouched cannot pass for a stored
    // 0.
    DWORD type = 0, value = 7;
    EXPECT_TRUE(GetDword(OptionsKey, L"ShellStartMenuFolderIndex", type, value));
    EXPECT_EQ(value, 0u);
    SetProgramRegistryKey(L"");
}

}  // namespace
