// Dragging a tree view's selected node: the drag runs on the mouse capture, asks the control
// under the pointer whether it takes the drop, shows the answer (drop highlight and pointer),
// and ends with a drop there, or is cancelled by a refusing target, Esc or a lost capture.
#include "ShellTreeFixture.h"

#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/TreeView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace shelltree;

namespace {

// A window of its own beside the tree that takes any drop.
class TDropPad : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
};

class TreeViewDrag : public ::testing::Test {
public:
    void SetUp() override
    {
        form = ShownForm(320, 200);
        tree = new TTreeView(form.get());
        tree->SetBounds(0, 0, 220, 200);
        tree->SetParent(form.get());
        one = tree->Items().AddChild(nullptr, L"One");
        two = tree->Items().AddChild(nullptr, L"Two");
        three = tree->Items().AddChild(nullptr, L"Three");
        pad = new TDropPad(form.get());
        pad->SetBounds(230, 0, 90, 200);
        pad->SetParent(form.get());
        Application->ProcessMessages();

        tree->OnClick = [this](TObject*) { events.push_back(L"click"); };
        // The tree takes drops on "Three" only; the pad takes every drop.
        tree->OnDragOver = [this](TObject*, TObject* source, int x, int y, TDragState, bool& accept) {
            accept = source == tree && tree->GetNodeAt(x, y) == three;
        };
        tree->OnDragDrop = [this](TObject* sender, TObject* source, int x, int y) {
            events.push_back(L"drop on tree");
            EXPECT_EQ(sender, tree);
            EXPECT_EQ(source, tree);
            EXPECT_EQ(tree->GetNodeAt(x, y), three);
            EXPECT_FALSE(tree->Dragging());
        };
        pad->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool&) {};
        pad->OnDragDrop = [this](TObject*, TObject* source, int x, int y) {
            events.push_back(L"drop on pad");
            EXPECT_EQ(source, tree);
            padPoint = POINT{x, y};
        };
        tree->OnEndDrag = [this](TObject* sender, TObject* target, int, int) {
            EXPECT_EQ(sender, tree);
            events.push_back(target == tree ? L"end on tree" : target == pad ? L"end on pad" : L"end cancelled");
        };
    }

    POINT RowPoint(TTreeNode* node) const
    {
        RECT r = node->DisplayRect(true);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void Post(UINT msg, POINT p, WPARAM keys) { orbtest::PostMouse(tree->Handle(), msg, p.x, p.y, keys); }
    // The pointer over a client point of the tree, moved there as a user would.
    void MoveTo(POINT p, WPARAM keys = MK_LBUTTON)
    {
        POINT screen = tree->ClientToScreen(p);
        SetCursorPos(screen.x, screen.y);
        Post(WM_MOUSEMOVE, p, keys);
        Application->ProcessMessages();
    }
    // A press on "Two" that begins a drag at once.
    void StartDrag()
    {
        tree->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { tree->BeginDrag(true); };
        MoveTo(RowPoint(two), 0);
        Post(WM_LBUTTONDOWN, RowPoint(two), MK_LBUTTON);
        Application->ProcessMessages();
        ASSERT_TRUE(tree->Dragging());
        ASSERT_EQ(tree->Selected(), two);
    }
    static bool PointerIs(LPCWSTR cursor) { return GetCursor() == LoadCursorW(nullptr, cursor); }
    static bool DragPictureShown()
    {
        POINT at{}, hotspot{};
        return ImageList_GetDragImage(&at, &hotspot) != nullptr;
    }

    FormPtr form;
    TTreeView* tree = nullptr;
    TDropPad* pad = nullptr;
    TTreeNode *one = nullptr, *two = nullptr, *three = nullptr;
    std::vector<std::wstring> events;
    POINT padPoint{-1, -1};
};

