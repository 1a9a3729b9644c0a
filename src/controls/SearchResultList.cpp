#include "controls/SearchResultList.h"

#include "util/Clock.h"
#include "win/Form.h"
#include "win/ImageList.h"
#include "win/Keyboard.h"

#include <windowsx.h>

#include <algorithm>

namespace {

constexpr UINT_PTR IconTimer = 1;
// Icons looked up in one turn at most for this long, so that a key typed meanwhile waits little.
constexpr double IconTurnMs = 8;

// The colour a part of the way from one colour to another (weight of the second in 256ths).
COLORREF Blend(COLORREF from, COLORREF to, int weight)
{
    // Worked out in int because b - a may be negative: from 255 to 0 at weight 96 gives 255 - 95 =
    // 160. Weight 0 gives the first colour, 256 the second.
    auto mix = [weight](int a, int b) { return static_cast<BYTE>(a + (b - a) * weight / 256); };
    return RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
               mix(GetBValue(from), GetBValue(to)));
}

int TextWidth(HDC dc, const std::wstring& text)
{
    // Measured with the font selected in dc at the time, so the caller selects it first. Starting
    // from zero makes a failed call count as no width.
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// The rectangle is a copy because DrawTextW takes a pointer it may write through. DT_NOPREFIX
// keeps an ampersand in a name from turning into an underline.
void DrawLine(HDC dc, const std::wstring& text, RECT rect, COLORREF color)
{
    SetTextColor(dc, color);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | DT_LEFT);
}

}  // namespace

TSearchResultList::TSearchResultList(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle |= csOpaque;
    FControlStyle &= ~csDoubleClicks;
    FUnderlined.SetStyle(fsUnderline);
    // Never drawn: the name that a screen reader reads for the list.
    SetCaption(L"Suchergebnisse");
}

TSearchResultList::~TSearchResultList() = default;

void TSearchResultList::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.WinClassName = L"TSearchResultList";
    params.Style |= WS_VSCROLL;
}

// Two pixels scaled by the form; without a parent form the unscaled 2 is used.
int TSearchResultList::Pad() const
{
    const TForm* form = ParentForm();
    return form ? form->Scale(2) : 2;
}

void TSearchResultList::Measure()
{
    // A memory context of the screen serves for measuring, so the row height can be known before
    // the list has a window.
    UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    TEXTMETRICW metrics{};
    {
        SelectGuard font(dc.get(), Font().Handle());
        GetTextMetricsW(dc.get(), &metrics);
    }
    FTextHeight = metrics.tmHeight;
    int icon = FImages ? FImages->Height() : 16;
    // The taller of text and icon decides: text 13, icon 16 and a pad of 2 give 20. The text line
    // at the top has the same height.
    FRowHeight = std::max(FTextHeight, icon) + 2 * Pad();
}

// The underline is added after Assign, on top of the font's own styles, so a bold font stays bold.
// Measure comes before UpdateScrollBar, whose page size depends on the row height.
void TSearchResultList::FontChanged()
{
    FUnderlined.Assign(Font());
    FUnderlined.SetStyle(Font().Style() | fsUnderline);
    Measure();
    TCustomControl::FontChanged();
    UpdateScrollBar();
}

void TSearchResultList::Resize()
{
    TCustomControl::Resize();
    // A lower window may leave the selected row below the edge, so it is brought back into view.
    // The scroll bar is updated separately, as the page size changes even where FTop does not.
    if (FSelected >= 0) SelectRow(FSelected, true);
    UpdateScrollBar();
}

void TSearchResultList::SetText(const std::wstring& text)
{
    if (text == FText) return;
    FText = text;
    Invalidate();
    NotifyAccessibleEvent(*this, EVENT_OBJECT_VALUECHANGE, CHILDID_SELF);
}

