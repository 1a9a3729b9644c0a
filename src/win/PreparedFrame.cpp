#include "win/PreparedFrame.h"

#include "win/Control.h"
#include "win/Handles.h"
#include "win/Keyboard.h"
#include "win/TreeView.h"

#include <commctrl.h>

namespace {
bool IsTreeView(HWND wnd)
{
    wchar_t name[32] = {};
    return GetClassNameW(wnd, name, 32) && lstrcmpiW(name, WC_TREEVIEWW) == 0;
}

// A window's client area in another window's client coordinates (the screen's for none).
RECT ClientAreaIn(HWND child, HWND parent)
{
    RECT r{};
    GetClientRect(child, &r);
    MapWindowPoints(child, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Draws the window's client area, erased as its paint erases it, at the context's origin,
// clipped to it; then each visible child window's inside it, above it, in the order the
// system paints them. A tree of ours draws its selected row as the focus draws it (rows).
void DrawClientArea(HWND wnd, HDC dc, const RECT& area, std::vector<TPreparedFrame::FocusRow>& rows)
{
    const int saved = SaveDC(dc);
    SetViewportOrgEx(dc, area.left, area.top, nullptr);
    IntersectClipRect(dc, 0, 0, area.right - area.left, area.bottom - area.top);
    UINT parts = PRF_ERASEBKGND | PRF_CLIENT;
    if (IsTreeView(wnd)) {
        // The system's tree control fills the room below its rows with its own colour when it
        // paints, not when it is printed, and leaves its erasing to the class's brush.
        const COLORREF colour = static_cast<COLORREF>(SendMessageW(wnd, TVM_GETBKCOLOR, 0, 0));
        UniqueBrush brush(CreateSolidBrush(colour == CLR_NONE ? GetSysColor(COLOR_WINDOW) : colour));
        const RECT all{0, 0, area.right - area.left, area.bottom - area.top};
        FillRect(dc, &all, brush.get());
        parts = PRF_CLIENT;
    }
    auto tree = dynamic_cast<TTreeView*>(TWinControl::FindControl(wnd));
    if (!tree) {
        SendMessageW(wnd, WM_PRINT, reinterpret_cast<WPARAM>(dc), parts);
    } else if (HTREEITEM item = tree->PrintFocused(dc, parts)) {
        const TPreparedFrame::FocusRow row{wnd, item, tree->ItemRect(item, false)};
        if (!IsRectEmpty(&row.Row)) rows.push_back(row);
    }
    RestoreDC(dc, saved);
    // Bottom of the z-order first: a child above another is drawn over it.
    for (HWND child = GetWindow(GetWindow(wnd, GW_CHILD), GW_HWNDLAST); child; child = GetWindow(child, GW_HWNDPREV)) {
        if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
        RECT inner = ClientAreaIn(child, wnd);
        OffsetRect(&inner, area.left, area.top);
        const int clip = SaveDC(dc);
        IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
        DrawClientArea(child, dc, inner, rows);
        RestoreDC(dc, clip);
    }
}
// A child window's frame: its window outside its client area, in its window's coordinates.
UniqueRegion FrameRing(HWND child)
{
    RECT outer{}, inner = ClientAreaIn(child, nullptr);
    GetWindowRect(child, &outer);
    OffsetRect(&inner, -outer.left, -outer.top);
    OffsetRect(&outer, -outer.left, -outer.top);
    UniqueRegion ring(CreateRectRgnIndirect(&outer));
    UniqueRegion client(CreateRectRgnIndirect(&inner));
    if (CombineRgn(ring.get(), ring.get(), client.get(), RGN_DIFF) == NULLREGION) return UniqueRegion();
    return ring;
}

void VisibleTreesWithFrames(HWND wnd, std::vector<HWND>& trees)
{
    for (HWND child = GetWindow(wnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
        if (IsTreeView(child) && FrameRing(child)) trees.push_back(child);
        VisibleTreesWithFrames(child, trees);
    }
}

SCROLLINFO ScrollBarOf(HWND wnd, int bar, LONG style)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    const LONG shown = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    if (!(style & shown) || !GetScrollInfo(wnd, bar, &info)) return SCROLLINFO{};
    info.nTrackPos = 0;  // only while the thumb is dragged
    return info;
}

bool SameScrollBar(const SCROLLINFO& a, const SCROLLINFO& b)
{
    return a.nMin == b.nMin && a.nMax == b.nMax && a.nPage == b.nPage && a.nPos == b.nPos;
}
}  // namespace

bool TPreparedFrame::FrameLook::operator==(const FrameLook& other) const
{
    return EqualRect(&Window, &other.Window) && EqualRect(&Client, &other.Client) && Style == other.Style &&
           ExStyle == other.ExStyle && Enabled == other.Enabled && SameScrollBar(Vertical, other.Vertical) &&
           SameScrollBar(Horizontal, other.Horizontal) && System == other.System;
}

TPreparedFrame::FrameLook TPreparedFrame::LookOf(HWND child)
{
    FrameLook look;
    GetWindowRect(child, &look.Window);
    look.Client = ClientAreaIn(child, nullptr);
    OffsetRect(&look.Client, -look.Window.left, -look.Window.top);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&look.Window), 2);
    look.Style = GetWindowLongW(child, GWL_STYLE);
    look.ExStyle = GetWindowLongW(child, GWL_EXSTYLE);
    look.Enabled = IsWindowEnabled(child) != FALSE;
    look.Vertical = ScrollBarOf(child, SB_VERT, look.Style);
    look.Horizontal = ScrollBarOf(child, SB_HORZ, look.Style);
    look.System = SystemLookGeneration();
    return look;
}

