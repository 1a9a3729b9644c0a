// The columns of a list view: the column objects, and the control's columns made to match.
#include "win/ListView.h"

#include "win/Exceptions.h"

// ---- TListColumn ----

void TListColumn::SetCaption(const std::wstring& caption)
{
    FCaption = caption;
    // UpdateColumn reads the text back from the object, so the field is set first. Without a
    // window the call does nothing and the stored text stays.
    FOwner->UpdateColumn(this);
}

int TListColumn::Width() const
{
    // The control's answer is not written back: FWidth stays at what SetWidth last stored, or 50.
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
    // Count() is taken before the column is added, so it is the new column's index: with two
    // columns present, the third gets 2.
    FColumns.push_back(std::make_unique<TListColumn>(FOwner, Count()));
    TListColumn* column = FColumns.back().get();
    if (FOwner->HandleAllocated()) FOwner->InsertColumnIntoControl(column);
    return column;
}

void TListColumns::Clear()
{
    // Going from last to first keeps the remaining indexes valid: three columns go as 2, 1, 0.
    if (FOwner->HandleAllocated())
        for (int i = Count() - 1; i >= 0; --i) SendMessageW(FOwner->HandleIfAllocated(), LVM_DELETECOLUMN, static_cast<WPARAM>(i), 0);
    FColumns.clear();
}

// ---- TListView ----

void TListView::InsertColumnIntoControl(TListColumn* column)
{
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    c.pszText = const_cast<wchar_t*>(column->FCaption.c_str());
    c.cx = column->FWidth;
    // The same index serves as position and as sub-item number, so column 0 shows the caption and
    // later ones the sub-items.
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
