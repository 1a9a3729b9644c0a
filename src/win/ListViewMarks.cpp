// Selection and focus of a list view's items. The system control keeps the marks by position,
// the layer by item: before items move or go the marks are read and kept (KeepMarks), and
// after it the control's item count and marks are made to match the items again (SyncControl).
// Without a window each item keeps its own marks.
#include "win/ListView.h"

#include "win/FlagScope.h"

#include <algorithm>

namespace {
// The two state bits kept here, used as the mask when both are cleared or read at once.
const UINT StateMask = LVIS_SELECTED | LVIS_FOCUSED;
}  // namespace

// ---- TListMarks ----

bool TListMarks::Forget(const TListItem* item)
{
    // The focus is forgotten even when the item was not selected; the result speaks of the
    // selection only.
    if (Focused == item) Focused = nullptr;
    auto it = std::find(Selected.begin(), Selected.end(), item);
    if (it == Selected.end()) return false;
    Selected.erase(it);
    return true;
}

// ---- TListView ----

TListMarks TListView::ReadMarks() const
{
    TListMarks marks;
    if (!HandleAllocated()) {
        for (auto& item : FItems.FItems) {
            if (item->FSelected) marks.Selected.push_back(item.get());
            if (item->FFocused) marks.Focused = item.get();
        }
        return marks;
    }
    HWND wnd = HandleIfAllocated();
    for (int i = -1;;) {
        // The search begins behind the given position, so -1 starts at the top and each answer
        // feeds the next call. With 2 and 5 selected, i goes -1, 2, 5, -1.
        i = static_cast<int>(SendMessageW(wnd, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED));
        // The control may still count more rows than there are items; such a position has no
        // object and ends the loop.
        if (i < 0 || i >= FItems.Count()) break;
        marks.Selected.push_back(FItems.FItems[static_cast<size_t>(i)].get());
    }
    marks.Focused = ItemFocused();
    return marks;
}

void TListView::KeepMarks()
{
    // The first reading holds until SyncControl. A second one in the same update would match the
    // control's old positions with items that have already moved.
    if (FMarksKept || !HandleAllocated()) return;
    FKeptMarks = ReadMarks();
    // Set only after the reading, because ItemFocused answers from the kept marks as soon as this
    // is true.
    FMarksKept = true;
}

void TListView::ItemRemoving(TListItem* item)
{
    // FPending holds plain pointers, so the item must leave it before it is freed. FQueued has to
    // be true only for items in that list: erasing a position that was not found is undefined.
    if (item->FQueued) FPending.erase(std::find(FPending.begin(), FPending.end(), item));
    // The marks of an item that goes away go with it; the control keeps them by position.
    KeepMarks();
    // The loss is only noted here; SyncControl reports it once the list is consistent again.
    if (FMarksKept && FKeptMarks.Forget(item)) FSelectionLost = true;
}

void TListView::AllItemsRemoving()
{
    KeepMarks();
    if (FMarksKept && !FKeptMarks.Selected.empty()) FSelectionLost = true;
    // The marks are emptied but FMarksKept stays set, so with a window SyncControl applies the
    // empty set and no old mark stays on a new item.
    FKeptMarks = TListMarks{};
    ForgetPending();
    FCleared = true;
}

void TListView::ApplyMarks(const TListMarks& marks)
{
    // Index -1 means every row. Marks left at old positions would otherwise show on the wrong
    // items.
    SetItemState(-1, 0, StateMask);
    for (TListItem* item : marks.Selected) SetItemState(item->FIndex, LVIS_SELECTED, LVIS_SELECTED);
    if (marks.Focused) {
        SetItemState(marks.Focused->FIndex, LVIS_FOCUSED, LVIS_FOCUSED);
        // The selection mark is the row from which a Shift selection extends, so it moves along
        // with the focus.
        SendMessageW(HandleIfAllocated(), LVM_SETSELECTIONMARK, 0, marks.Focused->FIndex);
    }
}

void TListView::SyncControl()
{
    // Taken over and reset first, so that a nested call does not report the same loss again.
    bool lost = FSelectionLost;
    FSelectionLost = false;
    if (HandleAllocated()) {
        FlagScope syncing(FSyncing);
        // New content starts at the top; items added to the old keep the place in view.
        if (FCleared) SendMessageW(HandleIfAllocated(), LVM_SETITEMCOUNT, 0, 0);
        // The count comes before the marks, because the control can't mark rows it does not know
        // yet. After a Clear and five additions in one update it is told 0, then 5.
        if (FCountStale)
            SendMessageW(HandleIfAllocated(), LVM_SETITEMCOUNT, static_cast<WPARAM>(FItems.Count()), LVSICF_NOSCROLL);
        if (FCleared && FItems.Count() > 0) SendMessageW(HandleIfAllocated(), LVM_ENSUREVISIBLE, 0, FALSE);
        if (FMarksKept) ApplyMarks(FKeptMarks);
        Invalidate();
    }
    // The flags are reset even without a window, where there is nothing to bring in line.
    FCountStale = false;
    FCleared = false;
    FMarksKept = false;
    FKeptMarks = TListMarks{};
    // The notice comes last, when the count and marks are settled. It carries no item, since the
    // selected one has been removed.
    if (lost && HandleAllocated()) Change(nullptr, ctState);
}

void TListView::SetItemState(int index, UINT state, UINT mask)
{
    if (!HandleAllocated()) return;
    LVITEMW it{};
    it.state = state;
    it.stateMask = mask;
    SendMessageW(HandleIfAllocated(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it));
}

// True while the control's count or positions may lag behind the items; questions and changes then
// go through the marks instead of the control.
bool TListView::MarksPending() const { return FMarksKept || FCountStale; }

