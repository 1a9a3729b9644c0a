// The tree view over the system control: nodes that outlive the window, expansion requests,
// custom drawing, the tree's own mouse handling and its window styles.
#include "ShellTreeFixture.h"

#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/ImageList.h"
#include "win/Menus.h"
#include "win/TreeView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include <string>
#include <vector>

using namespace shelltree;

namespace {

// One mouse event as the handlers below record it: button and client coordinates, without the
// shift state. The comparison lets EXPECT_EQ check whole lists of events.
struct MouseCall {
    TMouseButton Button;
    int X, Y;
    bool operator==(const MouseCall& o) const { return Button == o.Button && X == o.X && Y == o.Y; }
};

// A shown form with a tree of three top-level nodes, the first with two children.
class TreeViewTest : public ::testing::Test {
protected:
    // The tree gets its parent before its nodes. One stays collapsed, which leaves three visible
    // rows. A test may put its own handler in place of one set here and then loses that record, as
    // the drag test does with OnMouseDown.
    void SetUp() override
    {
        form = ShownForm(300, 200);
        tree = new TTreeView(form.get());
        tree->SetBounds(0, 0, 300, 200);
        tree->SetParent(form.get());
        one = tree->Items().AddChild(nullptr, L"One");
        tree->Items().AddChild(one, L"One A");
        tree->Items().AddChild(one, L"One B");
        two = tree->Items().AddChild(nullptr, L"Two");
        three = tree->Items().AddChild(nullptr, L"Three");
        tree->OnClick = [this](TObject*) { ++clicks; };
        tree->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int x, int y) { downs.push_back({b, x, y}); };
        tree->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int x, int y) { ups.push_back({b, x, y}); };
    }

    // The centre of the node's label in client coordinates. DisplayRect(true) gives the label's
    // box, DisplayRect(false) the whole row.
    POINT RowPoint(TTreeNode* node) const
    {
        RECT r = node->DisplayRect(true);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // The message is queued, so a test calls Application->ProcessMessages before it looks at the
    // result.
    void Post(UINT msg, POINT p, WPARAM keys) { orbtest::PostMouse(tree->Handle(), msg, p.x, p.y, keys); }

    // As the start menu draws it; the system control ignores whole-row selection with lines.
    void StartMenuLook(TColor background)
    {
        tree->SetColor(background);
        tree->SetShowLines(false);
        tree->SetShowButtons(false);
        tree->SetShowRoot(false);
        tree->SetRowSelect(true);
        tree->SetHideSelection(false);
    }

    FormPtr form;
    TTreeView* tree = nullptr;
    TTreeNode *one = nullptr, *two = nullptr, *three = nullptr;
    int clicks = 0;
    std::vector<MouseCall> downs, ups;
};

// Takes the place of a real popup menu, whose own message loop would hold up the test until the
// menu closes. It notes the points instead.
class RecordingMenu : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    void Popup(int x, int y) override { Calls.push_back(POINT{x, y}); }
    std::vector<POINT> Calls;
};

