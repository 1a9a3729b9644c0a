// The list view's window: the system control's styles, colours and images, the rows it draws
// on demand (deferred items completed within a paint's budget, the rest right after it), and
// its notices: editing in place, clicks, changes of the marks.
#include "win/ListView.h"

#include "win/FlagScope.h"
#include "win/ImageList.h"

#include <algorithm>
#include <chrono>

namespace {
// The view styles are values of one field, LVS_TYPEMASK, not independent flags. LVS_ICON is zero,
// so the default case adds nothing to a style.
DWORD ViewStyleBits(TViewStyle style)
{
    switch (style) {
    case vsSmallIcon: return LVS_SMALLICON;
    case vsList: return LVS_LIST;
    case vsReport: return LVS_REPORT;
    default: return LVS_ICON;
    }
}

// Milliseconds of a steady clock, which a change of the system time does not move; only the
// difference of two readings has a meaning.
long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The message that asks a list to complete the items it drew with their previews.
UINT CompletePendingMessage()
{
    // Registered once per process. The number is unique among registered messages, so it cannot be
    // taken for one of the system control's own.
    static const UINT message = RegisterWindowMessageW(L"Orbelle.ListView.CompletePending");
    return message;
}
}  // namespace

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

// Called from GetDispInfo before the item's fields are read. The budget is checked before an item,
// not during it, so one item can overrun it: with a budget of 20 and items taking 15 ms each, the
// first two are completed (15, then 30 spent) and the third is previewed and queued.
void TListView::DrawingItem(TListItem* item)
{
    if (!item->FDeferred) return;
    // Outside a paint there is no budget to keep, so a question from the control is answered with
    // the complete item.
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
    // The preview is made once, though the control asks about the same row several times.
    // FCompleting makes RedrawItem refuse meanwhile, so what PreviewItem sets causes neither a
    // repaint nor OnChange.
    if (!item->FPreviewed) {
        item->FPreviewed = true;
        FlagScope completing(FCompleting);
        PreviewItem(item);
    }
    QueueCompletion(item);
}

void TListView::QueueCompletion(TListItem* item)
{
    // FQueued keeps an item from entering FPending twice.
    if (item->FQueued) return;
    item->FQueued = true;
    FPending.push_back(item);
    // One message serves the whole queue. If posting fails the flag stays false, and the next item
    // queued tries again.
    if (!FPendingPosted && HandleAllocated()) FPendingPosted = PostMessageW(HandleIfAllocated(), CompletePendingMessage(), 0, 0) != FALSE;
}

// Works through the queue in the order the rows were drawn. The time is checked after each item,
// so at least one is dealt with per message: with a budget of 10 and items taking 4 ms, three are
// done (4, 8, 12) and the rest wait for the next message. A budget of 0 empties the queue in one
// go.
void TListView::CompletePending()
{
    FPendingPosted = false;
    const long long start = NowMs();
    while (!FPending.empty()) {
        TListItem* item = FPending.front();
        // The item leaves the queue before it is completed, so the queue is consistent whatever
        // the completion calls.
        FPending.erase(FPending.begin());
        item->FQueued = false;
        // A caller that read the image or sub-items may have completed the item since it was
        // queued.
        if (item->FDeferred) {
            item->Complete();
            RedrawItem(item);
        }
        if (FDrawBudget > 0 && NowMs() - start >= FDrawBudget) break;
    }
    // Posting again instead of looping on returns to the message loop between two steps.
    if (!FPending.empty() && HandleAllocated())
        FPendingPosted = PostMessageW(HandleIfAllocated(), CompletePendingMessage(), 0, 0) != FALSE;
}

// The items stay deferred, so drawing them in a later window queues them again.
void TListView::ForgetPending()
{
    for (TListItem* item : FPending) item->FQueued = false;
    FPending.clear();
    FPendingPosted = false;
}

// The choice of style bits here is repeated in UpdateStyle for a living window; the two must
// agree. LVS_OWNERDATA is set only here, because it cannot be switched after creation.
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
    // The marks are handed over as if kept before a move, and the count is flagged as stale, so
    // SyncControl brings the empty new control up to date by the same path as after an update.
    FKeptMarks = std::move(marks);
    FMarksKept = true;
    FCountStale = true;
    SyncControl();
}

