#include "win/Keyboard.h"

bool FocusCuesShown(HWND wnd)
{
    return wnd && !(SendMessageW(wnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
}

void DrawFocusCue(HDC dc, const RECT& client, int inset)
{
    RECT r = client;
    InflateRect(&r, -inset, -inset);
    if (r.right <= r.left || r.bottom <= r.top) return;
    // The pattern takes the context's text and background colours: black and white invert
    // exactly every other pixel.
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0)), oldBack = SetBkColor(dc, RGB(255, 255, 255));
    DrawFocusRect(dc, &r);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}

void InitializeFocusCues(HWND form)
{
    if (form) SendMessageW(form, WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, UISF_HIDEFOCUS), 0);
}

void ShowFocusCues(HWND wnd)
{
    // Sent to the window, the change goes up to its top-level window, which passes the new
    // state down to all of its children.
    if (wnd) SendMessageW(wnd, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

TMenuKey ContextMenuKey(const MSG& msg, TShiftState shift)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return TMenuKey::None;
    if (msg.wParam != VK_F10 || (shift & (ssShift | ssCtrl | ssAlt)) != ssShift) return TMenuKey::None;
    // A key held down repeats its press: the menu opens once.
    return (msg.lParam & (1 << 30)) ? TMenuKey::Swallow : TMenuKey::Open;
}

void PlaceKeyboardMenu(TWinControl& control, TMessage& m, const RECT& row)
{
    const RECT client = control.ClientRect();
    RECT visible{};
    if (!IntersectRect(&visible, &client, &row)) return;
    const POINT at = control.ClientToScreen(POINT{visible.left, visible.bottom});
    m.LParam = MAKELPARAM(static_cast<SHORT>(at.x), static_cast<SHORT>(at.y));
}
