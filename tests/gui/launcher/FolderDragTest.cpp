// Dragging in the launcher's program tree: the threshold that starts a drag, which drops are
// taken and what the shell is asked to move where, the keep-open mark from the start of the
// drag to one second after its end, and the root that is never moved.
#include "FolderEditingFixture.h"

#include "launcher/Globals.h"
#include "support/TestSupport.h"
#include "win/Application.h"

#include <commctrl.h>
#include <shellapi.h>

#include <gtest/gtest.h>

using namespace launchertest;
using namespace orbtest;

namespace {

using FolderDrag = FolderEditingTest;

TEST_F(FolderDrag, ADragStartsBeyondTenPixelsInEitherDirectionAndOnlyWithTheLeftButton)
{
    // Pressed on a folder: a press and release that starts no drag is a click, which opens or
    // closes the folder and starts nothing.
    struct Case {
        int Dx, Dy;
        UINT Press;
        bool Drags;
    };
    const Case cases[] = {
        {10, 0, WM_LBUTTONDOWN, false},  {-10, 0, WM_LBUTTONDOWN, false}, {0, 10, WM_LBUTTONDOWN, false},
        {0, -10, WM_LBUTTONDOWN, false}, {11, 0, WM_LBUTTONDOWN, true},   {-11, 0, WM_LBUTTONDOWN, true},
        {0, 11, WM_LBUTTONDOWN, true},   {0, -11, WM_LBUTTONDOWN, true},  {0, 30, WM_RBUTTONDOWN, false},
    };
    RunModal([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "moved by " << c.Dx << ", " << c.Dy
                                            << (c.Press == WM_RBUTTONDOWN ? " with the right button" : ""));
            TTreeNode* entry = Node(Ablage);
            POINT p = PointAt(entry);
            Mouse(WM_MOUSEMOVE, p, 0);
            Mouse(c.Press, p, c.Press == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON);
            Mouse(WM_MOUSEMOVE, POINT{p.x + c.Dx, p.y + c.Dy}, c.Press == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON);
            EXPECT_EQ(Tree()->Dragging(), c.Drags);
            EXPECT_EQ(MainForm->Tag(), c.Drags ? 1 : 0);
            EXPECT_EQ(Tree()->Selected(), entry);  // the dragged node is the pressed one
            if (c.Drags) {
                // The press ended with the drag: moving on with the button held, during the
                // pause after the drag and after it, starts no new one.
                bool draggingInPause = true;
                LaterScope later;
                later(300, [&] {
                    Mouse(WM_MOUSEMOVE, POINT{p.x + 3 * c.Dx, p.y + 3 * c.Dy}, MK_LBUTTON);
                    draggingInPause = Tree()->Dragging();
                });
                // Esc cancels the drag; the mark goes one second later.
                PressKey(TreeWnd(), VK_ESCAPE);
                EXPECT_FALSE(draggingInPause);
                EXPECT_FALSE(Tree()->Dragging());
                EXPECT_EQ(MainForm->Tag(), 0);
                EXPECT_FALSE(LeftDown);
                EXPECT_FALSE(Tree()->MouseClick);
                Mouse(WM_MOUSEMOVE, POINT{p.x + 2 * c.Dx, p.y + 2 * c.Dy}, MK_LBUTTON);
                EXPECT_FALSE(Tree()->Dragging());
            }
            // The right button's release opens the context menu.
            if (c.Press == WM_RBUTTONDOWN) Later(150, [] { EndMenu(); });
            Mouse(c.Press == WM_LBUTTONDOWN ? WM_LBUTTONUP : WM_RBUTTONUP, p, 0);
            EXPECT_FALSE(LeftDown);
        }
        EXPECT_TRUE(StillRunning());  // Esc ended drags, not the launcher
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_TRUE(Calls.empty());
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

TEST_F(FolderDrag, EachDropAsksTheShellForOneMoveOrNothing)
{
    struct Case {
        const char* Name;
        const wchar_t* Dragged;
        const wchar_t* Target;  // null: below the last node
        const wchar_t* Open;    // a folder opened first, so that its nodes show
        std::wstring From, To;  // empty: the drop is refused
    };
    const std::wstring item2 = InPrograms(std::wstring(Item2) + L".lnk");
    const std::wstring werkzeuge = InPrograms(Werkzeuge), ablage = InPrograms(Ablage);
    const Case cases[] = {
        {"entry on folder", Item2, Ablage, nullptr, item2, ablage + L"\\Zy Item 2.lnk"},
        {"entry on an entry of another folder", Item2, Notiz, Ablage, item2, ablage + L"\\Zy Item 2.lnk"},
        {"entry on an entry of its own folder", Item2, Item10, nullptr, item2, item2},
        {"folder on folder", Werkzeuge, Ablage, nullptr, werkzeuge, ablage},
        {"folder on entry", Werkzeuge, Notiz, Ablage, werkzeuge, ablage},
        {"entry on the root", Notiz, L"Programs", Ablage, ablage + L"\\Zy Notiz.lnk",
         Programs + L"\\Zy Notiz.lnk"},
        {"entry onto itself", Item2, Item2, nullptr, L"", L""},
        {"entry onto empty space", Item2, nullptr, nullptr, L"", L""},
        {"folder into its own subfolder", Werkzeuge, Tief, Werkzeuge, L"", L""},
        {"folder onto its own entry", Werkzeuge, Inner, Werkzeuge, L"", L""},
    };
    RunModal([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Name);
            Calls.clear();
            Root()->Expand(false);
            if (c.Open) Node(c.Open)->Expand(false);
            TTreeNode* dragged = Node(c.Dragged);
            ASSERT_NE(dragged, nullptr);
            POINT to{};
            if (!c.Target) {
                RECT client;
                GetClientRect(TreeWnd(), &client);
                to = POINT{client.right / 2, client.bottom - 3};
            } else {
                TTreeNode* target = std::wstring(c.Target) == L"Programs" ? Root() : Node(c.Target);
                ASSERT_NE(target, nullptr);
                to = PointAt(target);
                if (target == dragged) to.x += 15;  // beyond the threshold, still on its row
            }
            const bool accepted = !c.From.empty();
            Drag(dragged, to, [&] {
                ASSERT_TRUE(Tree()->Dragging());
                // The tree's picture of the dragged node follows the pointer.
                POINT at{}, hotspot{};
                EXPECT_NE(ImageList_GetDragImage(&at, &hotspot), nullptr);
                // A node that takes the drop shows as its target.
                EXPECT_EQ(Tree()->DropTarget() != nullptr, accepted);
                if (accepted) {
                    EXPECT_EQ(Tree()->DropTarget(), Tree()->GetNodeAt(to.x, to.y));
                }
            });
            EXPECT_FALSE(Tree()->Dragging());
            if (!accepted) {
                EXPECT_TRUE(Calls.empty());
                continue;
            }
            ASSERT_EQ(Calls.size(), 1u);
            const ShellFileCall& call = Calls[0];
            EXPECT_EQ(call.Func, static_cast<UINT>(FO_MOVE));
            EXPECT_EQ(call.From, ListOf(c.From));
            EXPECT_EQ(call.To, ListOf(c.To));
            EXPECT_EQ(call.Flags, FOF_SILENT);
            EXPECT_EQ(call.Owner, MainForm->Handle());
            EXPECT_EQ(call.Mark, 1);
            EXPECT_EQ(Tree()->DropTarget(), nullptr);
        }
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

TEST_F(FolderDrag, TheRootIsNeverMoved)
{
    RunModal([&] {
        // A drag never starts from it.
        POINT p = PointAt(Root());
        Mouse(WM_MOUSEMOVE, p, 0);
        Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
        Mouse(WM_MOUSEMOVE, PointAt(Node(Ablage)), MK_LBUTTON);
        EXPECT_FALSE(Tree()->Dragging());
        EXPECT_EQ(MainForm->Tag(), 0);
        Mouse(WM_LBUTTONUP, PointAt(Node(Ablage)), 0);
        // Nor does a drop move it, however the drop comes.
        Tree()->SetSelected(Root());
        POINT target = PointAt(Node(Ablage));
        MainForm->ShellTreeView1DragDrop(Tree(), Tree(), target.x, target.y);
        bool accept = true;
        MainForm->ShellTreeView1DragOver(Tree(), Tree(), target.x, target.y, dsDragMove, accept);
        EXPECT_FALSE(accept);
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_TRUE(Calls.empty());
}

TEST_F(FolderDrag, AMovedEntryLeavesItsPlaceInTheTreeAndTheLauncherStaysOpenASecondAfterTheDrag)
{
    Answer = ShellAnswer::Carry;
    std::vector<long> marksDuringPause;
    bool runningDuringPause = false;
    RunModal([&] {
        LaterScope later;
        // Inside the pause after the drop: another window takes the activation.
        later(300, [&] {
            marksDuringPause.push_back(MainForm->Tag());
            ActivateOtherWindow();
            runningDuringPause = StillRunning();
            marksDuringPause.push_back(MainForm->Tag());
        });
        Drag(Node(Item2), PointAt(Node(Ablage)));
        EXPECT_EQ(MainForm->Tag(), 0);
        EXPECT_TRUE(StillRunning());  // the deactivation during the pause is not remembered
        EXPECT_EQ(Node(Item2), nullptr);
        TTreeNode* ablage = Node(Ablage);
        ASSERT_NE(ablage, nullptr);
        ablage->Expand(false);
        TTreeNode* moved = Node(Item2);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved->Parent(), ablage);
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(marksDuringPause, (std::vector<long>{1, 1}));
    EXPECT_TRUE(runningDuringPause);
    EXPECT_EQ(GetFileAttributesW(InPrograms(std::wstring(Item2) + L".lnk").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(InPrograms(std::wstring(Ablage) + L"\\" + Item2 + L".lnk").c_str()),
              INVALID_FILE_ATTRIBUTES);
}

}  // namespace
