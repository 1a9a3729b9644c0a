#include "win/ListView.h"

#include "win/Exceptions.h"
#include "win/ImageList.h"

#include <algorithm>
#include <chrono>

namespace {
const UINT StateMask = LVIS_SELECTED | LVIS_FOCUSED;

DWORD ViewStyleBits(TViewStyle style)
{
    switch (style) {
    case vsSmallIcon: return LVS_SMALLICON;
    case vsList: return LVS_LIST;
    case vsReport: return LVS_REPORT;
    default: return LVS_ICON;
    }
}

long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The message that asks a list to complete the items it drew with their previews.
UINT CompletePendingMessage()
{
    static const UINT message = RegisterWindowMessageW(L"Orbelle.ListView.CompletePending");
    return message;
}

// Restores a flag when a scope ends, however it ends.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : FFlag(flag), FOld(flag) { FFlag = true; }
    ~FlagScope() { FFlag = FOld; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& FFlag;
    bool FOld;
};
}  // namespace

// ---- TListColumn ----

void TListColumn::SetCaption(const std::wstring& caption)
{
    FCaption = caption;
    FOwner->UpdateColumn(this);
}

int TListColumn::Width() const
{
    if (FOwner->HandleAllocated() && FIndex < FOwner->Columns().Count())
        return static_cast<int>(SendMessageW(FOwner->HandleIfAllocated(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(FIndex), 0));
    return FWidth;
}

void TListColumn::SetWidth(int width)
{
    FWidth = width;
    FOwner->UpdateColumn(this);
}

// ---- TListColumns ----

TListColumn* TListColumns::Items(int index) const
{
    if (index < 0 || index >= Count()) RaiseListIndexError(index);
    return FColumns[static_cast<size_t>(index)].get();
}

TListColumn* TListColumns::Add()
{
    FColumns.push_back(std::make_unique<TListColumn>(FOwner, Count()));
    TListColumn* column = FColumns.back().get();
    if (FOwner->HandleAllocated()) FOwner->InsertColumnIntoControl(column);
    return column;
}

void TListColumns::Clear()
{
    if (FOwner->HandleAllocated())
        for (int i = Count() - 1; i >= 0; --i) SendMessageW(FOwner->HandleIfAllocated(), LVM_DELETECOLUMN, static_cast<WPARAM>(i), 0);
    FColumns.clear();
}

// ---- TListItem ----

TListItem::TListItem(TListView* owner) : FOwner(owner) {}

TListItem::~TListItem() = default;

void TListItem::Complete() const
{
    if (!FDeferred) return;
    FDeferred = false;
    FPreviewed = false;
    FlagScope completing(FOwner->FCompleting);
    // The objects are never created const: filling in what was left open is allowed.
    FOwner->CompleteItem(const_cast<TListItem*>(this));
}

void TListItem::SetCaption(const std::wstring& caption)
{
    if (caption == FCaption) return;
    FCaption = caption;
    FOwner->ItemChanged(this, ctText);
}

int TListItem::ImageIndex() const
{
    Complete();
    return FImageIndex;
}

void TListItem::SetImageIndex(int index)
{
    if (index == FImageIndex) return;
    FImageIndex = index;
    FOwner->ItemChanged(this, ctImage);
}

const std::vector<std::wstring>& TListItem::SubItems() const
{
    Complete();
    return FSubItems;
}

void TListItem::AddSubItem(const std::wstring& text)
{
    FSubItems.push_back(text);
    FOwner->RedrawItem(this);
}

void TListItem::SetSubItem(int index, const std::wstring& text)
{
    if (index < 0) RaiseListIndexError(index);
    if (static_cast<size_t>(index) >= FSubItems.size()) FSubItems.resize(static_cast<size_t>(index) + 1);
    FSubItems[static_cast<size_t>(index)] = text;
    FOwner->RedrawItem(this);
}

void TListItem::ClearSubItems()
{
    if (FSubItems.empty()) return;
    FSubItems.clear();
    FOwner->RedrawItem(this);
}

bool TListItem::Selected() const { return FOwner->ItemState(this, LVIS_SELECTED) != 0; }

void TListItem::SetSelected(bool value) { FOwner->SetItemMarks(this, value ? LVIS_SELECTED : 0, LVIS_SELECTED); }

bool TListItem::Focused() const { return FOwner->ItemState(this, LVIS_FOCUSED) != 0; }

void TListItem::SetFocused(bool value) { FOwner->SetItemMarks(this, value ? LVIS_FOCUSED : 0, LVIS_FOCUSED); }

RECT TListItem::DisplayRect(TDisplayCode code) const
{
    RECT r{};
    if (!FOwner->HandleAllocated()) return r;
    static const int codes[] = {LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL, LVIR_SELECTBOUNDS};
    r.left = codes[code];
    if (!SendMessageW(FOwner->HandleIfAllocated(), LVM_GETITEMRECT, static_cast<WPARAM>(FIndex), reinterpret_cast<LPARAM>(&r)))
        r = RECT{};
    return r;
}

void TListItem::MakeVisible(bool partialOK)
{
    if (FOwner->HandleAllocated())
        SendMessageW(FOwner->HandleIfAllocated(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(FIndex), partialOK ? TRUE : FALSE);
}

bool TListItem::EditCaption()
{
    if (FOwner->ReadOnly() || !FOwner->HandleAllocated()) return false;
    // The control edits only while it has the focus.
    FOwner->SetFocus();
    return SendMessageW(FOwner->HandleIfAllocated(), LVM_EDITLABELW, static_cast<WPARAM>(FIndex), 0) != 0;
}

void TListItem::Delete() { FOwner->FItems.Delete(FIndex); }

// ---- TListItems ----

TListItem* TListItems::Item(int index) const
{
    if (index < 0 || index >= Count()) RaiseListIndexError(index);
    return FItems[static_cast<size_t>(index)].get();
}

TListItem* TListItems::Add() { return InsertOwned(Count(), FOwner->CreateItem()); }

TListItem* TListItems::Insert(int index) { return InsertOwned(index, FOwner->CreateItem()); }

TListItem* TListItems::InsertOwned(int index, std::unique_ptr<TListItem> owned)
{
    if (index < 0 || index > Count()) index = Count();
    // Items behind the new one move: their marks must move with them.
    if (index < Count()) FOwner->KeepMarks();
    TListItem* item = owned.get();
    item->FIndex = index;
    FItems.insert(FItems.begin() + index, std::move(owned));
    Reindex(static_cast<size_t>(index) + 1);
    FOwner->FCountStale = true;
    if (!Updating()) FOwner->SyncControl();
    FOwner->InsertItem(item);
    return item;
}

void TListItems::Reindex(size_t from)
{
    for (size_t i = from; i < FItems.size(); ++i) FItems[i]->FIndex = static_cast<int>(i);
}

void TListItems::Delete(int index)
{
    TListItem* item = Item(index);
    FOwner->Delete(item);
    FOwner->ItemRemoving(item);
    FItems.erase(FItems.begin() + index);
    Reindex(static_cast<size_t>(index));
    FOwner->FCountStale = true;
    if (!Updating()) FOwner->SyncControl();
}

void TListItems::Clear()
{
    if (FItems.empty()) return;
    if (FOwner->OnDeletion)
        for (auto& item : FItems) FOwner->Delete(item.get());
    FOwner->AllItemsRemoving();
    FItems.clear();
    FOwner->FCountStale = true;
    if (!Updating()) FOwner->SyncControl();
}

int TListItems::IndexOf(const TListItem* item) const
{
    return item && item->FOwner == FOwner && item->FIndex >= 0 && item->FIndex < Count() &&
                   FItems[static_cast<size_t>(item->FIndex)].get() == item
               ? item->FIndex
               : -1;
}

void TListItems::BeginUpdate()
{
    if (FUpdateCount++ == 0 && FOwner->HandleAllocated()) SendMessageW(FOwner->HandleIfAllocated(), WM_SETREDRAW, FALSE, 0);
}

void TListItems::EndUpdate()
{
    if (FUpdateCount == 0) return;
    if (--FUpdateCount > 0) return;
    FOwner->SyncControl();
    if (FOwner->HandleAllocated()) {
        SendMessageW(FOwner->HandleIfAllocated(), WM_SETREDRAW, TRUE, 0);
        FOwner->Invalidate();
    }
}

// ---- TListMarks ----

bool TListMarks::Forget(const TListItem* item)
{
    if (Focused == item) Focused = nullptr;
    auto it = std::find(Selected.begin(), Selected.end(), item);
    if (it == Selected.end()) return false;
    Selected.erase(it);
    return true;
}

// ---- TListView ----

TListView::TListView(TComponent* AOwner) : TWinControl(AOwner), FItems(this), FColumns(this)
{
    // The system control tracks the mouse itself and reports clicks; only double clicks come
    // from the mouse handling of the layer.
    FControlStyle = csDoubleClicks;
    FColor = clWindow;
    FTabStop = true;
    FWidth = 250;
    FHeight = 150;
}

TListView::~TListView()
{
    // The window goes first, so that nothing it still sends reaches a freed item.
    DestroyHandle();
}

std::unique_ptr<TListItem> TListView::CreateItem() { return std::make_unique<TListItem>(this); }

void TListView::CompleteItem(TListItem*) {}

void TListView::PreviewItem(TListItem*) {}

void TListView::DrawingItem(TListItem* item)
{
    if (!item->FDeferred) return;
    if (!FPainting || FDrawBudget <= 0) {
        item->Complete();
        return;
    }
    // Only the time spent completing counts: the control's own drawing is not ours to cut.
    if (FPaintSpent < FDrawBudget) {
        const long long start = NowMs();
        item->Complete();
        FPaintSpent += NowMs() - start;
        return;
    }
    if (!item->FPreviewed) {
        item->FPreviewed = true;
        FlagScope completing(FCompleting);
        PreviewItem(item);
    }
    QueueCompletion(item);
}

void TListView::QueueCompletion(TListItem* item)
{
    if (item->FQueued) return;
    item->FQueued = true;
    FPending.push_back(item);
    if (!FPendingPosted && HandleAllocated()) FPendingPosted = PostMessageW(HandleIfAllocated(), CompletePendingMessage(), 0, 0) != FALSE;
}

void TListView::CompletePending()
{
    FPendingPosted = false;
    const long long start = NowMs();
    while (!FPending.empty()) {
        TListItem* item = FPending.front();
        FPending.erase(FPending.begin());
        item->FQueued = false;
        if (item->FDeferred) {
            item->Complete();
            RedrawItem(item);
        }
        if (FDrawBudget > 0 && NowMs() - start >= FDrawBudget) break;
    }
    if (!FPending.empty() && HandleAllocated())
        FPendingPosted = PostMessageW(HandleIfAllocated(), CompletePendingMessage(), 0, 0) != FALSE;
}

void TListView::ForgetPending()
{
    for (TListItem* item : FPending) item->FQueued = false;
    FPending.clear();
    FPendingPosted = false;
}

void TListView::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.WinClassName = WC_LISTVIEWW;
    params.SystemClass = true;
    // The image lists belong to their objects, never to the control.
    params.Style |= LVS_OWNERDATA | LVS_SHAREIMAGELISTS | ViewStyleBits(FViewStyle);
    if (!FReadOnly) params.Style |= LVS_EDITLABELS;
    if (!FColumnClick) params.Style |= LVS_NOSORTHEADER;
    if (!FShowColumnHeaders) params.Style |= LVS_NOCOLUMNHEADER;
    if (!FMultiSelect) params.Style |= LVS_SINGLESEL;
    if (!FHideSelection) params.Style |= LVS_SHOWSELALWAYS;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListView::CreateWnd()
{
    TWinControl::CreateWnd();
    UpdateExtendedStyle();
    ApplyColors();
    ApplyImages();
    for (auto& column : FColumns.FColumns) InsertColumnIntoControl(column.get());
    // Items that exist already (added before the window, or a window made anew), with the
    // marks they had.
    TListMarks marks;
    for (auto& item : FItems.FItems) {
        if (item->FSelected) marks.Selected.push_back(item.get());
        if (item->FFocused) marks.Focused = item.get();
    }
    FKeptMarks = std::move(marks);
    FMarksKept = true;
    FCountStale = true;
    SyncControl();
}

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
        i = static_cast<int>(SendMessageW(wnd, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED));
        if (i < 0 || i >= FItems.Count()) break;
        marks.Selected.push_back(FItems.FItems[static_cast<size_t>(i)].get());
    }
    marks.Focused = ItemFocused();
    return marks;
}

