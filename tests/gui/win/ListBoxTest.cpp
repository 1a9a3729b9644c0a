// The owner-drawn list box: texts kept by the object and counted by the window, the exact
// search, drawing with the selection colours, and its events and keys.
#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/Form.h"
#include "win/ListBox.h"
#include "win/StdControls.h"

#include <gtest/gtest.h>

using namespace orbtest;

namespace {

// Checks the list box from both sides: the texts and selection its object reports, and what its
// window answers to messages such as LB_GETCOUNT and WM_PRINTCLIENT. Each test gets its own form
// with the list and a default button, freed at the end. Tests of drawing and input show the form
// first, then send messages or keys and read what the event handlers noted down.
class ListForm : public TForm {
public:
    ListForm() : TForm(nullptr)
    {
        SetCaption(L"Liste");
        SetClientSize(300, 200);
        List = CreateNamed<TListBox>(this, L"List");
        List->SetParent(this);
        List->SetBounds(10, 10, 200, 150);
        List->SetItemHeight(21);
        Ok = CreateNamed<TButton>(this, L"Ok");
        Ok->SetParent(this);
        Ok->SetBounds(220, 10, 70, 25);
        Ok->SetDefault(true);
        FinishCreate();
    }
    TListBox* List;
    TButton* Ok;
};

struct ListBoxTest : ::testing::Test {
    ListForm* Form = new ListForm();
    ~ListBoxTest() override { TComponent::Free(Form); }
    // Asks the window and not the object, so a change that stayed in the object alone would be
    // noticed.
    LRESULT WindowCount() { return SendMessageW(Form->List->Handle(), LB_GETCOUNT, 0, 0); }
    void Fill(std::initializer_list<const wchar_t*> texts)
    {
        for (const wchar_t* t : texts) Form->List->Items().Add(t);
    }
    // Lets the list draw its client area into a bitmap of the same size, so the pixels do not
    // depend on what covers the window on screen. GdiFlush ends the batch of pending drawing
    // before anyone reads them.
    void Capture(TBitmap& picture)
    {
        HWND wnd = Form->List->Handle();
        RECT r;
        GetClientRect(wnd, &r);
        picture.SetSize(r.right, r.bottom);
        SendMessageW(wnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(picture.Canvas().Handle()), PRF_CLIENT);
        GdiFlush();
    }
};

TEST_F(ListBoxTest, EveryChangeOfTheTextsReachesTheWindowsRowCount)
{
    Fill({L"a", L"b", L"c"});
    EXPECT_EQ(WindowCount(), 3);
    Form->List->Items().Delete(1);
    EXPECT_EQ(WindowCount(), 2);
    // With "b" gone from index 1, "c" moves up into its place.
    EXPECT_EQ(Form->List->Items()[1], L"c");
    Form->List->Items().Insert(0, L"z");
    EXPECT_EQ(WindowCount(), 3);
    Form->List->Items().Clear();
    EXPECT_EQ(WindowCount(), 0);

    // During an update the window keeps its old count, here 0; the 5000 rows reach it at
    // EndUpdate.
    Form->List->BeginUpdate();
    for (int i = 0; i < 5000; ++i) Form->List->Items().Add(std::to_wstring(i));
    EXPECT_EQ(WindowCount(), 0);
    Form->List->EndUpdate();
    EXPECT_EQ(WindowCount(), 5000);
    EXPECT_EQ(Form->List->Count(), 5000);
}

TEST_F(ListBoxTest, ExactSearchComparesWholeTextsWithoutLetterCase)
{
    // The last two texts differ in letter case alone, so "Abc" fits both and the first, 1, is
    // given. A mere beginning ("ab"), an extra space and an empty text find nothing. The umlaut
    // shows that case is ignored beyond ASCII too.
    Fill({L"C:\\Äpfel\\Birne.exe", L"abc", L"ABC"});
    const std::pair<const wchar_t*, int> cases[] = {
        {L"c:\\äpfel\\birne.EXE", 0}, {L"Abc", 1}, {L"ab", -1}, {L"abc ", -1}, {L"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(Form->List->FindExact(c.first), c.second) << testing::PrintToString(std::wstring(c.first));
}

TEST_F(ListBoxTest, RowsAreDrawnByTheHandlerWithTheSelectionColoursPrepared)
{
    Fill({L"eins", L"zwei", L"drei"});
    struct Drawn {
        int Index;
        TOwnerDrawState State;
        TColor Brush, Text;
        RECT Rect;
    };
    std::vector<Drawn> drawn;
    Form->List->OnDrawItem = [&](TWinControl*, int index, const RECT& r, TOwnerDrawState state) {
        TCanvas& c = Form->List->Canvas();
        // The colours are noted before the handler changes anything, so they are those the list
        // prepared. The fill then uses the same brush, which the pixel checks below rely on.
        drawn.push_back(Drawn{index, state, c.Brush().Color(), c.Font().Color(), r});
        c.FillRect(r);
    };
    Form->Show();
    Form->List->SetItemIndex(1);
    // Showing and selecting may have drawn rows already; only those of the capture are to count.
    drawn.clear();
    TBitmap picture;
    Capture(picture);
    ASSERT_EQ(drawn.size(), 3u);
    for (const Drawn& d : drawn) {
        bool selected = d.Index == 1;
        EXPECT_EQ((d.State & odSelected) != 0, selected) << d.Index;
        EXPECT_EQ(d.Brush, selected ? clHighlight : clWindow) << d.Index;
        EXPECT_EQ(d.Text, selected ? clHighlightText : clWindowText) << d.Index;
        EXPECT_EQ(d.Rect.top, d.Index * 21);
        EXPECT_EQ(d.Rect.bottom - d.Rect.top, 21);
    }
    // Rows are 21 high, so y = 31 lies in row 1 (21 to 41), the selected one, and y = 10 in row 0.
    // The system colours are turned into RGB values to compare with pixels.
    EXPECT_EQ(picture.PixelColor(100, 21 + 10), ColorToRGB(clHighlight));
    EXPECT_EQ(picture.PixelColor(100, 10), ColorToRGB(clWindow));
}

TEST_F(ListBoxTest, ClicksSelectAndDoubleClicksRaiseTheirEvents)
{
    Fill({L"eins", L"zwei"});
    Form->Show();
    int clicks = 0, doubles = 0;
    Form->List->OnClick = [&](TObject*) { ++clicks; };
    Form->List->OnDblClick = [&](TObject*) { ++doubles; };
    HWND wnd = Form->List->Handle();
    // y = 26 falls in row 1.
    PostMouse(wnd, WM_LBUTTONDOWN, 20, 21 + 5, MK_LBUTTON);
    PostMouse(wnd, WM_LBUTTONUP, 20, 21 + 5);
    Application->ProcessMessages();
    EXPECT_EQ(Form->List->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubles, 0);
    // The double click message is posted directly, so the result does not hang on the system's
    // double click time.
    PostMouse(wnd, WM_LBUTTONDBLCLK, 20, 5, MK_LBUTTON);
    PostMouse(wnd, WM_LBUTTONUP, 20, 5);
    Application->ProcessMessages();
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(Form->List->ItemAtPos(POINT{20, 5}), 0);
    // Two rows of 21 end at 42; y = 100 is below them and hits no item.
    EXPECT_EQ(Form->List->ItemAtPos(POINT{20, 100}), -1);
}

TEST_F(ListBoxTest, EnterGoesToTheListOnlyWhileItWantsItAndARowIsSelected)
{
    Fill({L"eins"});
    Form->Show();
    int okClicks = 0, listEnters = 0;
    Form->Ok->OnClick = [&](TObject*) { ++okClicks; };
    Form->List->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        if (key == VK_RETURN) ++listEnters;
    };
    HWND wnd = Form->List->Handle();
    PressKey(wnd, VK_RETURN);  // not wanted: the default button
    Form->List->SetWantReturns(true);
    PressKey(wnd, VK_RETURN);  // wanted, but nothing selected: the default button
    // Only the selection differs between the second and third press, so it alone moves Enter from
    // the button to the list.
    Form->List->SetItemIndex(0);
    PressKey(wnd, VK_RETURN);  // the list's own
    EXPECT_EQ(okClicks, 2);
    EXPECT_EQ(listEnters, 1);
}

}  // namespace