TEST(TreeViewWindow, NodesMadeWithoutAWindowAppearWithTheirStateAndSurviveANewWindow)
{
    FormPtr form = ShownForm(200, 200);
    auto* tree = new TTreeView(form.get());
    tree->SetBounds(0, 0, 200, 200);
    TTreeNode* a = tree->Items().AddChild(nullptr, L"A");
    TTreeNode* a2 = tree->Items().AddChild(a, L"A2");
    tree->Items().AddChild(a2, L"A2x");
    TTreeNode* b = tree->Items().AddChild(nullptr, L"B");
    tree->Items().AddChild(b, L"B1");
    // There is no parent yet and so no window: the open state and the selection are kept in the
    // objects and must be carried into the window made later.
    a->Expand();
    tree->SetSelected(a2);
    ASSERT_FALSE(tree->HandleAllocated());
    EXPECT_EQ(a->ItemId(), nullptr);

    tree->SetParent(form.get());
    // Both rounds run the same checks. DestroyHandle at the end of the first forces Handle() to
    // make a new window for the second, filled from the same node objects.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first window" : "window made again");
        HWND wnd = tree->Handle();
        EXPECT_EQ(SendMessageW(wnd, TVM_GETCOUNT, 0, 0), 5);
        EXPECT_NE(a2->ItemId(), nullptr);
        EXPECT_EQ(tree->NodeFromItem(a2->ItemId()), a2);
        EXPECT_TRUE(a->Expanded());
        EXPECT_FALSE(a2->Expanded());
        EXPECT_FALSE(b->Expanded());
        EXPECT_EQ(tree->Selected(), a2);
        EXPECT_EQ(tree->Items().Count(), 5);
        // Items are numbered depth first, closed branches included: A 0, A2 1, A2x 2, B 3, B1 4.
        EXPECT_EQ(tree->Items().Item(4)->Text(), L"B1");
        tree->DestroyHandle();
        EXPECT_EQ(a->ItemId(), nullptr);
    }
}

TEST_F(TreeViewTest, ExpandingAsksOnceAndMayBeRefused)
{
    TTreeNode* refused = tree->Items().AddChild(nullptr, L"Closed");
    tree->Items().AddChild(refused, L"Hidden child");
    std::vector<TTreeNode*> asked;
    tree->OnExpanding = [&](TObject* sender, TTreeNode* node, bool& allow) {
        EXPECT_EQ(sender, tree);
        asked.push_back(node);
        allow = node != refused;
    };

    one->Expand();
    EXPECT_TRUE(one->Expanded());
    refused->Expand();
    EXPECT_FALSE(refused->Expanded());
    // The system control's own expansion (as by the keyboard) asks as well.
    SendMessageW(tree->Handle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(refused->ItemId()));
    EXPECT_FALSE(refused->Expanded());
    // One entry for the first node and one for each of the two attempts on the refused node: an
    // expansion must not ask twice, whether it comes from the node or from the system control.
    EXPECT_EQ(asked, (std::vector<TTreeNode*>{one, refused, refused}));

    one->Collapse();
    EXPECT_FALSE(one->Expanded());
}

TEST_F(TreeViewTest, NodeAtAPointIsTheNodeOfThatRow)
{
    // One is collapsed, so Three is the last row and a point 2 pixels under it hits no node. The
    // other cases share the middle height of Two's label.
    RECT label = two->DisplayRect(true);
    RECT last = three->DisplayRect(false);
    int y = (label.top + label.bottom) / 2;
    const struct {
        int X, Y;
        TTreeNode* Expected;
    } cases[] = {
        {(label.left + label.right) / 2, y, two},  // on the label
        {1, y, two},                               // in the indentation
        {tree->ClientWidth() - 2, y, two},         // right of the label
        {label.left, last.bottom + 2, nullptr},    // below the last row
        {-1, y, nullptr},                          // outside the window
    };
    for (const auto& c : cases) EXPECT_EQ(tree->GetNodeAt(c.X, c.Y), c.Expected) << c.X << "," << c.Y;
}

