/*
 * Shows a list whose texts are held in TItems while the system list box keeps only the row count,
 * the selection and the scroll position. A change of text goes through TItems, which alters its
 * list first and then has the list box tell the window. Drawing runs the other way: the window's
 * notifications reach NotifyReflect, which sets up the shared canvas and calls DrawItem for one
 * row. Outside drawing the canvas borrows a context of the window, and AfterMessage gives it back.
 * Changes made before the window exists need no message, since CreateWnd passes the count on.
 */
#include "win/ListBox.h"
#include "win/LookChanges.h"

#include "win/Keyboard.h"

// ---- the texts ----

// The list's texts; each change is passed on to the window by the list box.
class TListBox::TItems : public TStrings {
public:
    explicit TItems(TListBox* owner) : FOwner(owner), FList(std::make_unique<TStringList>()) {}

    int Count() const override { return FList->Count(); }
    const std::wstring& Strings(int index) const override { return FList->Strings(index); }
    void CopyString(int index, std::wstring& text) const override { FList->CopyString(index, text); }
    void SetStrings(int index, const std::wstring& text) override
    {
        FList->SetStrings(index, text);
        FOwner->ItemChanged(index);
    }
    TObject* Objects(int index) const override { return FList->Objects(index); }
    void SetObjects(int index, TObject* object) override { FList->SetObjects(index, object); }
    void Insert(int index, const std::wstring& text, TObject* object = nullptr) override
    {
        FList->Insert(index, text, object);
        FOwner->ItemInserted(index);
    }
    void Delete(int index) override
    {
        FList->Delete(index);
        FOwner->ItemDeleted(index);
    }
    void Clear() override
    {
        FList->Clear();
        FOwner->ItemsChanged();
    }
    void Reserve(int count) override { FList->Reserve(count); }

    void Replace(std::unique_ptr<TStrings> list)
    {
        // The old list is destroyed here, so references got from its Strings() end with it.
        FList = std::move(list);
        FOwner->ItemsChanged();
    }

    // Depth of nested BeginUpdate calls, read by the list box before it tells the window of a
    // change.
    int UpdateCount = 0;

private:
    TListBox* FOwner;
    std::unique_ptr<TStrings> FList;
};

// ---- the canvas ----

// The context of the drawing in progress, or one of the window taken on demand (given back
// after the message that took it).
class TListBox::TListCanvas : public TCanvas {
public:
    explicit TListCanvas(TListBox* control) : FControl(control) {}
    ~TListCanvas() override { FreeWindowDC(); }
    void FreeWindowDC()
    {
        // With no context taken from the window the handle is left alone, so a call during drawing
        // does not detach the drawing's context.
        if (!FWindowDC) return;
        HDC dc = FWindowDC;
        FWindowDC = nullptr;
        SetHandle(nullptr);
        // Given back to the window it came from, which FWindowOf remembers in case the control's
        // handle has changed since.
        ReleaseDC(FWindowOf, dc);
    }
    void AttachDrawDC(HDC dc)
    {
        // A window context taken earlier is given back first, as the drawing's context takes its
        // place. A null dc ends the drawing.
        FreeWindowDC();
        SetHandle(dc);
        Drawing = dc != nullptr;
    }
    bool Drawing = false;

protected:
    void CreateHandle() override
    {
        HWND wnd = FControl->Handle();
        if (!wnd) return;
        FWindowOf = wnd;
        FWindowDC = GetDC(wnd);
        SetHandle(FWindowDC);
    }

private:
    TListBox* FControl;
    HDC FWindowDC = nullptr;
    HWND FWindowOf = nullptr;
};

// ---- TListBox ----

TListBox::TListBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TItems>(this)), FCanvas(std::make_unique<TListCanvas>(this))
{
    // Clicks and double clicks come from the window's own notifications.
    FControlStyle = 0;
    FTabStop = true;
    FColor = clWindow;
    FWidth = 121;
    FHeight = 97;
}

// Done before the base class is destroyed; the canvas's own destructor then finds nothing left to
// release.
TListBox::~TListBox() { FCanvas->FreeWindowDC(); }

TStrings& TListBox::Items() { return *FItems; }

const TStrings& TListBox::Items() const { return *FItems; }

int TListBox::Count() const { return FItems->Count(); }

void TListBox::SetLines(std::unique_ptr<TStrings> lines)
{
    if (lines) FItems->Replace(std::move(lines));
}

void TListBox::BeginUpdate() { ++FItems->UpdateCount; }