void TListView::KeepMarks()
{
    if (FMarksKept || !HandleAllocated()) return;
    FKeptMarks = ReadMarks();
    FMarksKept = true;
}

void TListView::ItemRemoving(TListItem* item)
{
    if (item->FQueued) FPending.erase(std::find(FPending.begin(), FPending.end(), item));
    // The marks of an item that goes away go with it; the control keeps them by position.
    KeepMarks();
    if (FMarksKept && FKeptMarks.Forget(item)) FSelectionLost = true;
}

void TListView::AllItemsRemoving()
{
    KeepMarks();
    if (FMarksKept && !FKeptMarks.Selected.empty()) FSelectionLost = true;
    FKeptMarks = TListMarks{};
    ForgetPending();
    FCleared = true;
}

void TListView::ApplyMarks(const TListMarks& marks)
{
    SetItemState(-1, 0, StateMask);
    for (TListItem* item : marks.Selected) SetItemState(item->FIndex, LVIS_SELECTED, LVIS_SELECTED);
    if (marks.Focused) {
        SetItemState(marks.Focused->FIndex, LVIS_FOCUSED, LVIS_FOCUSED);
        SendMessageW(HandleIfAllocated(), LVM_SETSELECTIONMARK, 0, marks.Focused->FIndex);
    }
}