TEST_F(TreeViewTest, CustomDrawingDrawsEachItemWithTheCanvasSettings)
{
    // From the high byte down the values hold blue, green and red, as RGB() builds them: 0x00FFFF
    // has full green and red and no blue, which is yellow.
    const TColor background = 0x555555, highlight = 0x3366CC, text = 0x00FFFF;
    StartMenuLook(background);
    tree->SetSelected(two);
    std::vector<std::wstring> drawn;
    bool canvasAttached = true;
    tree->OnCustomDrawItem = [&](TObject* sender, TTreeNode* node, TCustomDrawState state, bool& defaultDraw) {
        EXPECT_EQ(sender, tree);
        EXPECT_TRUE(defaultDraw);
        // Stays true if the canvas had a device context on every call so far. Outside of painting
        // it has none, which is checked after the capture.
        canvasAttached = canvasAttached && tree->Canvas().HandleAllocated();
        drawn.push_back(node->Text());
        bool hot = (state & cdsSelected) != 0 || node->Selected();
        tree->Canvas().Brush().SetColor(hot ? highlight : background);
        tree->Canvas().Font().SetColor(hot ? text : clWhite);
        tree->Canvas().Font().SetStyle(hot ? TFontStyles{fsUnderline} : TFontStyles{0});
    };

    TBitmap shot;
    orbtest::CaptureWindow(tree->Handle(), shot);
    // One entry per visible row, from top to bottom: One's children are hidden in the closed
    // branch, and no row may be drawn twice.
    EXPECT_EQ(drawn, (std::vector<std::wstring>{L"One", L"Two", L"Three"}));
    EXPECT_TRUE(canvasAttached);
    EXPECT_FALSE(tree->Canvas().HandleAllocated());

    RECT window;
    GetWindowRect(tree->Handle(), &window);
    // The picture covers the whole window with its border, while node rectangles count from the
    // client area. With a border of 2 pixels, client point (0, 0) lies at (2, 2) in the picture,
    // so dx and dy are added.
    POINT origin = tree->ClientToScreen(POINT{0, 0});
    int dx = origin.x - window.left, dy = origin.y - window.top;
    auto pixel = [&](int x, int y) { return shot.PixelColor(x + dx, y + dy); };
    // Whole-row selection: the row right of the label has the brush colour.
    RECT selectedRow = two->DisplayRect(false), otherRow = three->DisplayRect(false);
    int right = tree->ClientWidth() - 3;
    EXPECT_EQ(pixel(right, (selectedRow.top + selectedRow.bottom) / 2), highlight);
    EXPECT_EQ(pixel(right, (otherRow.top + otherRow.bottom) / 2), background);
    // The underline of the item's font: one line across the label in the text colour.
    auto longestTextLine = [&](TTreeNode* node, TColor colour) {
        RECT t = node->DisplayRect(true);
        // The highest number of pixels in exactly this colour on a single line of the label; they
        // need not touch. An underline runs across the label and fills more than half a line,
        // while letters alone stay below half.
        int best = 0;
        for (int y = t.top; y < t.bottom; ++y) {
            int run = 0;
            for (int x = t.left; x < t.right; ++x) run += pixel(x, y) == colour ? 1 : 0;
            best = std::max(best, run);
        }
        return std::make_pair(best, static_cast<int>(t.right - t.left));
    };
    auto [underline, width] = longestTextLine(two, text);
    EXPECT_GT(underline, width / 2);
    auto [plainLine, plainWidth] = longestTextLine(three, clWhite);
    EXPECT_LT(plainLine, plainWidth / 2);
}