void TListBox::EndUpdate()
{
    // An EndUpdate without a BeginUpdate is ignored, so the count stays at 0 or above. With two
    // nested calls it goes 2, 1, 0 and the window is told only at 0.
    if (FItems->UpdateCount == 0) return;
    if (--FItems->UpdateCount == 0) ItemsChanged();
}

void TListBox::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.WinClassName = L"LISTBOX";
    params.SystemClass = true;
    // LBS_NODATA needs LBS_OWNERDRAWFIXED and is what lets LB_SETCOUNT work. LBS_NOTIFY brings the
    // selection and double-click notifications that NotifyReflect turns into Click and DblClick.
    // LBS_NOINTEGRALHEIGHT keeps the window from shrinking to a whole number of rows.
    params.Style |= WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NODATA | LBS_NOINTEGRALHEIGHT;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListBox::CreateWnd()
{
    TWinControl::CreateWnd();
    HWND wnd = HandleIfAllocated();
    // The window asked its parent for the row height while it was being created, before this
    // object could answer; it is set here instead.
    SendMessageW(wnd, LB_SETITEMHEIGHT, 0, MAKELPARAM(FItemHeight, 0));
    SendMessageW(wnd, LB_SETCOUNT, static_cast<WPARAM>(Count()), 0);
}

void TListBox::ItemsChanged()
{
    // Nothing is lost by returning: EndUpdate or CreateWnd sends the count later.
    if (FItems->UpdateCount > 0 || !HandleAllocated()) return;
    HWND wnd = HandleIfAllocated();
    SendMessageW(wnd, LB_RESETCONTENT, 0, 0);
    SendMessageW(wnd, LB_SETCOUNT, static_cast<WPARAM>(Count()), 0);
}

void TListBox::ItemInserted(int index)
{
    if (FItems->UpdateCount > 0 || !HandleAllocated()) return;
    // A no-data list keeps only the count: the row's data is ignored.
    SendMessageW(HandleIfAllocated(), LB_INSERTSTRING, static_cast<WPARAM>(index), 0);
}