void TPreparedFrame::Prepare(HWND wnd)
{
    if (Current() || LookGeneration() == FTriedAt) return;
    RECT client{};
    if (!wnd || IsWindowVisible(wnd) || !GetClientRect(wnd, &client) || client.right <= 0 || client.bottom <= 0) return;
    const std::uint64_t before = LookGeneration();
    if (FFrame.Width() != client.right || FFrame.Height() != client.bottom) FFrame.SetSize(client.right, client.bottom);
    FRows.clear();
    DrawClientArea(wnd, FFrame.Canvas().Handle(), client, FRows);
    GdiFlush();
    FDrawn = true;
    FGeneration = before;
    FTriedAt = LookGeneration();
}

bool TPreparedFrame::Current() const { return FDrawn && FGeneration == LookGeneration(); }

bool TPreparedFrame::PutOn(HWND wnd)
{
    RECT client{};
    if (!Current() || !IsWindowVisible(wnd) || !GetClientRect(wnd, &client) || client.right != FFrame.Width() || client.bottom != FFrame.Height())
        return false;
    // A context that does not leave out the child windows: one copy covers them all.
    WindowDC dc(wnd, DCX_CACHE);
    if (!dc) return false;
    BitBlt(dc.get(), 0, 0, client.right, client.bottom, FFrame.Canvas().Handle(), 0, 0, SRCCOPY);
    // Nothing inside left to paint or erase but the frames of the child windows (edges, scroll
    // bars), which the system draws.
    RedrawWindow(wnd, nullptr, nullptr, RDW_VALIDATE | RDW_NOERASE | RDW_ALLCHILDREN);
    LeaveChildFramesToPaint(wnd);
    FRowsPending = !FRows.empty();
    FPutAt = LookGeneration();
    FFocusAt = FocusGeneration();
    return true;
}

void TPreparedFrame::FocusGiven()
{
    if (!FRowsPending) return;
    FRowsPending = false;
    // Only the focus moved since the frame went on (the rows it invalidated as it came are
    // what the frame shows already), or the rows are drawn anew.
    const bool onlyFocus = LookGeneration() - FPutAt == FocusGeneration() - FFocusAt;
    for (const FocusRow& row : FRows) {
        auto tree = dynamic_cast<TTreeView*>(TWinControl::FindControl(row.Tree));
        if (!tree) continue;
        const RECT now = tree->ItemRect(row.Item, false);
        // The row is drawn with the focus's box round its text. The system's tree leaves the
        // box out while keyboard cues are hidden (as Wine's does not): then it draws the row
        // itself. Cues that change after this reach the tree, which draws the row anew then.
        const bool same = onlyFocus && GetFocus() == row.Tree && tree->CaretItem() == row.Item &&
                          EqualRect(&now, &row.Row) && FocusCuesShown(row.Tree);
        if (same) ValidateRect(row.Tree, &row.Row);
        else InvalidateRect(row.Tree, &row.Row, TRUE);
    }
}

