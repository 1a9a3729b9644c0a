#include "win/PreparedFrame.h"

#include "win/Handles.h"

namespace {
// A window's client area in its parent's client coordinates.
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
    SendMessageW(wnd, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_ERASEBKGND | PRF_CLIENT);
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
    // Client areas validated, erasing dropped; the frames of child windows stay to be drawn.
    RedrawWindow(wnd, nullptr, nullptr, RDW_VALIDATE | RDW_NOERASE | RDW_ALLCHILDREN);
    return true;
}