// A list that draws its pictures itself: the tree draws them in the room the control keeps
// for them (after each level's indent), the selected picture for the selected row, each once
// (a picture with half its alpha shows whether it was drawn twice), and a row anew when its
// picture changes.
TEST_F(TreeViewTest, PicturesOfAListThatDrawsItselfAreDrawnByTheTreeOnceInTheirRoom)
{
    StartMenuLook(0x505050);
    auto list = new TImageList(form.get());
    list->SetDrawsItself(true);
    list->SetHandle(ImageList_Create(16, 16, ILC_COLOR32, 4, 4));
    const std::uint32_t red = 0xFFFF0000u, halfGreen = 0x8000FF00u, blue = 0xFF0000FFu;
    // The pictures get the indices 0 for red, 1 for half-transparent green and 2 for blue. The top
    // byte of each value is the alpha.
    for (std::uint32_t argb : {red, halfGreen, blue}) {
        const std::vector<std::uint32_t> pixels(16 * 16, argb);
        list->AddPicture(pixels.data());
    }
    TTreeNode* oneA = one->Item(0);
    // One and Two have different pictures for the normal and the selected state, so a blue Two
    // beside a red One shows that the selection chose the picture.
    for (TTreeNode* node : {one, two}) {
        node->SetImageIndex(0);
        node->SetSelectedIndex(2);
    }
    for (TTreeNode* node : {oneA, three}) {
        node->SetImageIndex(1);
        node->SetSelectedIndex(1);
    }
    tree->SetImages(list);
    one->Expand(false);
    tree->SetSelected(two);

    TBitmap shot;
    // Captures anew on each call, so it sees changes made since the last one. It reads the middle
    // of the 16-pixel picture, 8 past the indent of the level: with an indent of 19, a level 1
    // node is read at client x = 27.
    auto pictureAt = [&](TTreeNode* node, int level) {
        orbtest::CaptureWindow(tree->Handle(), shot);
        RECT window;
        GetWindowRect(tree->Handle(), &window);
        const POINT origin = tree->ClientToScreen(POINT{0, 0});
        const int indent = static_cast<int>(SendMessageW(tree->Handle(), TVM_GETINDENT, 0, 0));
        const RECT row = node->DisplayRect(false), label = node->DisplayRect(true);
        EXPECT_GE(label.left, level * indent + 16) << "the label overlaps the picture";
        return shot.PixelColor(origin.x - window.left + level * indent + 8,
                               origin.y - window.top + (row.top + row.bottom) / 2);
    };
    // Compares red, green and blue separately and allows a difference of 3 for rounding in the
    // alpha blending. The casts to int keep the subtraction from wrapping around below zero.
    auto alike = [](TColor a, TColor b) {
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 3) return false;
        return true;
    };
    // Half of 0xFF green over 0x50 grey: 0xA7 green, 0x28 red and blue.
    const TColor greenOverGround = RGB(0x28, 0xA7, 0x28);
    EXPECT_EQ(pictureAt(one, 0), static_cast<TColor>(RGB(0xFF, 0, 0)));
    // Drawn twice, the green would be blended onto the first result: (0xFF + 0xA7) / 2 is 0xD3,
    // far outside the tolerance around 0xA7.
    EXPECT_TRUE(alike(pictureAt(oneA, 1), greenOverGround)) << std::hex << pictureAt(oneA, 1);
    EXPECT_EQ(pictureAt(two, 0), static_cast<TColor>(RGB(0, 0, 0xFF)));  // selected
    EXPECT_TRUE(alike(pictureAt(three, 0), greenOverGround)) << std::hex << pictureAt(three, 0);

    three->SetImageIndex(0);
    EXPECT_EQ(pictureAt(three, 0), static_cast<TColor>(RGB(0xFF, 0, 0)));
}

TEST_F(TreeViewTest, LeftClickSelectsFocusesAndClicksOnceWithoutOpening)
{
    tree->SetSelected(three);
    POINT p = RowPoint(one);
    Post(WM_LBUTTONDOWN, p, MK_LBUTTON);
    Post(WM_LBUTTONUP, p, 0);
    Application->ProcessMessages();

    EXPECT_EQ(tree->Selected(), one);
    EXPECT_TRUE(tree->Focused());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, (std::vector<MouseCall>{{mbLeft, p.x, p.y}}));
    EXPECT_EQ(ups, (std::vector<MouseCall>{{mbLeft, p.x, p.y}}));
    EXPECT_FALSE(one->Expanded());

    // A double click is no expansion either: the system control's handling never runs.
    Post(WM_LBUTTONDBLCLK, p, MK_LBUTTON);
    // This second release counts as a further click, which makes two. One has children, so an
    // expansion would show.
    Post(WM_LBUTTONUP, p, 0);
    Application->ProcessMessages();
    EXPECT_FALSE(one->Expanded());
    EXPECT_EQ(clicks, 2);
}