TEST_F(TreeViewDrag, TheTargetsAnswerShowsAndTheReleaseDropsWhereItIsAccepted)
{
    StartDrag();
    EXPECT_EQ(GetCapture(), tree->Handle());
    EXPECT_TRUE(DragPictureShown());

    MoveTo(RowPoint(one));
    EXPECT_EQ(tree->DropTarget(), nullptr);
    EXPECT_TRUE(PointerIs(IDC_NO));
    MoveTo(RowPoint(three));
    EXPECT_EQ(tree->DropTarget(), three);
    EXPECT_TRUE(PointerIs(IDC_ARROW));
    EXPECT_EQ(tree->Selected(), two);

    Post(WM_LBUTTONUP, RowPoint(three), 0);
    Application->ProcessMessages();
    EXPECT_EQ(events, (std::vector<std::wstring>{L"drop on tree", L"end on tree"}));
    EXPECT_FALSE(tree->Dragging());
    EXPECT_EQ(tree->DropTarget(), nullptr);
    EXPECT_NE(GetCapture(), tree->Handle());
    EXPECT_FALSE(DragPictureShown());
}

TEST_F(TreeViewDrag, ADropOnAnotherControlReachesItInItsOwnCoordinates)
{
    StartDrag();
    // The point (40, 60) of the pad, in the tree's client coordinates (each has its own border).
    POINT onPad = tree->ScreenToClient(pad->ClientToScreen(POINT{40, 60}));
    MoveTo(onPad);
    EXPECT_TRUE(PointerIs(IDC_ARROW));
    EXPECT_EQ(tree->DropTarget(), nullptr);
    Post(WM_LBUTTONUP, onPad, 0);
    Application->ProcessMessages();
    EXPECT_EQ(events, (std::vector<std::wstring>{L"drop on pad", L"end on pad"}));
    EXPECT_EQ(padPoint.x, 40);
    EXPECT_EQ(padPoint.y, 60);
}

TEST_F(TreeViewDrag, RefusedReleaseEscAndALostCaptureEachCancelWithoutAClick)
{
    struct Ending {
        const char* Name;
        std::function<void(TreeViewDrag&)> End;
    };
    const Ending endings[] = {
        {"release where the drop is refused",
         [](TreeViewDrag& t) {
             t.MoveTo(t.RowPoint(t.one));
             t.Post(WM_LBUTTONUP, t.RowPoint(t.one), 0);
             Application->ProcessMessages();
         }},
        {"Esc",
         [](TreeViewDrag& t) {
             t.MoveTo(t.RowPoint(t.three));
             orbtest::PressKey(t.tree->Handle(), VK_ESCAPE);
         }},
        {"another window takes the capture",
         [](TreeViewDrag& t) {
             t.MoveTo(t.RowPoint(t.three));
             SetCapture(t.form->Handle());
             Application->ProcessMessages();
             ReleaseCapture();
         }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.Name);
        events.clear();
        int keys = 0;
        tree->OnKeyDown = [&keys](TObject*, WORD&, TShiftState) { ++keys; };
        StartDrag();
        ending.End(*this);
        EXPECT_EQ(events, (std::vector<std::wstring>{L"end cancelled"}));
        EXPECT_FALSE(tree->Dragging());
        EXPECT_EQ(tree->DropTarget(), nullptr);
        EXPECT_FALSE(DragPictureShown());
        EXPECT_EQ(keys, 0);  // Esc ends the drag and goes no further
        // The release of the press that began the cancelled drag is no click.
        tree->OnMouseDown = nullptr;
        Post(WM_LBUTTONUP, RowPoint(two), 0);
        Application->ProcessMessages();
        EXPECT_EQ(events, (std::vector<std::wstring>{L"end cancelled"}));
    }
}

TEST_F(TreeViewDrag, EndDragDropsAtThePointerOrCancels)
{
    StartDrag();
    MoveTo(RowPoint(three));
    tree->EndDrag(true);
    EXPECT_EQ(events, (std::vector<std::wstring>{L"drop on tree", L"end on tree"}));

    events.clear();
    StartDrag();
    MoveTo(RowPoint(three));
    tree->EndDrag(false);
    EXPECT_EQ(events, (std::vector<std::wstring>{L"end cancelled"}));
    EXPECT_EQ(tree->DropTarget(), nullptr);
}

}  // namespace