UINT TListView::ItemState(const TListItem* item, UINT mask) const
{
    UINT state = 0;
    if (!HandleAllocated()) {
        state = (item->FSelected ? LVIS_SELECTED : 0) | (item->FFocused ? LVIS_FOCUSED : 0);
    } else if (MarksPending()) {
        // Inside an update the control still knows the old positions: ask the kept marks.
        TListMarks marks = FMarksKept ? FKeptMarks : ReadMarks();
        if (std::find(marks.Selected.begin(), marks.Selected.end(), item) != marks.Selected.end()) state |= LVIS_SELECTED;
        if (marks.Focused == item) state |= LVIS_FOCUSED;
    } else {
        state = static_cast<UINT>(SendMessageW(HandleIfAllocated(), LVM_GETITEMSTATE, static_cast<WPARAM>(item->FIndex), StateMask));
    }
    return state & mask;
}

void TListView::SetItemMarks(TListItem* item, UINT state, UINT mask)
{
    if (!HandleAllocated()) {
        if (mask & LVIS_SELECTED) item->FSelected = (state & LVIS_SELECTED) != 0;
        if (mask & LVIS_FOCUSED) {
            if (state & LVIS_FOCUSED)
                for (auto& other : FItems.FItems) other->FFocused = false;
            item->FFocused = (state & LVIS_FOCUSED) != 0;
        }
        return;
    }
    if (!MarksPending()) {
        SetItemState(item->FIndex, state, mask);
        return;
    }
    // A change made while the control lags goes into the kept marks. An item just added at
    // position 5 of a list the control believes to have five rows could not be marked there.
    KeepMarks();
    if (mask & LVIS_SELECTED) {
        auto& selected = FKeptMarks.Selected;
        auto it = std::find(selected.begin(), selected.end(), item);
        if ((state & LVIS_SELECTED) && it == selected.end()) {
            // With single selection the new item replaces the one kept before.
            if (!FMultiSelect) selected.clear();
            selected.push_back(item);
        } else if (!(state & LVIS_SELECTED) && it != selected.end()) {
            selected.erase(it);
        }
    }
    if (mask & LVIS_FOCUSED) {
        if (state & LVIS_FOCUSED) FKeptMarks.Focused = item;
        else if (FKeptMarks.Focused == item) FKeptMarks.Focused = nullptr;
    }
    // Outside an update the kept marks are applied at once; inside one they wait for EndUpdate.
    if (!FItems.Updating()) SyncControl();
}

void TListView::ClearMarks(UINT mask)
{
    // The items' own flags are cleared even when there is a window to ask.
    for (auto& item : FItems.FItems) {
        if (mask & LVIS_SELECTED) item->FSelected = false;
        if (mask & LVIS_FOCUSED) item->FFocused = false;
    }
    if (!HandleAllocated()) return;
    if (!MarksPending()) {
        SetItemState(-1, 0, mask);
        return;
    }
    KeepMarks();
    if (mask & LVIS_SELECTED) FKeptMarks.Selected.clear();
    if (mask & LVIS_FOCUSED) FKeptMarks.Focused = nullptr;
    if (!FItems.Updating()) SyncControl();
}

TListItem* TListView::Selected() const
{
    if (HandleAllocated() && MarksPending()) {
        TListMarks marks = FMarksKept ? FKeptMarks : ReadMarks();
        // The kept list is in the order of marking, so the lowest index is looked for: items 7 and
        // then 3 give 3, just as the control's search from the top would.
        return marks.Selected.empty() ? nullptr : *std::min_element(marks.Selected.begin(), marks.Selected.end(),
                                                                    [](TListItem* a, TListItem* b) { return a->FIndex < b->FIndex; });
    }
    if (HandleAllocated()) {
        int i = static_cast<int>(SendMessageW(HandleIfAllocated(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        return i >= 0 && i < FItems.Count() ? FItems.FItems[static_cast<size_t>(i)].get() : nullptr;
    }
    for (auto& item : FItems.FItems)
        if (item->FSelected) return item.get();
    return nullptr;
}

void TListView::SetSelected(TListItem* item)
{
    // Clearing first makes the given item the only one selected. Null ends after this step and
    // leaves the focus where it was.
    ClearMarks(LVIS_SELECTED);
    if (!item) return;
    SetItemMarks(item, LVIS_SELECTED, LVIS_SELECTED);
    SetItemFocused(item);
}

int TListView::SelCount() const
{
    // The kept marks are counted while the control lags, since its own count may include rows
    // whose items are gone.
    if (HandleAllocated() && MarksPending())
        return static_cast<int>((FMarksKept ? FKeptMarks : ReadMarks()).Selected.size());
    if (HandleAllocated()) return static_cast<int>(SendMessageW(HandleIfAllocated(), LVM_GETSELECTEDCOUNT, 0, 0));
    return static_cast<int>(std::count_if(FItems.FItems.begin(), FItems.FItems.end(), [](const auto& i) { return i->FSelected; }));
}

TListItem* TListView::ItemFocused() const
{
    // Only kept marks take precedence here. A stale count alone leaves the old positions right, so
    // the control is asked.
    if (HandleAllocated() && FMarksKept) return FKeptMarks.Focused;
    if (HandleAllocated()) {
        int i = static_cast<int>(SendMessageW(HandleIfAllocated(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
        return i >= 0 && i < FItems.Count() ? FItems.FItems[static_cast<size_t>(i)].get() : nullptr;
    }
    for (auto& item : FItems.FItems)
        if (item->FFocused) return item.get();
    return nullptr;
}

void TListView::SetItemFocused(TListItem* item)
{
    if (item) SetItemMarks(item, LVIS_FOCUSED, LVIS_FOCUSED);
    else ClearMarks(LVIS_FOCUSED);
}