void TListView::SyncControl()
{
    bool lost = FSelectionLost;
    FSelectionLost = false;
    if (HandleAllocated()) {
        FlagScope syncing(FSyncing);
        // New content starts at the top; items added to the old keep the place in view.
        if (FCleared) SendMessageW(HandleIfAllocated(), LVM_SETITEMCOUNT, 0, 0);
        if (FCountStale)
            SendMessageW(HandleIfAllocated(), LVM_SETITEMCOUNT, static_cast<WPARAM>(FItems.Count()), LVSICF_NOSCROLL);
        if (FCleared && FItems.Count() > 0) SendMessageW(HandleIfAllocated(), LVM_ENSUREVISIBLE, 0, FALSE);
        if (FMarksKept) ApplyMarks(FKeptMarks);
        Invalidate();
    }
    FCountStale = false;
    FCleared = false;
    FMarksKept = false;
    FKeptMarks = TListMarks{};
    if (lost && HandleAllocated()) Change(nullptr, ctState);
}

bool TListView::RedrawItem(TListItem* item)
{
    if (FCompleting || !HandleAllocated() || item->FIndex < 0 || FItems.Updating()) return false;
    // The control holds no copy of the texts: drawing the row again shows the change.
    SendMessageW(HandleIfAllocated(), LVM_REDRAWITEMS, static_cast<WPARAM>(item->FIndex), item->FIndex);
    return true;
}

