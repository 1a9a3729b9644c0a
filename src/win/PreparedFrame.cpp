#include "win/PreparedFrame.h"

#include "win/Handles.h"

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
// system paints them.
void DrawClientArea(HWND wnd, HDC dc, const RECT& area)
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
    SendMessageW(wnd, WM_PRINT, reinterpret_cast<WPARAM>(dc), parts);
    RestoreDC(dc, saved);
    // Bottom of the z-order first: a child above another is drawn over it.
    for (HWND child = GetWindow(GetWindow(wnd, GW_CHILD), GW_HWNDLAST); child; child = GetWindow(child, GW_HWNDPREV)) {
        if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
        RECT inner = ClientAreaIn(child, wnd);
        OffsetRect(&inner, area.left, area.top);
        const int clip = SaveDC(dc);
        IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
        DrawClientArea(child, dc, inner);
        RestoreDC(dc, clip);
    }
}
// Leaves each visible child window with a frame (an edge, a scroll bar) its frame to paint, and
// nothing inside it.
void LeaveChildFramesToPaint(HWND wnd)
{
    for (HWND child = GetWindow(wnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
        RECT outer{}, inner = ClientAreaIn(child, nullptr);
        GetWindowRect(child, &outer);
        if (!EqualRect(&outer, &inner)) {
            // The frame's ring around the client area, in the client's coordinates.
            OffsetRect(&outer, -inner.left, -inner.top);
            UniqueRegion ring(CreateRectRgnIndirect(&outer));
            UniqueRegion client(CreateRectRgn(0, 0, inner.right - inner.left, inner.bottom - inner.top));
            CombineRgn(ring.get(), ring.get(), client.get(), RGN_DIFF);
            RedrawWindow(child, nullptr, ring.get(), RDW_INVALIDATE | RDW_FRAME | RDW_NOERASE);
        }
        LeaveChildFramesToPaint(child);
    }
}
}  // namespace

void TPreparedFrame::Prepare(HWND wnd)
{
    if (Current() || LookGeneration() == FTriedAt) return;
    RECT client{};
    if (!wnd || IsWindowVisible(wnd) || !GetClientRect(wnd, &client) || client.right <= 0 || client.bottom <= 0) return;
    const std::uint64_t before = LookGeneration();
    if (FFrame.Width() != client.right || FFrame.Height() != client.bottom) FFrame.SetSize(client.right, client.bottom);
    DrawClientArea(wnd, FFrame.Canvas().Handle(), client);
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
    return true;
}
