// The list view over the virtual system list: what the control shows comes from the item
// objects, marks follow their items when items move, sorting, editing in place, clicks, column
// clicks, typing, and items that are filled in on first use.
#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/Form.h"
#include "win/ListView.h"
#include "win/StdControls.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace orbtest;

namespace {

// Runs list views in real windows and compares the item objects with what the system control
// answers to LVM messages. ShownForm makes a visible form and FormPtr frees it through
// TComponent::Free. The fixture puts a report list with three columns on such a form; tests that
// need another set-up make a second form. CountingList logs the calls that preview and complete
// its deferred items, so tests can tell which items were filled in, and how often.
struct FormFree {
    void operator()(TForm* form) const { TComponent::Free(form); }
};
using FormPtr = std::unique_ptr<TForm, FormFree>;

// The caller owns the form. Messages are processed before it is handed out, so those left from
// showing it do not mix with the test's own.
FormPtr ShownForm()
{
    FormPtr form(new TForm(nullptr));
    form->SetClientSize(400, 300);
    form->FinishCreate();
    form->Show();
    Application->ProcessMessages();
    return form;
}

// The text the system control shows for an item and column.
std::wstring ShownText(TListView* list, int index, int column)
{
    // Zeroed, so a text that the control does not supply reads as empty. Being a virtual list, the
    // control holds no texts and asks for them when this message comes.
    wchar_t buffer[260] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = 260;
    SendMessageW(list->Handle(), LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

// Reads the objects alone, in their present order; ShownText gives the control's side.
std::vector<std::wstring> Captions(TListView* list)
{
    std::vector<std::wstring> out;
    for (int i = 0; i < list->Items().Count(); ++i) out.push_back(list->Items()[i]->Caption());
    return out;
}

// A list whose items count how often they were completed.
class CountingList : public TListView {
public:
    using TListView::TListView;
    // Adds an item whose caption is known at once, while its image and sub-item wait for
    // CompleteItem.
    TListItem* AddDeferred(const std::wstring& caption)
    {
        // The cast holds because CreateItem below makes this list's items, and makes them of this
        // class.
        auto item = static_cast<CountingItem*>(Items().Add());
        item->SetCaption(caption);
        item->MarkDeferred();
        return item;
    }
    std::vector<std::wstring> Completed;
    std::vector<std::wstring> Previewed;
    // How long each completion takes, in milliseconds; 0 for no wait.
    int CompletionMs = 0;

protected:
    // Gives the list a way to call Defer on its items.
    class CountingItem : public TListItem {
    public:
        using TListItem::TListItem;
        void MarkDeferred() { Defer(); }
    };
    std::unique_ptr<TListItem> CreateItem() override { return std::make_unique<CountingItem>(this); }
    // Sets image 1 where CompleteItem sets 7, so an item's image tells how far it was filled in.
    void PreviewItem(TListItem* item) override
    {
        Previewed.push_back(item->Caption());
        item->SetImageIndex(1);
    }
    // Logs the caption at each call and does not check for repeats: an item completed twice
    // appears twice in Completed.
    void CompleteItem(TListItem* item) override
    {
        if (CompletionMs) Sleep(static_cast<DWORD>(CompletionMs));
        Completed.push_back(item->Caption());
        item->SetImageIndex(7);
        item->AddSubItem(L"sub of " + item->Caption());
    }
};

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = ShownForm();
        list = new TListView(form.get());
        list->SetBounds(0, 0, 400, 300);
        list->SetViewStyle(vsReport);
        for (const wchar_t* caption : {L"Name", L"Wert", L"Mehr"}) {
            TListColumn* column = list->Columns().Add();
            column->SetCaption(caption);
            column->SetWidth(120);
        }
        // The parent comes last, so the style and columns are set on a list that has no parent
        // yet.
        list->SetParent(form.get());
    }
    // An empty sub text adds no sub-item at all, which is not the same as adding an empty one.
    TListItem* Add(const std::wstring& caption, const std::wstring& sub = L"")
    {
        TListItem* item = list->Items().Add();
        item->SetCaption(caption);
        if (!sub.empty()) item->AddSubItem(sub);
        return item;
    }

    FormPtr form;
    TListView* list = nullptr;
};

TEST_F(ListViewTest, TheControlShowsTheItemObjectsAndTheirChanges)
{
    Add(L"Alpha", L"1");
    TListItem* beta = Add(L"Beta", L"2");
    beta->AddSubItem(L"zwei");
    EXPECT_EQ(SendMessageW(list->Handle(), LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(ShownText(list, 1, 0), L"Beta");
    EXPECT_EQ(ShownText(list, 1, 1), L"2");
    EXPECT_EQ(ShownText(list, 1, 2), L"zwei");
    // "Alpha" has one sub-item, so nothing stands behind its column 2 and the control shows an
    // empty text.
    EXPECT_EQ(ShownText(list, 0, 2), L"");

    beta->SetCaption(L"Gamma");
    // Sub-items count from the column after the caption: sub-item 0 is the control's column 1.
    beta->SetSubItem(0, L"3");
    EXPECT_EQ(ShownText(list, 1, 0), L"Gamma");
    EXPECT_EQ(ShownText(list, 1, 1), L"3");

    list->Items().Delete(0);
    EXPECT_EQ(SendMessageW(list->Handle(), LVM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(ShownText(list, 0, 0), L"Gamma");
    // The object outlives the deletion of its neighbour and reports its new place.
    EXPECT_EQ(beta->Index(), 0);

    EXPECT_EQ(list->Columns()[1]->Caption(), L"Wert");
    HWND header = reinterpret_cast<HWND>(SendMessageW(list->Handle(), LVM_GETHEADER, 0, 0));
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(list->Columns()[2]->Width(), 120);
}

TEST_F(ListViewTest, MarksStayWithTheirItemsWhenItemsMoveOrGo)
{
    list->SetMultiSelect(true);
    for (const wchar_t* c : {L"a", L"b", L"c", L"d"}) Add(c);
    TListItem* b = list->Items()[1];
    TListItem* d = list->Items()[3];
    b->SetSelected(true);
    d->SetSelected(true);
    list->SetItemFocused(d);

    // Moves "b" from 1 to 2 and "d" from 3 to 4. Marks tied to row numbers would now be on "a" and
    // "c".
    TListItem* first = list->Items().Insert(0);
    first->SetCaption(L"new");
    EXPECT_TRUE(b->Selected());
    EXPECT_TRUE(d->Selected());
    EXPECT_FALSE(first->Selected());
    EXPECT_FALSE(list->Items()[1]->Selected());  // "a", now where "b" was
    EXPECT_EQ(list->ItemFocused(), d);
    EXPECT_EQ(list->SelCount(), 2);

    list->Items().Delete(1);  // "a"
    EXPECT_TRUE(b->Selected());
    EXPECT_TRUE(d->Selected());
    // With "b" at 1 and "d" at 3 both selected, Selected gives the earlier one.
    EXPECT_EQ(list->Selected(), b);

    // Inside an update the same holds, and the control learns it at the end.
    list->Items().BeginUpdate();
    // The object b points to is gone after this line, so b is not used again. The order is then
    // "new", "c", "d", and "top" goes in front.
    list->Items().Delete(b->Index());
    list->Items().Insert(0)->SetCaption(L"top");
    // Asked while the update is still open, before the control has learned of the moves.
    EXPECT_TRUE(d->Selected());
    list->Items().EndUpdate();
    EXPECT_EQ(Captions(list), (std::vector<std::wstring>{L"top", L"new", L"c", L"d"}));
    EXPECT_EQ(SendMessageW(list->Handle(), LVM_GETITEMCOUNT, 0, 0), 4);
    EXPECT_EQ(list->Selected(), d);
    EXPECT_EQ(list->SelCount(), 1);
    // Starting from -1 searches from the first row on. The control's own first selected row is 3,
    // where "d" now stands.
    EXPECT_EQ(SendMessageW(list->Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 3);
}

TEST_F(ListViewTest, NewContentStartsAtTheTopWhileAddedItemsKeepThePlace)
{
    // Clearing and refilling inside one update is what counts as new content here; a single Add
    // outside it does not.
    auto fill = [this](const std::wstring& prefix) {
        list->Items().BeginUpdate();
        list->Items().Clear();
        for (int i = 0; i < 200; ++i) Add(prefix + std::to_wstring(i));
        list->Items().EndUpdate();
    };
    auto top = [this] { return SendMessageW(list->Handle(), LVM_GETTOPINDEX, 0, 0); };
    fill(L"a");
    list->Items()[150]->MakeVisible();
    const LRESULT scrolled = top();
    // Makes sure the list really scrolled; at top row 0 the comparison after the next Add would
    // prove little. A list 300 high shows far fewer than 50 rows, so bringing row 150 into view
    // puts the top row beyond 100.
    ASSERT_GT(scrolled, 100);
    Add(L"more");
    EXPECT_EQ(top(), scrolled);
    fill(L"b");
    EXPECT_EQ(top(), 0);
}

TEST_F(ListViewTest, RemovingTheSelectedItemReportsASelectionChange)
{
    Add(L"a");
    TListItem* b = Add(L"b");
    list->SetSelected(b);
    int changes = 0;
    // Starts as the item itself, so the null checked below can only have come from the handler.
    TListItem* reported = b;
    list->OnChange = [&](TObject*, TListItem* item, TItemChange change) {
        // Other kinds of change are left out; only changes of state are counted.
        if (change != ctState) return;
        ++changes;
        reported = item;
    };
    // The report carries no item, as the selected one is going away. From here on b must not be
    // used.
    b->Delete();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(reported, nullptr);
    EXPECT_EQ(list->Selected(), nullptr);

    list->SetSelected(list->Items()[0]);
    changes = 0;
    reported = list->Items()[0];
    // Clearing the whole list gives one report as well, again without an item.
    list->Items().Clear();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(reported, nullptr);
    EXPECT_EQ(list->SelCount(), 0);
    // A new item in the same place is not selected.
    Add(L"c");
    EXPECT_EQ(list->Selected(), nullptr);
}

TEST_F(ListViewTest, ItemsMadeBeforeTheWindowKeepTheirMarksInANewWindow)
{
    FormPtr other = ShownForm();
    auto* early = new TListView(other.get());
    early->SetViewStyle(vsReport);
    early->Columns().Add()->SetCaption(L"Name");
    for (const wchar_t* c : {L"x", L"y", L"z"}) early->Items().Add()->SetCaption(c);
    // No parent is set yet, so the mark is made before the list goes on its form and has to reach
    // the window made later.
    early->SetSelected(early->Items()[2]);
    early->SetParent(other.get());
    EXPECT_EQ(SendMessageW(early->Handle(), LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(early->Selected(), early->Items()[2]);
    EXPECT_EQ(early->ItemFocused(), early->Items()[2]);

    // Another item than before, so that the new window must show the latest selection and not the
    // first one.
    early->SetSelected(early->Items()[1]);
    // The system control's own marks go with its window; the second window can get them from the
    // objects alone.
    early->DestroyHandle();
    early->HandleNeeded();
    EXPECT_EQ(early->Selected(), early->Items()[1]);
    EXPECT_EQ(ShownText(early, 1, 0), L"y");
}

TEST_F(ListViewTest, SortingUsesTheCompareEventOrTheCaptionsAndKeepsTheSelection)
{
    for (const wchar_t* c : {L"delta", L"Alpha", L"charlie", L"bravo"}) Add(c);
    TListItem* charlie = list->Items()[2];
    list->SetSelected(charlie);

    // No compare event is set yet, so the captions decide.
    list->AlphaSort();
    EXPECT_EQ(Captions(list), (std::vector<std::wstring>{L"Alpha", L"bravo", L"charlie", L"delta"}));
    EXPECT_EQ(list->Selected(), charlie);
    EXPECT_EQ(ShownText(list, 0, 0), L"Alpha");

    int calls = 0;
    list->OnCompare = [&](TObject* sender, TListItem* a, TListItem* b, int data, int& compare) {
        ++calls;
        EXPECT_EQ(sender, list);
        EXPECT_EQ(data, 0);
        // The result comes in as 0, so a handler that leaves it alone calls the two items equal.
        EXPECT_EQ(compare, 0);
        // The longer caption goes first: "charlie" (7 letters) against "Alpha" (5) gives -1, the
        // reverse gives 1, equal lengths 0.
        compare = b->Caption().size() < a->Caption().size() ? -1 : (b->Caption().size() > a->Caption().size());
    };
    list->AlphaSort();
    EXPECT_GT(calls, 0);
    // Longest first; "charlie" and "Alpha"/"bravo"/"delta" of equal length keep their order.
    EXPECT_EQ(Captions(list), (std::vector<std::wstring>{L"charlie", L"Alpha", L"bravo", L"delta"}));
    EXPECT_EQ(list->Selected(), charlie);
    // The control's selected row has followed "charlie" to row 0.
    EXPECT_EQ(SendMessageW(list->Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);

    // The operands are swapped, which sorts downwards. OnCompare is still set but does not take
    // part: by length "charlie" would come first. "Alpha" is last because a capital compares below
    // small letters.
    list->CustomSort([](TListItem* a, TListItem* b) { return b->Caption().compare(a->Caption()); });
    EXPECT_EQ(Captions(list), (std::vector<std::wstring>{L"delta", L"charlie", L"bravo", L"Alpha"}));
}

TEST_F(ListViewTest, SettingASortTypeSortsOnceAndLaterItemsStayWhereTheyAreAdded)
{
    Add(L"b");
    Add(L"a");
    list->SetSortType(stText);
    EXPECT_EQ(Captions(list), (std::vector<std::wstring>{L"a", L"b"}));
    // "0" would sort before "a", yet it stays at the end.
    Add(L"0");
    EXPECT_EQ(Captions(list), (std::vector<std::wstring>{L"a", L"b", L"0"}));
}

TEST_F(ListViewTest, DeferredItemsAreCompletedWhenDrawnOrReadOnlyOnce)
{
    FormPtr other = ShownForm();
    auto* counting = new CountingList(other.get());
    counting->SetBounds(0, 0, 300, 120);
    counting->SetViewStyle(vsReport);
    counting->Columns().Add()->SetCaption(L"Name");
    counting->Columns().Add()->SetCaption(L"Mehr");
    counting->SetParent(other.get());
    counting->Items().BeginUpdate();
    for (int i = 0; i < 500; ++i) counting->AddDeferred(L"item " + std::to_wstring(i));
    counting->Items().EndUpdate();
    // Paints before it returns, so Completed already holds the rows drawn when the next line reads
    // it.
    UpdateWindow(counting->Handle());

    // Only the rows on screen were asked for; each once.
    const size_t drawn = counting->Completed.size();
    EXPECT_GT(drawn, 0u);
    // The list is 120 high, header included, so 20 rows cannot fit; a higher count would mean that
    // items off screen were completed.
    EXPECT_LT(drawn, 20u);
    EXPECT_EQ(counting->Completed.front(), L"item 0");
    EXPECT_TRUE(counting->Items()[499]->Deferred());
    // Item 1 was completed by the paint. Asking the control for its text gives the new sub-item
    // without completing it again, as the unchanged count shows.
    EXPECT_EQ(ShownText(counting, 1, 1), L"sub of item 1");
    EXPECT_EQ(counting->Completed.size(), drawn);

    // Reading an item off screen completes it.
    EXPECT_EQ(counting->Items()[499]->ImageIndex(), 7);
    EXPECT_EQ(counting->Items()[499]->SubItems(), std::vector<std::wstring>{L"sub of item 499"});
    EXPECT_FALSE(counting->Items()[499]->Deferred());
    EXPECT_EQ(counting->Completed.size(), drawn + 1);
    // A full repaint draws the same rows again but finds them complete.
    InvalidateRect(counting->Handle(), nullptr, TRUE);
    UpdateWindow(counting->Handle());
    EXPECT_EQ(counting->Completed.size(), drawn + 1);
}

TEST_F(ListViewTest, APaintWithABudgetPreviewsTheRestAndCompletesItRightAfter)
{
    FormPtr other = ShownForm();
    auto* slow = new CountingList(other.get());
    slow->SetBounds(0, 0, 300, 200);
    slow->SetViewStyle(vsReport);
    slow->Columns().Add()->SetCaption(L"Name");
    slow->SetParent(other.get());
    // With a budget of 20 and 15 ms for each completion, the paint has time left after the first
    // (15) and none after the second (30). The checks below allow one to three, as sleeps are not
    // exact.
    slow->SetDrawBudget(20);
    slow->CompletionMs = 15;
    for (int i = 0; i < 100; ++i) slow->AddDeferred(L"item " + std::to_wstring(i));
    UpdateWindow(slow->Handle());

    // The control counts only rows that fit completely, hence the allowance of one more drawn row
    // below.
    const int rows = static_cast<int>(SendMessageW(slow->Handle(), LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GT(rows, 5);
    // Two slow completions use up the paint's time; the other rows on screen (a part-shown
    // last one too) were previewed.
    const size_t drawn = slow->Completed.size() + slow->Previewed.size();
    EXPECT_GE(slow->Completed.size(), 1u);
    EXPECT_LE(slow->Completed.size(), 3u);
    EXPECT_GE(drawn, static_cast<size_t>(rows));
    EXPECT_LE(drawn, static_cast<size_t>(rows) + 1);
    // Kept as a pointer, because the deletion below moves the item from rows - 1 to rows - 2.
    TListItem* previewed = slow->Items()[rows - 1];
    EXPECT_TRUE(previewed->Deferred());

    // A read does not wait for the queue; an item that goes away is never completed.
    EXPECT_EQ(slow->Items()[rows - 2]->SubItems(), std::vector<std::wstring>{L"sub of item " + std::to_wstring(rows - 2)});
    // Reading the caption leaves a deferred item deferred. Otherwise its name would be in
    // Completed and the check for it at the end would fail.
    const std::wstring gone = slow->Items()[rows - 3]->Caption();
    slow->Items().Delete(rows - 3);
    // Looks at the first rows by index at each call, so it also waits for the item that moved up
    // into view after the deletion. Asking for Deferred completes nothing.
    auto shownComplete = [&] {
        for (int i = 0; i < rows; ++i)
            if (slow->Items()[i]->Deferred()) return false;
        return true;
    };
    // The rest is completed while messages are handled, so the test has to pump for it.
    EXPECT_TRUE(PumpUntil(shownComplete, 5000));
    EXPECT_EQ(previewed->ImageIndex(), 7);
    std::vector<std::wstring> completed = slow->Completed;
    // Sorting a copy brings equal captions together; no equal neighbours means that no item was
    // completed twice.
    std::sort(completed.begin(), completed.end());
    EXPECT_EQ(std::adjacent_find(completed.begin(), completed.end()), completed.end());
    EXPECT_EQ(std::find(completed.begin(), completed.end(), gone), completed.end());
    // Item 50 is off screen and was not read, so completing what the paint left over does not go
    // through the whole list.
    EXPECT_TRUE(slow->Items()[50]->Deferred());
}

TEST_F(ListViewTest, EditingInPlaceAsksTheEventsAndTakesTheirText)
{
    TListItem* a = Add(L"alt");
    Add(L"fest");
    std::vector<std::wstring> edited;
    // Refuses by caption: "fest" cannot be edited, the others can.
    list->OnEditing = [](TObject*, TListItem* item, bool& allow) { allow = item->Caption() != L"fest"; };
    // The item still has its old caption when the event comes, which gives "alt->neu". The text is
    // passed by reference and what the handler leaves in it becomes the caption, here "neu!".
    list->OnEdited = [&](TObject*, TListItem* item, std::wstring& s) {
        edited.push_back(item->Caption() + L"->" + s);
        s += L"!";
    };

    ASSERT_TRUE(a->EditCaption());
    // The edit box belongs to the system control and exists only during an edit, so it is fetched
    // anew for each one.
    HWND edit = reinterpret_cast<HWND>(SendMessageW(list->Handle(), LVM_GETEDITCONTROL, 0, 0));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(list->IsEditing());
    SetWindowTextW(edit, L"neu");
    PressKey(edit, VK_RETURN);
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(edited, std::vector<std::wstring>{L"alt->neu"});
    EXPECT_EQ(a->Caption(), L"neu!");
    EXPECT_EQ(ShownText(list, 0, 0), L"neu!");

    // Esc cancels without asking.
    ASSERT_TRUE(a->EditCaption());
    edit = reinterpret_cast<HWND>(SendMessageW(list->Handle(), LVM_GETEDITCONTROL, 0, 0));
    SetWindowTextW(edit, L"weg");
    PressKey(edit, VK_ESCAPE);
    EXPECT_EQ(a->Caption(), L"neu!");
    EXPECT_EQ(edited.size(), 1u);

    // Here the event refuses; after SetReadOnly, even an item that the event allows cannot be
    // edited.
    EXPECT_FALSE(list->Items()[1]->EditCaption());
    EXPECT_FALSE(list->IsEditing());
    list->SetReadOnly(true);
    EXPECT_FALSE(a->EditCaption());
}

TEST_F(ListViewTest, EnterWhileEditingEndsTheEditInsteadOfPressingTheDefaultButton)
{
    auto* button = new TButton(form.get());
    button->SetBounds(0, 280, 80, 20);
    button->SetDefault(true);
    button->SetParent(form.get());
    int presses = 0;
    button->OnClick = [&](TObject*) { ++presses; };
    TListItem* a = Add(L"a");
    ASSERT_TRUE(a->EditCaption());
    HWND edit = reinterpret_cast<HWND>(SendMessageW(list->Handle(), LVM_GETEDITCONTROL, 0, 0));
    SetWindowTextW(edit, L"b");
    // The key goes to the edit box, a child of the list, while the form has a default button that
    // would also take Enter.
    PressKey(edit, VK_RETURN);
    EXPECT_EQ(a->Caption(), L"b");
    EXPECT_EQ(presses, 0);
    // The same key on the list itself presses the button, which shows that it was ready all along
    // and that the edit alone kept Enter from it.
    PressKey(list->Handle(), VK_RETURN);
    EXPECT_EQ(presses, 1);
}

TEST_F(ListViewTest, ClicksSelectAndReportTheItem)
{
    Add(L"a");
    TListItem* b = Add(L"b");
    int clicks = 0, doubles = 0;
    TListItem* selectedAtDouble = nullptr;
    std::vector<TListItem*> changed;
    list->OnClick = [&](TObject*) { ++clicks; };
    list->OnDblClick = [&](TObject*) {
        // The selection is read inside the handler, to show that it is already set when the event
        // comes.
        ++doubles;
        selectedAtDouble = list->Selected();
    };
    list->OnChange = [&](TObject*, TListItem* item, TItemChange change) {
        // A click also reports states that are taken away, or changes without an item; only items
        // that are now selected are kept.
        if (change == ctState && item && item->Selected()) changed.push_back(item);
    };
    // The point is taken from the label as laid out, so it does not depend on the font or the
    // header's height.
    RECT r = b->DisplayRect(drLabel);
    int x = r.left + 5, y = (r.top + r.bottom) / 2;
    ClickAt(list->Handle(), x, y);
    EXPECT_EQ(list->Selected(), b);
    EXPECT_EQ(list->GetItemAt(x, y), b);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changed, std::vector<TListItem*>{b});

    // With nothing selected, the clicks themselves must select the item before the double click
    // event.
    list->SetSelected(nullptr);
    // All four messages are queued before any is handled, as the system list waits for the release
    // while it handles a press.
    PostMouse(list->Handle(), WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    PostMouse(list->Handle(), WM_LBUTTONUP, x, y);
    PostMouse(list->Handle(), WM_LBUTTONDBLCLK, x, y, MK_LBUTTON);
    PostMouse(list->Handle(), WM_LBUTTONUP, x, y);
    Application->ProcessMessages();
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(selectedAtDouble, b);
}

TEST_F(ListViewTest, AHeaderClickReportsItsColumn)
{
    std::vector<int> clicked;
    list->OnColumnClick = [&](TObject*, TListColumn* column) { clicked.push_back(column->Index()); };
    // The header is a window of its own inside the list. Its item rectangles are in its own client
    // coordinates, so the click goes to it and not to the list.
    HWND header = reinterpret_cast<HWND>(SendMessageW(list->Handle(), LVM_GETHEADER, 0, 0));
    RECT r{};
    SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    ClickAt(header, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(clicked, std::vector<int>{1});
}

TEST_F(ListViewTest, TypingMovesTheFocusToTheNextMatchingCaption)
{
    for (const wchar_t* c : {L"apple", L"Banana", L"berry", L"cherry"}) Add(c);
    list->SetFocus();
    list->SetSelected(list->Items()[0]);
    // A virtual list cannot search texts it does not hold, so the control asks its owner for the
    // match. From "apple" on, the small "b" finds "Banana" before "berry", whatever the letter
    // case.
    PostMessageW(list->Handle(), WM_CHAR, L'b', 1);
    Application->ProcessMessages();
    EXPECT_EQ(list->ItemFocused(), list->Items()[1]);
    EXPECT_EQ(list->Selected(), list->Items()[1]);
}

}  // namespace
