#pragma once
// The content of a list view: its columns, and the item objects that belong to the list and
// outlive its window. The list view (ListView.h) shows them.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class TListView;

enum TDisplayCode { drBounds, drIcon, drLabel, drSelectBounds };

class TListColumn {
public:
    TListColumn(TListView* owner, int index) : FOwner(owner), FIndex(index) {}
    TListColumn(const TListColumn&) = delete;
    TListColumn& operator=(const TListColumn&) = delete;

    int Index() const { return FIndex; }
    const std::wstring& Caption() const { return FCaption; }
    void SetCaption(const std::wstring& caption);
    // The width in pixels; the user may have changed it by dragging the header.
    int Width() const;
    void SetWidth(int width);

private:
    friend class TListView;
    friend class TListColumns;
    TListView* FOwner;
    int FIndex;
    std::wstring FCaption;
    int FWidth = 50;
};

class TListColumns {
public:
    explicit TListColumns(TListView* owner) : FOwner(owner) {}
    TListColumns(const TListColumns&) = delete;
    TListColumns& operator=(const TListColumns&) = delete;

    int Count() const { return static_cast<int>(FColumns.size()); }
    // The column at index (raises the list index error outside 0 .. Count - 1).
    TListColumn* Items(int index) const;
    TListColumn* operator[](int index) const { return Items(index); }
    // Appends a column.
    TListColumn* Add();
    void Clear();

private:
    friend class TListView;
    TListView* FOwner;
    std::vector<std::unique_ptr<TListColumn>> FColumns;
};

class TListItem {
public:
    explicit TListItem(TListView* owner);
    virtual ~TListItem();
    TListItem(const TListItem&) = delete;
    TListItem& operator=(const TListItem&) = delete;

    TListView* ListView() const { return FOwner; }
    int Index() const { return FIndex; }

    const std::wstring& Caption() const { return FCaption; }
    void SetCaption(const std::wstring& caption);
    // Index in the list's image lists; -1 for none.
    int ImageIndex() const;
    void SetImageIndex(int index);
    // The texts of the columns after the first.
    const std::vector<std::wstring>& SubItems() const;
    void AddSubItem(const std::wstring& text);
    // Sets sub-item index, adding empty ones before it as needed.
    void SetSubItem(int index, const std::wstring& text);
    void ClearSubItems();
    // Free for the user of the list; the list never frees it.
    void* Data() const { return FData; }
    void SetData(void* data) { FData = data; }

    bool Selected() const;
    void SetSelected(bool value);
    bool Focused() const;
    void SetFocused(bool value);
    // The item's rectangle in client coordinates; empty without a window.
    RECT DisplayRect(TDisplayCode code) const;
    // Scrolls the item into view.
    void MakeVisible(bool partialOK = false);
    // Starts editing the caption in place; false when the list is read-only or has no window.
    bool EditCaption();
    // Removes the item from the list and frees it.
    void Delete();

    // Whether the image and sub-items are still to be worked out (see CompleteItem).
    bool Deferred() const { return FDeferred; }

protected:
    // Leaves the image and sub-items to the list's CompleteItem, on first use.
    void Defer() { FDeferred = true; }

private:
    friend class TListView;
    friend class TListItems;
    void Complete() const;

    TListView* FOwner;
    int FIndex = -1;
    std::wstring FCaption;
    int FImageIndex = -1;
    std::vector<std::wstring> FSubItems;
    void* FData = nullptr;
    mutable bool FDeferred = false;
    mutable bool FPreviewed = false;  // drawn with its preview while still deferred
    bool FQueued = false;             // waiting to be completed after a paint
    // The state while there is no window to ask.
    bool FSelected = false;
    bool FFocused = false;
};

// The items of a list, in the order shown.
class TListItems {
public:
    explicit TListItems(TListView* owner) : FOwner(owner) {}
    TListItems(const TListItems&) = delete;
    TListItems& operator=(const TListItems&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    // The item at index (raises the list index error outside 0 .. Count - 1).
    TListItem* Item(int index) const;
    TListItem* operator[](int index) const { return Item(index); }
    TListItem* Add();
    // A new item at index (0 .. Count; anything else appends).
    TListItem* Insert(int index);
    void Delete(int index);
    void Clear();
    int IndexOf(const TListItem* item) const;
    // Stops redrawing and the change events of item edits until the matching EndUpdate (the
    // calls nest); the control learns the new number of items at the end.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return FUpdateCount > 0; }

private:
    friend class TListView;
    friend class TListItem;
    TListItem* InsertOwned(int index, std::unique_ptr<TListItem> item);
    void Reindex(size_t from);

    TListView* FOwner;
    std::vector<std::unique_ptr<TListItem>> FItems;
    int FUpdateCount = 0;
};

// Selection and focus of a list, kept by item while the items move.
struct TListMarks {
    std::vector<TListItem*> Selected;
    TListItem* Focused = nullptr;
    // Forgets an item that goes away; true when it was selected.
    bool Forget(const TListItem* item);
};