void TSearchResultList::SetRowCount(int count)
{
    FCount = std::max(count, 0);
    FTop = 0;
    FSelected = FCount > 0 ? 0 : -1;
    // A press begun on the old rows must not choose a new row that happens to have the same
    // number.
    FPressedRow = -1;
    // The resting place of the pointer becomes the reference for PointerMoved, so a mouse message
    // without real movement leaves the first row highlighted.
    GetCursorPos(&FPointer);
    UpdateScrollBar();
    Invalidate();
    // Other rows, even where the highlight stays on the first: a reader reads it anew.
    NotifyAccessibleEvent(*this, EVENT_OBJECT_REORDER, CHILDID_SELF);
    // Called directly, since SelectRow stays silent when the row number is the same as before.
    NotifySelection();
}

std::wstring TSearchResultList::AccessibleRowName(int row) const
{
    TResultRow content;
    // A row outside the list yields an empty name; the owner is asked only for rows that exist.
    if (OnGetRow && row >= 0 && row < FCount) OnGetRow(row, content);
    if (content.Location.empty()) return content.Name;
    return content.Name + L", " + content.Location;
}

void TSearchResultList::NotifySelection()
{
    if (FSelected < 0) return;
    NotifyAccessibleEvent(*this, EVENT_OBJECT_SELECTION, AccessibleRowId(FSelected));
    NotifyFocusedRow();
}

void TSearchResultList::NotifyFocusedRow()
{
    // Without the keyboard here, a focus event would tell the reader that the focus had moved to
    // this list.
    if (FSelected >= 0 && Focused()) NotifyAccessibleEvent(*this, EVENT_OBJECT_FOCUS, AccessibleRowId(FSelected));
}

int TSearchResultList::VisibleRows() const
{
    // One row height goes to the text line: a client height of 200 with rows of 20 gives 9. The
    // result is at least 1, even in a tiny window, so paging always has a step.
    return std::max(1, (ClientHeight() - FRowHeight) / std::max(FRowHeight, 1));
}

int TSearchResultList::RowAt(int x, int y) const
{
    if (x < 0 || x >= ClientWidth() || y < FRowHeight || y >= ClientHeight()) return -1;
    // With rows of 20 and FTop 5, y = 65 gives 5 + 45 / 20 = 7. A last row that is only partly
    // visible is hit as well.
    int row = FTop + (y - FRowHeight) / FRowHeight;
    return row < FCount ? row : -1;
}

RECT TSearchResultList::RowRect(int row) const
{
    if (row < FTop || row >= FCount) return RECT{};
    int top = FRowHeight + (row - FTop) * FRowHeight;
    // The first row below the client area gives an empty rectangle, which Paint and FetchIcons
    // take as the end of the visible rows. A partly visible row keeps its full height, so its
    // bottom may lie beyond the client area.
    if (top >= ClientHeight()) return RECT{};
    return RECT{0, top, ClientWidth(), top + FRowHeight};
}

void TSearchResultList::SetSelected(int row) { SelectRow(row, true); }

// Pointer handling passes scroll as false: scrolling to a partly visible row would move the rows
// away under the pointer.
void TSearchResultList::SelectRow(int row, bool scroll)
{
    if (FCount == 0) {
        FSelected = -1;
        return;
    }
    // Needs at least one row, hence the return above: std::clamp is undefined when the upper bound
    // is below the lower.
    row = std::clamp(row, 0, FCount - 1);
    if (row != FSelected) {
        FSelected = row;
        Invalidate();
        NotifySelection();
    }
    if (!scroll) return;
    int visible = VisibleRows();
    // Scrolls no further than needed: with 9 visible rows and FTop 0, row 9 makes row 1 the top
    // one and itself the last.
    if (row < FTop) ScrollTo(row);
    else if (row >= FTop + visible) ScrollTo(row - visible + 1);
}

bool TSearchResultList::MoveSelection(WORD key)
{
    // One row less than fits, so a row of the old page stays in view. The keys below count as
    // handled even when the list is empty.
    const int page = std::max(1, VisibleRows() - 1);
    switch (key) {
    case VK_UP: SelectRow(FSelected - 1, true); return true;
    case VK_DOWN: SelectRow(FSelected + 1, true); return true;
    case VK_PRIOR: SelectRow(FSelected - page, true); return true;
    case VK_NEXT: SelectRow(FSelected + page, true); return true;
    case VK_HOME: SelectRow(0, true); return true;
    case VK_END: SelectRow(FCount - 1, true); return true;
    default: return false;
    }
}