void TListBox::ItemDeleted(int index)
{
    if (FItems->UpdateCount > 0 || !HandleAllocated()) return;
    SendMessageW(HandleIfAllocated(), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void TListBox::ItemChanged(int index)
{
    if (FItems->UpdateCount > 0 || !HandleAllocated()) return;
    RECT r = ItemRect(index);
    NoteLookChange();
    InvalidateRect(HandleIfAllocated(), &r, TRUE);
}

int TListBox::ItemIndex() const
{
    if (!HandleAllocated()) return -1;
    LRESULT index = SendMessageW(HandleIfAllocated(), LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? -1 : static_cast<int>(index);
}

void TListBox::SetItemIndex(int index)
{
    // Only the window stores the selection, so it has to exist first.
    HandleNeeded();
    // -1 clears the selection. LB_SETCURSEL sends no LBN_SELCHANGE, so Click is not called for a
    // selection set from code.
    if (index < 0 || index >= Count()) index = -1;
    SendMessageW(HandleIfAllocated(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int TListBox::TopIndex() const
{
    if (!HandleAllocated()) return 0;
    return static_cast<int>(SendMessageW(HandleIfAllocated(), LB_GETTOPINDEX, 0, 0));
}

void TListBox::SetItemHeight(int height)
{
    if (height <= 0 || height > 255) return;  // the window's limit for fixed rows
    FItemHeight = height;
    if (HandleAllocated()) {
        SendMessageW(HandleIfAllocated(), LB_SETITEMHEIGHT, 0, MAKELPARAM(height, 0));
        Invalidate();
    }
}

int TListBox::FindExact(const std::wstring& text) const
{
    // Through one copy: a list that makes its texts on demand keeps none of them for this.
    std::wstring item;
    for (int i = 0; i < Count(); ++i) {
        FItems->CopyString(i, item);
        if (SameText(item, text)) return i;
    }
    return -1;
}

int TListBox::ItemAtPos(POINT p) const
{
    if (p.x < 0 || p.y < 0 || p.x >= ClientWidth() || FItemHeight <= 0) return -1;
    // With row 10 on top and rows of 16, y = 40 gives 10 + 2 = row 12, or -1 if the list has only
    // 12 rows.
    int index = TopIndex() + p.y / FItemHeight;
    return index < Count() ? index : -1;
}

RECT TListBox::ItemRect(int index) const
{
    RECT r{0, 0, 0, 0};
    if (HandleAllocated()) SendMessageW(HandleIfAllocated(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
}

bool TListBox::WantsKey(WORD key) const { return key == VK_RETURN && FWantReturns && ItemIndex() >= 0; }

void TListBox::WndProc(TMessage& m)
{
    // A menu asked for from the keyboard opens at the selected row.
    if (m.Msg == WM_CONTEXTMENU && IsKeyboardMenu(m) && ItemIndex() >= 0)
        PlaceKeyboardMenu(*this, m, ItemRect(ItemIndex()));
    TWinControl::WndProc(m);
}

TCanvas& TListBox::Canvas()
{
    // During drawing the font already carries the row's colour, and assigning it again would undo
    // clHighlightText on a selected row.
    if (!FCanvas->Drawing) FCanvas->Font().Assign(Font());
    return *FCanvas;
}

void TListBox::AfterMessage() { FCanvas->FreeWindowDC(); }

void TListBox::ScaleBy(int multiplier, int divider)
{
    TWinControl::ScaleBy(multiplier, divider);
    // MulDiv rounds to the nearest: 16 scaled by 120/96 becomes 20. A result outside 1 to 255 is
    // refused and the old height stays.
    SetItemHeight(MulDiv(FItemHeight, multiplier, divider));
}

bool TListBox::NotifyReflect(TMessage& m)
{
    switch (m.Msg) {
    case WM_COMMAND:
        if (HIWORD(m.WParam) == LBN_SELCHANGE) Click();
        else if (HIWORD(m.WParam) == LBN_DBLCLK) DblClick();
        else return false;
        m.Result = 0;
        return true;
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam)->itemHeight = static_cast<UINT>(FItemHeight);
        m.Result = TRUE;
        return true;
    case WM_CTLCOLORLISTBOX: {
        HDC dc = reinterpret_cast<HDC>(m.WParam);
        SetBkColor(dc, ColorToRGB(FColor));
        SetTextColor(dc, ColorToRGB(Font().Color()));
        // The window clears its background, such as the area below the last row, with this brush
        // and does not destroy it.
        m.Result = reinterpret_cast<LRESULT>(BackgroundBrush());
        return true;
    }
    case WM_DRAWITEM: {
        auto dis = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
        m.Result = TRUE;
        // An empty list with the focus: the window asks for the focus rectangle alone.
        if (dis->itemID == static_cast<UINT>(-1)) {
            if (dis->itemState & ODS_FOCUS) DrawFocusRect(dis->hDC, &dis->rcItem);
            return true;
        }
        TOwnerDrawState state = 0;
        if (dis->itemState & ODS_SELECTED) state |= odSelected;
        if (dis->itemState & ODS_GRAYED) state |= odGrayed;
        if (dis->itemState & ODS_DISABLED) state |= odDisabled;
        if (dis->itemState & ODS_CHECKED) state |= odChecked;
        if (dis->itemState & ODS_FOCUS) state |= odFocused;
        int index = static_cast<int>(dis->itemID);
        // Between BeginUpdate and EndUpdate the window still has the old count: after a cut from
        // 10 rows to 5 it may ask for row 7, which has no text.
        if (index >= Count()) return true;
        bool redraw = (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0;
        if (redraw) {
            struct DrawScope {  // the context is the window's: it is let go whatever happens
                TListCanvas& Canvas;
                ~DrawScope() { Canvas.AttachDrawDC(nullptr); }
            } scope{*FCanvas};
            FCanvas->AttachDrawDC(dis->hDC);
            FCanvas->Font().Assign(Font());
            bool selected = (state & odSelected) != 0;
            FCanvas->Brush().SetStyle(bsSolid);
            FCanvas->Brush().SetColor(selected ? clHighlight : FColor);
            FCanvas->Font().SetColor(selected ? clHighlightText : Font().Color());
            DrawItem(index, dis->rcItem, state);
        }
        // The focus rectangle is an inversion: a change of focus alone toggles it on the row
        // as it stands; a redrawn row gets it only while it has the focus.
        if (!redraw || (dis->itemState & ODS_FOCUS)) {
            // DrawFocusRect makes its pattern from the context's colours, which DrawItem may have
            // changed. Drawing and erasing cancel out only with the same pair, so both are set
            // each time.
            SetTextColor(dis->hDC, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dis->hDC, GetSysColor(COLOR_WINDOW));
            DrawFocusRect(dis->hDC, &dis->rcItem);
        }
        return true;
    }
    default:
        return false;
    }
}

void TListBox::DrawItem(int index, const RECT& rect, TOwnerDrawState state)
{
    // A handler replaces the whole default drawing, the background included.
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    TCanvas& c = *FCanvas;
    c.FillRect(rect);
    RECT text = rect;
    text.left += 2;
    // DT_NOPREFIX shows an & in a text as it is instead of underlining the next letter.
    c.DrawText(FItems->Strings(index), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}