TEST_F(TreeViewTest, RightPressSelectsWhenAskedToAndReleaseOpensTheContextMenu)
{
    auto* menu = new RecordingMenu(form.get());
    tree->SetPopupMenu(menu);
    // The setting decides about the selection alone; the release opens the menu in either case, at
    // the pointer in screen coordinates. One is selected again so that both rounds start alike.
    for (bool rightClickSelect : {false, true}) {
        SCOPED_TRACE(rightClickSelect);
        tree->SetRightClickSelect(rightClickSelect);
        tree->SetSelected(one);
        menu->Calls.clear();
        POINT p = RowPoint(three);
        Post(WM_RBUTTONDOWN, p, MK_RBUTTON);
        Post(WM_RBUTTONUP, p, 0);
        Application->ProcessMessages();

        EXPECT_EQ(tree->Selected(), rightClickSelect ? three : one);
        POINT screen = tree->ClientToScreen(p);
        ASSERT_EQ(menu->Calls.size(), 1u);
        EXPECT_EQ(menu->Calls[0].x, screen.x);
        EXPECT_EQ(menu->Calls[0].y, screen.y);
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(downs.size(), 2u);
    EXPECT_EQ(ups, (std::vector<MouseCall>{{mbRight, RowPoint(three).x, RowPoint(three).y},
                                           {mbRight, RowPoint(three).x, RowPoint(three).y}}));
}

TEST_F(TreeViewTest, ReleaseThatEndsADragIsNoClickAndEndsTheDrag)
{
    std::vector<TObject*> endTargets;
    tree->OnEndDrag = [&](TObject*, TObject* target, int, int) { endTargets.push_back(target); };
    // The drag starts inside the press itself. OnDragOver has no handler here, so nothing accepts
    // the drop and the drag ends with a null target. The release still arrives as a mouse-up event
    // but makes no click.
    tree->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { tree->BeginDrag(true); };
    POINT p = RowPoint(two);
    Post(WM_LBUTTONDOWN, p, MK_LBUTTON);
    Application->ProcessMessages();
    EXPECT_TRUE(tree->Dragging());
    Post(WM_LBUTTONUP, RowPoint(three), 0);
    Application->ProcessMessages();

    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ups.size(), 1u);
    EXPECT_FALSE(tree->Dragging());
    EXPECT_EQ(endTargets, (std::vector<TObject*>{nullptr}));
    EXPECT_EQ(tree->Selected(), two);
}

TEST_F(TreeViewTest, PropertiesReachTheWindow)
{
    // The handle is read once and the properties are set after that: they must change this live
    // window, since a new one would leave wnd stale.
    HWND wnd = tree->Handle();
    auto style = [wnd] { return static_cast<DWORD>(GetWindowLongPtrW(wnd, GWL_STYLE)); };
    EXPECT_TRUE(style() & TVS_HASBUTTONS);
    EXPECT_FALSE(style() & TVS_SHOWSELALWAYS);

    tree->SetRowSelect(true);
    tree->SetShowButtons(false);
    tree->SetShowLines(false);
    tree->SetShowRoot(false);
    tree->SetHideSelection(false);
    tree->SetIndent(19);
    tree->SetColor(0x555555);
    const struct {
        DWORD Bit;
        bool On;
    } bits[] = {{TVS_FULLROWSELECT, true}, {TVS_HASBUTTONS, false}, {TVS_HASLINES, false},
                {TVS_LINESATROOT, false},  {TVS_SHOWSELALWAYS, true}};
    for (const auto& b : bits) EXPECT_EQ((style() & b.Bit) != 0, b.On) << std::hex << b.Bit;
    EXPECT_EQ(SendMessageW(wnd, TVM_GETINDENT, 0, 0), 19);
    EXPECT_EQ(static_cast<COLORREF>(SendMessageW(wnd, TVM_GETBKCOLOR, 0, 0)), 0x555555u);
    EXPECT_EQ(tree->Indent(), 19);
}

}  // namespace