void TSearchResultList::ScrollTo(int top)
{
    // The last page stays full: 25 rows with 9 visible allow a top of at most 16. Callers rely on
    // this clamp and pass values beyond either end.
    top = std::clamp(top, 0, std::max(0, FCount - VisibleRows()));
    if (top == FTop) return;
    FTop = top;
    UpdateScrollBar();
    Invalidate();
}

void TSearchResultList::UpdateScrollBar()
{
    if (!HandleAllocated()) return;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // The maximum is inclusive, so 10 rows give 0 to 9. Windows hides the bar once the page covers
    // the whole range.
    info.nMax = std::max(0, FCount - 1);
    info.nPage = static_cast<UINT>(VisibleRows());
    info.nPos = FTop;
    // FScroll.cbSize is zero until the bar has been set for this window, so the first call gets
    // through even if the values happen to match.
    if (info.nMax == FScroll.nMax && info.nPage == FScroll.nPage && info.nPos == FScroll.nPos && FScroll.cbSize) return;
    FScroll = info;
    // Drawn with the rows at the next paint: drawing it at once costs a key as much as the search.
    SetScrollInfo(HandleIfAllocated(), SB_VERT, &info, FALSE);
    RedrawWindow(HandleIfAllocated(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TSearchResultList::Scrolled(WORD request)
{
    const int page = std::max(1, VisibleRows() - 1);
    switch (request) {
    case SB_LINEUP: ScrollTo(FTop - 1); break;
    case SB_LINEDOWN: ScrollTo(FTop + 1); break;
    case SB_PAGEUP: ScrollTo(FTop - page); break;
    case SB_PAGEDOWN: ScrollTo(FTop + page); break;
    case SB_TOP: ScrollTo(0); break;
    case SB_BOTTOM: ScrollTo(FCount); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        // The tracking position has the full 32 bits, whereas the message itself carries only 16.
        info.fMask = SIF_TRACKPOS;
        if (GetScrollInfo(HandleIfAllocated(), SB_VERT, &info)) ScrollTo(info.nTrackPos);
        break;
    }
    default: break;
    }
}

void TSearchResultList::WndProc(TMessage& m)
{
    switch (m.Msg) {
    case WM_VSCROLL:
        Scrolled(LOWORD(m.WParam));
        m.Result = 0;
        return;
    case WM_MOUSEWHEEL: {
        UINT lines = 3;
        SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        int notches = GET_WHEEL_DELTA_WPARAM(m.WParam) / WHEEL_DELTA;
        ScrollTo(FTop - notches * static_cast<int>(std::min(lines, 100u)));
        m.Result = 0;
        return;
    }
    case WM_TIMER:
        if (m.WParam == IconTimer) {
            FetchIcons();
            m.Result = 0;
            return;
        }
        TCustomControl::WndProc(m);
        return;
    case WM_CONTEXTMENU:
        // A menu asked for from the keyboard opens at the highlighted row.
        if (IsKeyboardMenu(m) && FSelected >= 0) PlaceKeyboardMenu(*this, m, RowRect(FSelected));
        TCustomControl::WndProc(m);
        return;
    case WM_GETOBJECT:
        if (AnswerAccessibleRows(*this, m)) return;
        TCustomControl::WndProc(m);
        return;
    case WM_SETFOCUS:
        // After the system's own news of the window's focus: the row within it that has it.
        TCustomControl::WndProc(m);
        NotifyFocusedRow();
        return;
    case WM_DESTROY:
        FIconTimer = false;
        FScroll = SCROLLINFO{};
        TCustomControl::WndProc(m);
        return;
    default:
        TCustomControl::WndProc(m);
        return;
    }
}

bool TSearchResultList::PointerMoved()
{
    POINT now{};
    GetCursorPos(&now);
    if (now.x == FPointer.x && now.y == FPointer.y) return false;
    FPointer = now;
    return true;
}

void TSearchResultList::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        FButtonDown = true;
        FPressedRow = RowAt(x, y);
    } else if (button == mbRight && RowAt(x, y) >= 0) {
        // The row's menu is for the row under the pointer.
        SelectRow(RowAt(x, y), false);
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TSearchResultList::MouseMove(TShiftState shift, int x, int y)
{
    // PointerMoved comes first because it also records the position; it must do so while a button
    // is held too.
    if (PointerMoved() && !FButtonDown) {
        int row = RowAt(x, y);
        if (row >= 0) SelectRow(row, false);
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TSearchResultList::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TFreeWatch watch(this);
    TCustomControl::MouseUp(button, shift, x, y);
    if (watch.Freed() || button != mbLeft) return;
    FButtonDown = false;
    int row = RowAt(x, y);
    bool chosen = row >= 0 && row == FPressedRow;
    FPressedRow = -1;
    if (!chosen) return;
    SelectRow(row, false);
    if (OnChoose) OnChoose(row, shift);
}

void TSearchResultList::StopIconTimer()
{
    if (FIconTimer && HandleAllocated()) KillTimer(HandleIfAllocated(), IconTimer);
    FIconTimer = false;
}

void TSearchResultList::FetchIcons()
{
    // FIconsPending is left set here, so a later paint can start the timer again.
    if (!HandleAllocated() || !IsWindowVisible(HandleIfAllocated()) || !OnFetchIcon) {
        StopIconTimer();
        return;
    }
    const double start = MillisecondsNow();
    for (int row = FTop; row < FCount; ++row) {
        RECT rect = RowRect(row);
        if (IsRectEmpty(&rect)) break;
        // Each turn starts again at the top row and counts on the owner answering false for a row
        // whose icon is already there.
        if (!OnFetchIcon(row)) continue;
        InvalidateRect(HandleIfAllocated(), &rect, FALSE);
        // Checked only after a successful lookup, so a turn makes progress however slow one icon
        // is. At 3 ms each, three are fetched before the 8 ms are exceeded.
        if (MillisecondsNow() - start > IconTurnMs) return;  // the rest at the next turn
    }
    FIconsPending = false;
    StopIconTimer();
}

void TSearchResultList::Paint()
{
    const RECT client = ClientRect();
    if (client.right <= 0 || client.bottom <= 0) return;
    HDC target = Canvas().Handle();
    RECT box;
    if (GetClipBox(target, &box) == ERROR) box = client;
    // Each line is drawn into a bitmap of one line and copied, without flicker; the lines that
    // need no painting are left as they are, so that an icon that arrives redraws its row only.
    // (A bitmap of the whole list would be many times the size to make and fill at the first key.)
    if (FBuffer.Width() != client.right || FBuffer.Height() != FRowHeight) FBuffer.SetSize(client.right, FRowHeight);
    HDC dc = FBuffer.Canvas().Handle();
    const RECT line{0, 0, client.right, FRowHeight};
    UniqueBrush background(CreateSolidBrush(ColorToRGB(Color())));
    SetBkMode(dc, TRANSPARENT);
    SelectGuard font(dc, Font().Handle());
    if (box.top < FRowHeight) {
        FillRect(dc, &line, background.get());
        PaintText(dc, line);
        BitBlt(target, 0, 0, client.right, FRowHeight, dc, 0, 0, SRCCOPY);
    }
    // Whether a row waits for its icon is known anew only when every row is drawn.
    const bool everyRow = box.top <= FRowHeight && box.bottom >= client.bottom;
    if (everyRow) FIconsPending = false;
    int bottom = FRowHeight;
    for (int row = FTop; row < FCount; ++row) {
        const RECT rect = RowRect(row);
        if (IsRectEmpty(&rect)) break;
        bottom = rect.bottom;
        if (rect.bottom <= box.top || rect.top >= box.bottom) continue;
        PaintRow(dc, row, line);
        BitBlt(target, 0, rect.top, client.right, FRowHeight, dc, 0, 0, SRCCOPY);
    }
    const RECT rest{0, bottom, client.right, client.bottom};
    if (FCount == 0 && !FEmptyText.empty()) {
        // Nothing found: says so where the first row would be.
        FillRect(dc, &line, background.get());
        const int pad = Pad();
        const COLORREF text = ColorToRGB(Font().Color());
        DrawLine(dc, FEmptyText, RECT{line.left + 2 * pad, 0, line.right - 2 * pad, FRowHeight},
                 Blend(ColorToRGB(Color()), text, 150));
        BitBlt(target, 0, FRowHeight, client.right, FRowHeight, dc, 0, 0, SRCCOPY);
        const RECT below{0, 2 * FRowHeight, client.right, client.bottom};
        if (below.top < below.bottom) FillRect(target, &below, background.get());
    } else if (rest.top < rest.bottom) {
        FillRect(target, &rest, background.get());
    }
    if (FIconsPending && !FIconTimer) FIconTimer = SetTimer(HandleIfAllocated(), IconTimer, USER_TIMER_MINIMUM, nullptr) != 0;
}

void TSearchResultList::PaintText(HDC dc, const RECT& client)
{
    const COLORREF text = ColorToRGB(Font().Color());
    const int pad = Pad();
    const int left = 2 * pad, right = client.right - 2 * pad;
    // The end of a text too long for the line is what was typed last: the start gives way.
    std::wstring shown = FText;
    if (left + TextWidth(dc, shown) + 2 * pad > right) {
        // A binary search for the earliest start whose remainder still fits behind the ellipsis.
        // For 100 characters it tries 50 first, then goes on with 51 to 100 if that is too wide,
        // else with 0 to 50. If nothing fits, low ends at the text's length and only the ellipsis
        // is shown.
        size_t low = 0, high = FText.size();
        while (low < high) {
            size_t mid = (low + high) / 2;
            if (left + TextWidth(dc, L"\u2026" + FText.substr(mid)) + 2 * pad > right) low = mid + 1;
            else high = mid;
        }
        shown = L"\u2026" + FText.substr(low);
    }
    RECT line{left, 0, right, FRowHeight};
    DrawLine(dc, shown, line, text);
    // A caret after the text shows where typing goes on.
    int caret = std::min(left + TextWidth(dc, shown) + 1, right);
    // With a row height of 20 and a pad of 2 the caret covers 3 to 16, clear of the rule in pixel
    // row 19.
    RECT bar{caret, pad + 1, caret + 1, FRowHeight - pad - 1};
    UniqueBrush textBrush(CreateSolidBrush(text));
    FillRect(dc, &bar, textBrush.get());
    RECT rule{0, FRowHeight - 1, client.right, FRowHeight};
    UniqueBrush dim(CreateSolidBrush(Blend(ColorToRGB(Color()), text, 96)));
    FillRect(dc, &rule, dim.get());
}

void TSearchResultList::PaintRow(HDC dc, int row, const RECT& rect)
{
    TResultRow content;
    if (OnGetRow) OnGetRow(row, content);
    const bool selected = row == FSelected;
    const COLORREF back = ColorToRGB(selected ? clMenuHighlight : Color());
    const COLORREF text = ColorToRGB(Font().Color());
    UniqueBrush brush(CreateSolidBrush(back));
    FillRect(dc, &rect, brush.get());
    const int pad = Pad();
    int x = rect.left + 2 * pad;
    // The icon's space is kept even while the icon is awaited, so the name does not jump when it
    // arrives.
    if (FImages) {
        if (content.Icon == TResultRow::IconNotAsked) FIconsPending = true;
        else FImages->Draw(FBuffer.Canvas(), x, rect.top + (FRowHeight - FImages->Height()) / 2, content.Icon);
        x += FImages->Width() + 3 * pad;
    }
    const int right = rect.right - 2 * pad;
    int nameWidth;
    {
        // The list's own font is the context's already; the selected row's name is underlined.
        SelectGuard font(dc, selected ? FUnderlined.Handle() : nullptr);
        nameWidth = std::min(TextWidth(dc, content.Name), right - x);
        DrawLine(dc, content.Name, RECT{x, rect.top, x + nameWidth, rect.bottom}, text);
    }
    const int locationLeft = x + nameWidth + 4 * pad;
    // The location is left out where hardly any room remains: with right at 200 and a pad of 2 it
    // must start before 192.
    if (content.Location.empty() || locationLeft + 4 * pad >= right) return;
    DrawLine(dc, content.Location, RECT{locationLeft, rect.top, right, rect.bottom}, Blend(back, text, 150));
}