// Leaves each visible child window with a frame (an edge, a scroll bar) nothing inside it to
// paint, and its frame either put on from what was kept or to be painted by the system.
void TPreparedFrame::LeaveChildFramesToPaint(HWND wnd)
{
    for (HWND child = GetWindow(wnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
        UniqueRegion ring = FrameRing(child);
        if (ring && !PutKeptFrameOn(child)) {
            // The ring in the client's coordinates.
            RECT inner = ClientAreaIn(child, nullptr), outer{};
            GetWindowRect(child, &outer);
            OffsetRgn(ring.get(), outer.left - inner.left, outer.top - inner.top);
            RedrawWindow(child, nullptr, ring.get(), RDW_INVALIDATE | RDW_FRAME | RDW_NOERASE);
        }
        LeaveChildFramesToPaint(child);
    }
}

bool TPreparedFrame::PutKeptFrameOn(HWND child)
{
    for (const KeptFrame& kept : FKept) {
        if (kept.Wnd != child) continue;
        if (!(kept.Look == LookOf(child))) return false;
        {
            WindowDC dc(child, DCX_WINDOW | DCX_CACHE);
            if (!dc) return false;
            for (const FramePiece& piece : kept.Pieces) {
                const RECT& r = piece.Place;
                BitBlt(dc.get(), r.left, r.top, r.right - r.left, r.bottom - r.top, piece.Picture->Canvas().Handle(), 0,
                       0, SRCCOPY);
            }
        }
        RedrawWindow(child, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOCHILDREN);
        return true;
    }
    return false;
}

bool TPreparedFrame::ReadFrame(HWND child, KeptFrame& frame)
{
    const int width = frame.Look.Window.right - frame.Look.Window.left;
    const int height = frame.Look.Window.bottom - frame.Look.Window.top;
    const RECT& in = frame.Look.Client;
    // Top and bottom across the whole width, left and right beside the client area.
    const RECT places[] = {{0, 0, width, in.top}, {0, in.bottom, width, height}, {0, in.top, in.left, in.bottom},
                           {in.right, in.top, width, in.bottom}};
    WindowDC dc(child, DCX_WINDOW | DCX_CACHE);
    if (!dc) return false;
    for (const RECT& r : places) {
        if (r.right <= r.left || r.bottom <= r.top) continue;
        FramePiece piece{r, std::make_unique<TBitmap>(r.right - r.left, r.bottom - r.top)};
        BitBlt(piece.Picture->Canvas().Handle(), 0, 0, r.right - r.left, r.bottom - r.top, dc.get(), r.left, r.top,
               SRCCOPY);
        frame.Pieces.push_back(std::move(piece));
    }
    GdiFlush();
    return !frame.Pieces.empty();
}

bool TPreparedFrame::KeepChildFrames(HWND wnd)
{
    if (!wnd || !IsWindowVisible(wnd) || GetForegroundWindow() != wnd || GetCapture()) return false;
    POINT pointer{};
    GetCursorPos(&pointer);
    std::vector<HWND> trees;
    VisibleTreesWithFrames(wnd, trees);
    for (HWND tree : trees) {
        RECT outer{};
        GetWindowRect(tree, &outer);
        if (PtInRect(&outer, pointer)) return false;
    }
    std::vector<KeptFrame> kept;
    for (HWND tree : trees) {
        KeptFrame frame;
        frame.Wnd = tree;
        frame.Look = LookOf(tree);
        for (KeptFrame& old : FKept)
            if (old.Wnd == tree && old.Look == frame.Look) frame.Pieces = std::move(old.Pieces);
        if (frame.Pieces.empty() && !ReadFrame(tree, frame)) continue;
        kept.push_back(std::move(frame));
    }
    FKept = std::move(kept);
    return true;
}