bool TListView::RedrawItem(TListItem* item)
{
    // An item without a position has no row to redraw, and during an update the positions may not
    // match the control's.
    if (FCompleting || !HandleAllocated() || item->FIndex < 0 || FItems.Updating()) return false;
    // The control holds no copy of the texts: drawing the row again shows the change.
    SendMessageW(HandleIfAllocated(), LVM_REDRAWITEMS, static_cast<WPARAM>(item->FIndex), item->FIndex);
    return true;
}

void TListView::ItemChanged(TListItem* item, TItemChange change)
{
    // OnChange follows the redraw's answer: it stays silent without a window, during an update and
    // while an item is being previewed.
    if (RedrawItem(item)) Change(item, change);
}

void TListView::RememberWindowState()
{
    HWND wnd = HandleIfAllocated();
    // With an update open, the control's marks refer to positions the items may have left, so the
    // ones kept from before it are used.
    TListMarks marks = FMarksKept ? FKeptMarks : ReadMarks();
    // Old flags are cleared first; otherwise an item deselected since the last window would come
    // back selected.
    for (auto& item : FItems.FItems) item->FSelected = item->FFocused = false;
    for (TListItem* item : marks.Selected) item->FSelected = true;
    if (marks.Focused) marks.Focused->FFocused = true;
    // The user may have dragged the columns to other widths, which would be lost with the window.
    for (auto& column : FColumns.FColumns)
        column->FWidth = static_cast<int>(SendMessageW(wnd, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column->FIndex), 0));
}

