#pragma once
// List view over the system list control (WC_LISTVIEW): columns, and item objects that belong
// to the list. The item objects are the list's content and outlive the window. The system
// control runs as a virtual list (LVS_OWNERDATA): it holds only the number of items and their
// selection and focus marks, and asks for every text and image when it draws a row. Filling a
// list therefore costs one message however many items it has, changing an item never copies
// text into the control, and an item may leave its image and sub-items to be worked out on
// first use: a derived list marks such an item with Defer and fills it in CompleteItem, which
// runs the first time the control draws the row or a caller reads the item's image or
// sub-items. With a DrawBudget, a paint completes items only for that long; the rows after it
// are drawn with what PreviewItem gives them and completed right after the paint, a few at a
// time from the message queue, so that a slow source never holds up the first look.
//
// Clicks are the system control's: it selects, starts label editing and reports the click
// (OnClick); a double click raises OnDblClick after the control has selected the item.
// OnChange reports a change of one item, or, with a null item, a change of the selection or
// focus of several items at once (select all, an item removed while selected, ...).
#include "win/Control.h"
#include "win/ListViewItems.h"

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TImageList;

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
// What AlphaSort compares when there is no OnCompare: the captions (stText, and stNone), the
// data pointers (stData), or the captions and then the data (stBoth). Setting a value other
// than stNone sorts the items once.
enum TSortType { stNone, stData, stText, stBoth };
enum TItemChange { ctText, ctImage, ctState };

using TLVChangeEvent = std::function<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVChangingEvent =
    std::function<void(TObject* Sender, TListItem* Item, TItemChange Change, bool& AllowChange)>;
using TLVColumnClickEvent = std::function<void(TObject* Sender, TListColumn* Column)>;
using TLVCompareEvent =
    std::function<void(TObject* Sender, TListItem* Item1, TListItem* Item2, int Data, int& Compare)>;
using TLVItemEvent = std::function<void(TObject* Sender, TListItem* Item)>;
using TLVEditingEvent = std::function<void(TObject* Sender, TListItem* Item, bool& AllowEdit)>;
using TLVEditedEvent = std::function<void(TObject* Sender, TListItem* Item, std::wstring& S)>;
// Negative when Item1 goes first.
using TLVCompareFunc = std::function<int(TListItem* Item1, TListItem* Item2)>;

class TListView : public TWinControl {
public:
    explicit TListView(TComponent* AOwner);
    ~TListView() override;

    TListItems& Items() { return FItems; }
    const TListItems& Items() const { return FItems; }
    TListColumns& Columns() { return FColumns; }
    const TListColumns& Columns() const { return FColumns; }

    // The first selected item; null when none is.
    TListItem* Selected() const;
    // Selects only this item and gives it the focus mark (null clears the selection).
    void SetSelected(TListItem* item);
    int SelCount() const;
    TListItem* ItemFocused() const;
    void SetItemFocused(TListItem* item);
    // The item at a client point; null where there is none.
    TListItem* GetItemAt(int x, int y) const;
    // Whether a caption is being edited in place.
    bool IsEditing() const;

    TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle value);
    // Read-only: captions cannot be edited in place.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    // Whether the column headers act as buttons (OnColumnClick).
    bool ColumnClick() const { return FColumnClick; }
    void SetColumnClick(bool value);
    bool ShowColumnHeaders() const { return FShowColumnHeaders; }
    void SetShowColumnHeaders(bool value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool value);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value);
    bool RowSelect() const { return FRowSelect; }
    void SetRowSelect(bool value);
    TSortType SortType() const { return FSortType; }
    void SetSortType(TSortType value);
    // Milliseconds that one paint, or one step after it, may spend completing deferred items;
    // 0 (the default) completes every drawn item at once.
    int DrawBudget() const { return FDrawBudget; }
    void SetDrawBudget(int milliseconds) { FDrawBudget = milliseconds; }

    // Images of the items; the lists stay the caller's and are never destroyed by the control.
    TImageList* SmallImages() const { return FSmallImages; }
    void SetSmallImages(TImageList* images);
    TImageList* LargeImages() const { return FLargeImages; }
    void SetLargeImages(TImageList* images);

    // Sorts with OnCompare when it is assigned, else as SortType says (stable: equal items keep
    // their order). Always true.
    bool AlphaSort();
    // Sorts with the comparison (AlphaSort for none). Always true.
    bool CustomSort(const TLVCompareFunc& compare);

    TLVChangeEvent OnChange;
    TLVChangingEvent OnChanging;
    TLVColumnClickEvent OnColumnClick;
    TLVCompareEvent OnCompare;
    TLVItemEvent OnDeletion;
    TLVItemEvent OnInsert;
    TLVEditingEvent OnEditing;
    TLVEditedEvent OnEdited;

    bool WantsKey(WORD key) const override;
    void ScaleBy(int multiplier, int divider) override;

