// The items of a list view: the item objects (texts, images and sub-items, completed on first
// use when deferred) and the list that owns them in the order shown.
#include "win/ListView.h"

#include "win/Exceptions.h"
#include "win/FlagScope.h"

// ---- TListItem ----

TListItem::TListItem(TListView* owner) : FOwner(owner) {}

TListItem::~TListItem() = default;

void TListItem::Complete() const
{
    if (!FDeferred) return;
    // The flag is cleared before CompleteItem runs, so a call to ImageIndex or SubItems from
    // within it returns at once instead of starting the completion again.
    FDeferred = false;
    FPreviewed = false;
    FlagScope completing(FOwner->FCompleting);
    // The objects are never created const: filling in what was left open is allowed.
    FOwner->CompleteItem(const_cast<TListItem*>(this));
}

void TListItem::SetCaption(const std::wstring& caption)
{
    // Setting the same text again ends here, so the owner gets no change notice for it.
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
    // Setting index 3 while there is one sub-item grows the list to four, with 1 and 2 left empty.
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
    // The message takes the wanted part in r.left and then overwrites the whole rectangle. The
    // table follows the order of TDisplayCode, which serves as its index.
    r.left = codes[code];
    // On failure r.left may still hold the part code, so the rectangle is emptied again.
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
    // The message answers with the edit window's handle, and null means that editing did not
    // begin.
    return SendMessageW(FOwner->HandleIfAllocated(), LVM_EDITLABELW, static_cast<WPARAM>(FIndex), 0) != 0;
}

// The list owns the item, so this destroys the object itself: nothing may use the item after the
// call.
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
    // The plain pointer is taken before the move, which leaves owned null.
    TListItem* item = owned.get();
    item->FIndex = index;
    FItems.insert(FItems.begin() + index, std::move(owned));
    // Only the items behind the new one need new numbers: inserting at 1 renumbers from 2.
    Reindex(static_cast<size_t>(index) + 1);
    FOwner->FCountStale = true;
    // Inside an update this waits for EndUpdate; FCountStale remembers that the control's count is
    // behind.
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
    // A bad index raises here, before anything has changed.
    TListItem* item = Item(index);
    FOwner->Delete(item);
    // The item must still be in its place now: keeping the marks turns the control's positions
    // into items, which would give wrong items after the erase.
    FOwner->ItemRemoving(item);
    FItems.erase(FItems.begin() + index);
    // The item that moved up into the gap also needs its new number, so renumbering starts at
    // index itself.
    Reindex(static_cast<size_t>(index));
    FOwner->FCountStale = true;
    if (!Updating()) FOwner->SyncControl();
}

void TListItems::Clear()
{
    if (FItems.empty()) return;
    if (FOwner->OnDeletion)
        for (auto& item : FItems) FOwner->Delete(item.get());
    // This runs before the items are freed, because it reads the marks through them and drops the
    // queue of pending ones.
    FOwner->AllItemsRemoving();
    FItems.clear();
    FOwner->FCountStale = true;
    if (!Updating()) FOwner->SyncControl();
}

int TListItems::IndexOf(const TListItem* item) const
{
    // The stored index is checked against the slot instead of searching the list. Null, an item of
    // another list and an item not yet inserted (index -1) all give -1. The pointer is read, so it
    // must refer to a living item.
    return item && item->FOwner == FOwner && item->FIndex >= 0 && item->FIndex < Count() &&
                   FItems[static_cast<size_t>(item->FIndex)].get() == item
               ? item->FIndex
               : -1;
}

void TListItems::BeginUpdate()
{
    // Only the outermost BeginUpdate switches redrawing off.
    if (FUpdateCount++ == 0 && FOwner->HandleAllocated()) SendMessageW(FOwner->HandleIfAllocated(), WM_SETREDRAW, FALSE, 0);
}

void TListItems::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, so the count can't become negative.
    if (FUpdateCount == 0) return;
    if (--FUpdateCount > 0) return;
    // The control gets its new count and marks while redrawing is still off. Switching it on does
    // not repaint what was missed, hence the Invalidate after it.
    FOwner->SyncControl();
    if (FOwner->HandleAllocated()) {
        SendMessageW(FOwner->HandleIfAllocated(), WM_SETREDRAW, TRUE, 0);
        FOwner->Invalidate();
    }
}