void TListView::ItemChanged(TListItem* item, TItemChange change)
{
    if (RedrawItem(item)) Change(item, change);
}

void TListView::SetItemState(int index, UINT state, UINT mask)
{
    if (!HandleAllocated()) return;
    LVITEMW it{};
    it.state = state;
    it.stateMask = mask;
    SendMessageW(HandleIfAllocated(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it));
}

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
    KeepMarks();
    if (mask & LVIS_SELECTED) {
        auto& selected = FKeptMarks.Selected;
        auto it = std::find(selected.begin(), selected.end(), item);
        if ((state & LVIS_SELECTED) && it == selected.end()) {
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
    if (!FItems.Updating()) SyncControl();
}

void TListView::ClearMarks(UINT mask)
{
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

void TListView::RememberWindowState()
{
    HWND wnd = HandleIfAllocated();
    TListMarks marks = FMarksKept ? FKeptMarks : ReadMarks();
    for (auto& item : FItems.FItems) item->FSelected = item->FFocused = false;
    for (TListItem* item : marks.Selected) item->FSelected = true;
    if (marks.Focused) marks.Focused->FFocused = true;
    for (auto& column : FColumns.FColumns)
        column->FWidth = static_cast<int>(SendMessageW(wnd, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column->FIndex), 0));
}

void TListView::InsertColumnIntoControl(TListColumn* column)
{
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    c.pszText = const_cast<wchar_t*>(column->FCaption.c_str());
    c.cx = column->FWidth;
    c.iSubItem = column->FIndex;
    SendMessageW(HandleIfAllocated(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(column->FIndex), reinterpret_cast<LPARAM>(&c));
}

void TListView::UpdateColumn(TListColumn* column)
{
    if (!HandleAllocated()) return;
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.pszText = const_cast<wchar_t*>(column->FCaption.c_str());
    c.cx = column->FWidth;
    SendMessageW(HandleIfAllocated(), LVM_SETCOLUMNW, static_cast<WPARAM>(column->FIndex), reinterpret_cast<LPARAM>(&c));
}

TListItem* TListView::Selected() const
{
    if (HandleAllocated() && MarksPending()) {
        TListMarks marks = FMarksKept ? FKeptMarks : ReadMarks();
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
    ClearMarks(LVIS_SELECTED);
    if (!item) return;
    SetItemMarks(item, LVIS_SELECTED, LVIS_SELECTED);
    SetItemFocused(item);
}

int TListView::SelCount() const
{
    if (HandleAllocated() && MarksPending())
        return static_cast<int>((FMarksKept ? FKeptMarks : ReadMarks()).Selected.size());
    if (HandleAllocated()) return static_cast<int>(SendMessageW(HandleIfAllocated(), LVM_GETSELECTEDCOUNT, 0, 0));
    return static_cast<int>(std::count_if(FItems.FItems.begin(), FItems.FItems.end(), [](const auto& i) { return i->FSelected; }));
}

TListItem* TListView::ItemFocused() const
{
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

TListItem* TListView::GetItemAt(int x, int y) const
{
    if (!HandleAllocated()) return nullptr;
    LVHITTESTINFO hit{};
    hit.pt = POINT{x, y};
    int i = static_cast<int>(SendMessageW(HandleIfAllocated(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (!(hit.flags & LVHT_ONITEM)) return nullptr;
    return i >= 0 && i < FItems.Count() ? FItems.FItems[static_cast<size_t>(i)].get() : nullptr;
}

bool TListView::IsEditing() const
{
    return HandleAllocated() && SendMessageW(HandleIfAllocated(), LVM_GETEDITCONTROL, 0, 0) != 0;
}

bool TListView::WantsKey(WORD key) const
{
    // Enter and Esc end an edit in place rather than pressing the form's buttons.
    return (key == VK_RETURN || key == VK_ESCAPE) && IsEditing();
}

void TListView::UpdateStyle()
{
    if (!HandleAllocated()) return;
    HWND wnd = HandleIfAllocated();
    const DWORD managed = LVS_TYPEMASK | LVS_EDITLABELS | LVS_NOSORTHEADER | LVS_NOCOLUMNHEADER | LVS_SINGLESEL |
                          LVS_SHOWSELALWAYS;
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(wnd, GWL_STYLE)) & ~managed;
    style |= ViewStyleBits(FViewStyle);
    if (!FReadOnly) style |= LVS_EDITLABELS;
    if (!FColumnClick) style |= LVS_NOSORTHEADER;
    if (!FShowColumnHeaders) style |= LVS_NOCOLUMNHEADER;
    if (!FMultiSelect) style |= LVS_SINGLESEL;
    if (!FHideSelection) style |= LVS_SHOWSELALWAYS;
    SetWindowLongPtrW(wnd, GWL_STYLE, static_cast<LONG_PTR>(style));
    Invalidate();
}

void TListView::UpdateExtendedStyle()
{
    if (!HandleAllocated()) return;
    SendMessageW(HandleIfAllocated(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
                 FRowSelect ? LVS_EX_FULLROWSELECT : 0);
}

void TListView::SetViewStyle(TViewStyle value)
{
    FViewStyle = value;
    UpdateStyle();
}

void TListView::SetReadOnly(bool value)
{
    FReadOnly = value;
    UpdateStyle();
}

void TListView::SetColumnClick(bool value)
{
    FColumnClick = value;
    UpdateStyle();
}

void TListView::SetShowColumnHeaders(bool value)
{
    FShowColumnHeaders = value;
    UpdateStyle();
}

void TListView::SetMultiSelect(bool value)
{
    FMultiSelect = value;
    UpdateStyle();
}

void TListView::SetHideSelection(bool value)
{
    FHideSelection = value;
    UpdateStyle();
}

void TListView::SetRowSelect(bool value)
{
    FRowSelect = value;
    UpdateExtendedStyle();
}

void TListView::SetSortType(TSortType value)
{
    if (value == FSortType) return;
    FSortType = value;
    if (value != stNone) AlphaSort();
}

void TListView::SetSmallImages(TImageList* images)
{
    FSmallImages = images;
    ApplyImages();
}

void TListView::SetLargeImages(TImageList* images)
{
    FLargeImages = images;
    ApplyImages();
}

void TListView::ApplyImages()
{
    if (!HandleAllocated()) return;
    SendMessageW(HandleIfAllocated(), LVM_SETIMAGELIST, LVSIL_SMALL,
                 reinterpret_cast<LPARAM>(FSmallImages ? FSmallImages->Handle() : nullptr));
    SendMessageW(HandleIfAllocated(), LVM_SETIMAGELIST, LVSIL_NORMAL,
                 reinterpret_cast<LPARAM>(FLargeImages ? FLargeImages->Handle() : nullptr));
}

void TListView::ApplyColors()
{
    if (!HandleAllocated()) return;
    COLORREF back = ColorToRGB(FColor);
    SendMessageW(HandleIfAllocated(), LVM_SETBKCOLOR, 0, static_cast<LPARAM>(back));
    SendMessageW(HandleIfAllocated(), LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(back));
    SendMessageW(HandleIfAllocated(), LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(ColorToRGB(FFont.Color())));
}

void TListView::ColorChanged()
{
    ApplyColors();
    TWinControl::ColorChanged();
}

void TListView::FontChanged()
{
    TWinControl::FontChanged();
    ApplyColors();
}

void TListView::ScaleBy(int multiplier, int divider)
{
    TWinControl::ScaleBy(multiplier, divider);
    for (auto& column : FColumns.FColumns) column->SetWidth(MulDiv(column->Width(), multiplier, divider));
}

int TListView::DefaultCompare(TListItem* a, TListItem* b) const
{
    auto byData = [](TListItem* x, TListItem* y) {
        auto px = reinterpret_cast<uintptr_t>(x->Data()), py = reinterpret_cast<uintptr_t>(y->Data());
        return px < py ? -1 : (px > py ? 1 : 0);
    };
    if (FSortType == stData) return byData(a, b);
    int c = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a->Caption().c_str(), static_cast<int>(a->Caption().size()),
                           b->Caption().c_str(), static_cast<int>(b->Caption().size())) -
            CSTR_EQUAL;
    if (c == 0 && FSortType == stBoth) c = byData(a, b);
    return c;
}

bool TListView::AlphaSort()
{
    if (OnCompare) {
        SortBy([this](TListItem* a, TListItem* b) {
            int compare = 0;
            OnCompare(this, a, b, 0, compare);
            return compare;
        });
    } else {
        SortBy([this](TListItem* a, TListItem* b) { return DefaultCompare(a, b); });
    }
    return true;
}

bool TListView::CustomSort(const TLVCompareFunc& compare)
{
    if (!compare) return AlphaSort();
    SortBy(compare);
    return true;
}

void TListView::SortBy(const TLVCompareFunc& compare)
{
    auto& items = FItems.FItems;
    if (items.size() < 2) return;
    // Selection and focus go with their items.
    KeepMarks();
    std::stable_sort(items.begin(), items.end(),
                     [&compare](const std::unique_ptr<TListItem>& a, const std::unique_ptr<TListItem>& b) {
                         return compare(a.get(), b.get()) < 0;
                     });
    FItems.Reindex(0);
    if (!FItems.Updating()) SyncControl();
}

bool TListView::CanEdit(TListItem* item)
{
    bool allow = true;
    if (OnEditing) OnEditing(this, item, allow);
    return allow;
}

void TListView::Edit(TListItem* item, std::wstring& S)
{
    if (OnEdited) OnEdited(this, item, S);
}

bool TListView::CanChange(TListItem* item, TItemChange change)
{
    bool allow = true;
    if (OnChanging) OnChanging(this, item, change, allow);
    return allow;
}

void TListView::Change(TListItem* item, TItemChange change)
{
    if (OnChange) OnChange(this, item, change);
}

void TListView::ColClick(TListColumn* column)
{
    if (OnColumnClick) OnColumnClick(this, column);
}

void TListView::InsertItem(TListItem* item)
{
    if (OnInsert) OnInsert(this, item);
}

void TListView::Delete(TListItem* item)
{
    if (OnDeletion) OnDeletion(this, item);
}

TListItem* TListView::ItemAt(int index) const
{
    // The control may still speak of positions that the items have left during an update.
    if (FCountStale || index < 0 || index >= FItems.Count()) return nullptr;
    return FItems.FItems[static_cast<size_t>(index)].get();
}

int TListView::FindItem(const NMLVFINDITEMW& find) const
{
    // Typing in the list: the next caption that begins with the typed text, letter case ignored.
    const LVFINDINFOW& info = find.lvfi;
    const int count = FItems.Count();
    if (!(info.flags & (LVFI_STRING | LVFI_PARTIAL)) || !info.psz || count == 0) return -1;
    const int length = lstrlenW(info.psz);
    const bool partial = (info.flags & LVFI_PARTIAL) != 0;
    int start = find.iStart >= 0 && find.iStart < count ? find.iStart : 0;
    for (int n = 0; n < count; ++n) {
        int i = start + n;
        if (i >= count) {
            if (!(info.flags & LVFI_WRAP)) break;
            i -= count;
        }
        const std::wstring& caption = FItems.FItems[static_cast<size_t>(i)]->FCaption;
        if (partial ? static_cast<int>(caption.size()) < length : static_cast<int>(caption.size()) != length) continue;
        if (CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, caption.c_str(), length, info.psz, length) == CSTR_EQUAL)
            return i;
    }
    return -1;
}

LRESULT TListView::GetDispInfo(NMLVDISPINFOW& info)
{
    LVITEMW& it = info.item;
    TListItem* item = ItemAt(it.iItem);
    if (!item) return 0;
    DrawingItem(item);
    // The fields as they are: a previewed item is not completed here.
    if ((it.mask & LVIF_IMAGE) && it.iSubItem == 0) it.iImage = item->FImageIndex;
    if ((it.mask & LVIF_TEXT) && it.pszText && it.cchTextMax > 0) {
        const std::wstring* text = nullptr;
        if (it.iSubItem == 0) {
            text = &item->FCaption;
        } else {
            const auto& subItems = item->FSubItems;
            if (static_cast<size_t>(it.iSubItem) <= subItems.size()) text = &subItems[static_cast<size_t>(it.iSubItem) - 1];
        }
        size_t n = text ? std::min(text->size(), static_cast<size_t>(it.cchTextMax) - 1) : 0;
        if (n) text->copy(it.pszText, n);
        it.pszText[n] = L'\0';
    }
    return 0;
}

bool TListView::NotifyReflect(TMessage& m)
{
    if (m.Msg != WM_NOTIFY || Destroying()) return false;
    auto hdr = reinterpret_cast<NMHDR*>(m.LParam);
    auto nm = reinterpret_cast<NMLISTVIEW*>(m.LParam);
    switch (hdr->code) {
    case LVN_GETDISPINFOW:
        m.Result = GetDispInfo(*reinterpret_cast<NMLVDISPINFOW*>(m.LParam));
        return true;
    case LVN_ITEMCHANGING:
        if (TListItem* item = ItemAt(nm->iItem); item && !FSyncing && (nm->uChanged & LVIF_STATE)) {
            m.Result = CanChange(item, ctState) ? FALSE : TRUE;
            return true;
        }
        m.Result = FALSE;
        return true;
    case LVN_ITEMCHANGED:
        if (!FSyncing && !FCountStale && (nm->uChanged & LVIF_STATE)) Change(ItemAt(nm->iItem), ctState);
        m.Result = 0;
        return true;
    case LVN_ODSTATECHANGED:
        if (!FSyncing && !FCountStale) Change(nullptr, ctState);
        m.Result = 0;
        return true;
    case LVN_ODFINDITEMW:
        m.Result = FindItem(*reinterpret_cast<NMLVFINDITEMW*>(m.LParam));
        return true;
    case LVN_COLUMNCLICK:
        if (nm->iSubItem >= 0 && nm->iSubItem < FColumns.Count()) ColClick(FColumns.Items(nm->iSubItem));
        m.Result = 0;
        return true;
    case LVN_BEGINLABELEDITW: {
        auto& info = *reinterpret_cast<NMLVDISPINFOW*>(m.LParam);
        TListItem* item = ItemAt(info.item.iItem);
        bool allow = item && !FReadOnly && CanEdit(item);
        m.Result = allow ? FALSE : TRUE;
        return true;
    }
    case LVN_ENDLABELEDITW: {
        auto& info = *reinterpret_cast<NMLVDISPINFOW*>(m.LParam);
        TListItem* item = ItemAt(info.item.iItem);
        // No text: the edit was cancelled.
        if (item && info.item.pszText) {
            std::wstring S = info.item.pszText;
            Edit(item, S);
            item->SetCaption(S);
        }
        // The caption lives in the item object; the control keeps asking for it.
        m.Result = FALSE;
        return true;
    }
    case NM_CLICK:
        Click();
        m.Result = 0;
        return true;
    default:
        return false;
    }
}

void TListView::WndProc(TMessage& m)
{
    if (m.Msg == CompletePendingMessage()) {
        CompletePending();
        m.Result = 0;
        return;
    }
    if (m.Msg == WM_PAINT || m.Msg == WM_PRINTCLIENT) {
        FlagScope painting(FPainting);
        FPaintSpent = 0;
        TWinControl::WndProc(m);
        return;
    }
    if (m.Msg == WM_DESTROY) {
        RememberWindowState();
        ForgetPending();
    }
    TWinControl::WndProc(m);
}