TListItem* TListView::GetItemAt(int x, int y) const
{
    if (!HandleAllocated()) return nullptr;
    LVHITTESTINFO hit{};
    hit.pt = POINT{x, y};
    int i = static_cast<int>(SendMessageW(HandleIfAllocated(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // The flag is tested before the index, so a point beside the icon and label yields null.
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
    // The managed bits are cleared before the new ones are added. Without that, going from
    // LVS_REPORT (1) to LVS_SMALLICON (2) would give 3, which is LVS_LIST. Bits outside the mask
    // are left as they are.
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
    // The first argument is a mask: only the full row bit changes and other extended styles stay.
    SendMessageW(HandleIfAllocated(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
                 FRowSelect ? LVS_EX_FULLROWSELECT : 0);
}

// Like the setters below, it stores the value first, so that without a window CreateParams picks
// it up later.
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

// Report, list and small icon views use the small list, the icon view the normal one. A null
// pointer takes the images away from the control.
void TListView::ApplyImages()
{
    if (!HandleAllocated()) return;
    SendMessageW(HandleIfAllocated(), LVM_SETIMAGELIST, LVSIL_SMALL,
                 reinterpret_cast<LPARAM>(FSmallImages ? FSmallImages->Handle() : nullptr));
    SendMessageW(HandleIfAllocated(), LVM_SETIMAGELIST, LVSIL_NORMAL,
                 reinterpret_cast<LPARAM>(FLargeImages ? FLargeImages->Handle() : nullptr));
}

// The control keeps its own resolved copies of the colours, so they are sent again after each
// change. The text background equals the window background, or the texts would stand in boxes of
// another colour.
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
    // The text colour belongs to the font, so a new font means sending the colours again.
    ApplyColors();
}

void TListView::ScaleBy(int multiplier, int divider)
{
    TWinControl::ScaleBy(multiplier, divider);
    // Widths round to the nearest pixel: 50 scaled by 120/96 is 62.5 and becomes 63.
    for (auto& column : FColumns.FColumns) column->SetWidth(MulDiv(column->Width(), multiplier, divider));
}

bool TListView::CanEdit(TListItem* item)
{
    bool allow = true;
    if (OnEditing) OnEditing(this, item, allow);
    return allow;
}

void TListView::Edit(TListItem* item, std::wstring& S)
{
    // S is passed by reference: what the handler leaves in it becomes the caption in
    // NotifyReflect.
    if (OnEdited) OnEdited(this, item, S);
}

bool TListView::CanChange(TListItem* item, TItemChange change)
{
    // Without a handler the change is allowed.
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

LRESULT TListView::GetDispInfo(NMLVDISPINFOW& info)
{
    LVITEMW& it = info.item;
    TListItem* item = ItemAt(it.iItem);
    // With no item for the position, the control's buffer is left untouched.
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
            // Column 0 is the caption, so column n shows sub-item n - 1. With three sub-items,
            // column 3 reads index 2 and column 4 finds nothing and gets an empty text.
            if (static_cast<size_t>(it.iSubItem) <= subItems.size()) text = &subItems[static_cast<size_t>(it.iSubItem) - 1];
        }
        // The buffer size includes the terminator: with room for 260 characters at most 259 are
        // copied, and a longer text is cut.
        size_t n = text ? std::min(text->size(), static_cast<size_t>(it.cchTextMax) - 1) : 0;
        if (n) text->copy(it.pszText, n);
        it.pszText[n] = L'\0';
    }
    return 0;
}

bool TListView::NotifyReflect(TMessage& m)
{
    // Notices that arrive while the control is being destroyed are not handled here.
    if (m.Msg != WM_NOTIFY || Destroying()) return false;
    auto hdr = reinterpret_cast<NMHDR*>(m.LParam);
    auto nm = reinterpret_cast<NMLISTVIEW*>(m.LParam);
    switch (hdr->code) {
    case LVN_GETDISPINFOW:
        m.Result = GetDispInfo(*reinterpret_cast<NMLVDISPINFOW*>(m.LParam));
        return true;
    case LVN_ITEMCHANGING:
        if (TListItem* item = ItemAt(nm->iItem); item && !FSyncing && (nm->uChanged & LVIF_STATE)) {
            // The notice's answer is the reverse of CanChange: TRUE forbids the change. Marks set
            // by the layer itself, under FSyncing, skip the question.
            m.Result = CanChange(item, ctState) ? FALSE : TRUE;
            return true;
        }
        m.Result = FALSE;
        return true;
    case LVN_ITEMCHANGED:
        // A notice for all items carries the index -1, for which ItemAt gives null, so Change then
        // reports several items at once.
        if (!FSyncing && !FCountStale && (nm->uChanged & LVIF_STATE)) Change(ItemAt(nm->iItem), ctState);
        m.Result = 0;
        return true;
    case LVN_ODSTATECHANGED:
        if (!FSyncing && !FCountStale) Change(nullptr, ctState);
        m.Result = 0;
        return true;
    case LVN_ODFINDITEMW:
        // The control has no texts to search, so it asks for the match, as when the user types the
        // start of a caption.
        m.Result = FindItem(*reinterpret_cast<NMLVFINDITEMW*>(m.LParam));
        return true;
    case LVN_COLUMNCLICK:
        if (nm->iSubItem >= 0 && nm->iSubItem < FColumns.Count()) ColClick(FColumns.Items(nm->iSubItem));
        m.Result = 0;
        return true;
    case LVN_BEGINLABELEDITW: {
        auto& info = *reinterpret_cast<NMLVDISPINFOW*>(m.LParam);
        TListItem* item = ItemAt(info.item.iItem);
        // OnEditing is asked only when there is an item and the list is not read-only. TRUE as the
        // result stops the edit.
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
            // The handler sees the text before it is stored, so its correction goes into the
            // caption.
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
    // A registered message has no constant number, so it is compared here rather than in a switch.
    if (m.Msg == CompletePendingMessage()) {
        CompletePending();
        m.Result = 0;
        return;
    }
    if (m.Msg == WM_PAINT || m.Msg == WM_PRINTCLIENT) {
        // The control asks for its rows from inside the base call, so the flag covers the whole of
        // it, and the time spent starts at zero for each paint.
        FlagScope painting(FPainting);
        FPaintSpent = 0;
        TWinControl::WndProc(m);
        return;
    }
    if (m.Msg == WM_DESTROY) {
        // Done before the base handles the message, while the control can still answer for its
        // marks and column widths.
        RememberWindowState();
        ForgetPending();
    }
    TWinControl::WndProc(m);
}