protected:
    // A new item object; a derived list returns its own item class to keep data per item.
    virtual std::unique_ptr<TListItem> CreateItem();
    // Fills in the image and sub-items of an item marked with Defer, once.
    virtual void CompleteItem(TListItem* item);
    // Fills in what a deferred item can show at once, when a paint has no time left to complete
    // it; the item stays deferred. Nothing by default.
    virtual void PreviewItem(TListItem* item);
    // Fires OnEditing; false keeps the caption from being edited.
    virtual bool CanEdit(TListItem* item);
    // Fires OnEdited with the new caption, which the handler may change; the item then shows S.
    virtual void Edit(TListItem* item, std::wstring& S);
    virtual bool CanChange(TListItem* item, TItemChange change);
    virtual void Change(TListItem* item, TItemChange change);
    virtual void ColClick(TListColumn* column);
    virtual void InsertItem(TListItem* item);
    virtual void Delete(TListItem* item);

    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void WndProc(TMessage& message) override;
    bool NotifyReflect(TMessage& message) override;
    void ColorChanged() override;
    void FontChanged() override;

private:
    friend class TListItem;
    friend class TListItems;
    friend class TListColumn;
    friend class TListColumns;

    // Before items move or go: the marks as they are (once per update).
    void KeepMarks();
    // After items moved: the control's item count and marks made to match the items.
    void SyncControl();
    void ApplyMarks(const TListMarks& marks);
    TListMarks ReadMarks() const;
    void ItemRemoving(TListItem* item);
    void AllItemsRemoving();
    // Draws the item's row again; false while nothing is shown or changes are being gathered.
    bool RedrawItem(TListItem* item);
    // A caption or image changed through the item: redraw and OnChange.
    void ItemChanged(TListItem* item, TItemChange change);
    // Whether the control's marks lag behind the items (inside an update that moved items).
    bool MarksPending() const;
    void SetItemState(int index, UINT state, UINT mask);
    UINT ItemState(const TListItem* item, UINT mask) const;
    void SetItemMarks(TListItem* item, UINT state, UINT mask);
    void ClearMarks(UINT mask);
    void InsertColumnIntoControl(TListColumn* column);
    void UpdateColumn(TListColumn* column);
    void RememberWindowState();
    void UpdateStyle();
    void UpdateExtendedStyle();
    void ApplyColors();
    void ApplyImages();
    void SortBy(const TLVCompareFunc& compare);
    int DefaultCompare(TListItem* a, TListItem* b) const;
    TListItem* ItemAt(int index) const;
    LRESULT GetDispInfo(NMLVDISPINFOW& info);
    // A deferred item that the control is about to draw: completed, or previewed and queued.
    void DrawingItem(TListItem* item);
    void QueueCompletion(TListItem* item);
    void CompletePending();
    void ForgetPending();
    int FindItem(const NMLVFINDITEMW& find) const;

    TListItems FItems;
    TListColumns FColumns;
    TImageList* FSmallImages = nullptr;
    TImageList* FLargeImages = nullptr;
    TViewStyle FViewStyle = vsIcon;
    TSortType FSortType = stNone;
    bool FReadOnly = false;
    bool FColumnClick = true;
    bool FShowColumnHeaders = true;
    bool FMultiSelect = false;
    bool FHideSelection = true;
    bool FRowSelect = false;
    bool FCompleting = false;
    bool FSyncing = false;          // the layer itself sets the marks: no events
    bool FCountStale = false;       // the control's item count lags behind the items
    bool FCleared = false;          // every item went since the control last learnt the count
    bool FMarksKept = false;        // FKeptMarks holds the marks from before a move
    bool FSelectionLost = false;    // a selected item went away
    TListMarks FKeptMarks;
    int FDrawBudget = 0;
    bool FPainting = false;
    long long FPaintSpent = 0;      // milliseconds spent completing items in this paint
    bool FPendingPosted = false;
    std::vector<TListItem*> FPending;
};
