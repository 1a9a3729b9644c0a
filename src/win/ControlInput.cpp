// Mouse and keyboard: shift states, accelerators, the mouse and key event methods, the focus,
// and TWinControl's dispatch of the window's messages to them.
#include "win/Control.h"

#include "win/Form.h"
#include "win/Menus.h"

#include <windowsx.h>

TShiftState MouseShiftState(WPARAM keys)
{
    TShiftState s = 0;
    if (keys & MK_SHIFT) s |= ssShift;
    if (keys & MK_CONTROL) s |= ssCtrl;
    if (keys & MK_LBUTTON) s |= ssLeft;
    if (keys & MK_RBUTTON) s |= ssRight;
    if (keys & MK_MBUTTON) s |= ssMiddle;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

TShiftState KeyboardShiftState()
{
    TShiftState s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

bool IsAccel(wchar_t ch, const std::wstring& caption)
{
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != L'&') continue;
        if (caption[i + 1] == L'&') {
            ++i;
            continue;
        }
        wchar_t a = caption[i + 1], b = ch;
        CharUpperBuffW(&a, 1);
        CharUpperBuffW(&b, 1);
        return a == b;
    }
    return false;
}

// ---- TControl ----

void TControl::Click()
{
    if (OnClick) OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

// ---- TWinControl ----

void TWinControl::HandleMouse(TMessage& m, bool passToDefault)
{
    int x = GET_X_LPARAM(m.LParam), y = GET_Y_LPARAM(m.LParam);
    TShiftState shift = MouseShiftState(m.WParam);
    HWND self = FHandle;
    // Each event below may free the control; the steps after it then stop.
    TFreeWatch watch(this);
    if (passToDefault) DefaultHandler(m);
    if (watch.Freed() || FHandle != self || !FHandle) return;
    switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (m.Msg == WM_LBUTTONDBLCLK && (FControlStyle & csDoubleClicks)) {
            shift |= ssDouble;
            DblClick();
            if (watch.Freed()) return;
        }
        if (FControlStyle & csCaptureMouse) SetCapture(FHandle);
        if (FControlStyle & csClickEvents) FClicked = true;
        MouseDown(mbLeft, shift, x, y);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        MouseDown(mbRight, shift, x, y);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        MouseDown(mbMiddle, shift, x, y);
        break;
    case WM_MOUSEMOVE:
        MouseMove(shift, x, y);
        break;
    case WM_LBUTTONUP: {
        if ((FControlStyle & csCaptureMouse) && GetCapture() == FHandle) ReleaseCapture();
        bool click = FClicked && x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight();
        FClicked = false;
        if (click) Click();
        if (watch.Freed()) return;
        MouseUp(mbLeft, shift, x, y);
        break;
    }
    case WM_RBUTTONUP:
        MouseUp(mbRight, shift, x, y);
        break;
    case WM_MBUTTONUP:
        MouseUp(mbMiddle, shift, x, y);
        break;
    }
}

void TWinControl::WndProc(TMessage& m)
{
    switch (m.Msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_LBUTTONUP:
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: case WM_RBUTTONUP:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_MBUTTONUP:
    case WM_MOUSEMOVE:
        HandleMouse(m);
        return;
    case WM_CONTEXTMENU:
        if (FPopupMenu) {
            POINT pt{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
            if (m.LParam == -1) pt = ClientToScreen(POINT{ClientWidth() / 2, ClientHeight() / 2});
            FPopupMenu->SetPopupComponent(this);
            FPopupMenu->Popup(pt.x, pt.y);
            m.Result = 0;
            return;
        }
        DefaultHandler(m);
        return;
    case WM_COMMAND: case WM_NOTIFY: case WM_DRAWITEM: case WM_MEASUREITEM:
    case WM_CTLCOLORSTATIC: case WM_CTLCOLOREDIT: case WM_CTLCOLORBTN: case WM_CTLCOLORLISTBOX:
        if (m.LParam && ReflectToChild(m)) return;
        DefaultHandler(m);
        return;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        // A window of our own class that paints nothing itself still shows its windowless
        // controls.
        if (!FSystemClass && PaintGraphicControls(m)) return;
        DefaultHandler(m);
        return;
    case WM_SIZE:
        DefaultHandler(m);
        UpdateBoundsFromWindow();
        Resize();
        return;
    case WM_MOVE:
        DefaultHandler(m);
        UpdateBoundsFromWindow();
        return;
    case WM_ERASEBKGND:
        if (FSystemClass) {
            DefaultHandler(m);
        } else {
            if (!(FControlStyle & csOpaque)) {
                RECT r;
                GetClientRect(FHandle, &r);
                FillRect(reinterpret_cast<HDC>(m.WParam), &r, BackgroundBrush());
            }
            m.Result = 1;
        }
        return;
    case WM_SETFOCUS:
        DefaultHandler(m);
        if (TForm* form = ParentForm(); form && form != this) form->FocusChanged(this);
        DoEnter();
        return;
    case WM_KILLFOCUS:
        DefaultHandler(m);
        DoExit();
        return;
    // A key handler may free the control (Esc closing its form, say): then the key goes no further.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        WORD key = static_cast<WORD>(m.WParam);
        TFreeWatch watch(this);
        KeyDown(key, KeyboardShiftState());
        if (watch.Freed() || key == 0) return;
        m.WParam = key;
        DefaultHandler(m);
        return;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        WORD key = static_cast<WORD>(m.WParam);
        TFreeWatch watch(this);
        KeyUp(key, KeyboardShiftState());
        if (watch.Freed() || key == 0) return;
        m.WParam = key;
        DefaultHandler(m);
        return;
    }
    case WM_CHAR: {
        wchar_t ch = static_cast<wchar_t>(m.WParam);
        TFreeWatch watch(this);
        KeyPress(ch);
        if (watch.Freed() || ch == 0) return;
        m.WParam = ch;
        DefaultHandler(m);
        return;
    }
    default:
        DefaultHandler(m);
        return;
    }
}

void TWinControl::SetTabStop(bool value)
{
    FTabStop = value;
    if (FHandle) {
        LONG style = GetWindowLongW(FHandle, GWL_STYLE);
        SetWindowLongW(FHandle, GWL_STYLE, value ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
    }
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

bool TWinControl::CanFocus() const
{
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

void TWinControl::SetFocus()
{
    HandleNeeded();
    if (FHandle) ::SetFocus(FHandle);
}

bool TWinControl::DialogChar(wchar_t ch)
{
    for (TControl* c : std::vector<TControl*>(FControls)) {
        auto w = dynamic_cast<TWinControl*>(c);
        if (w && w->Visible() && w->Enabled() && w->DialogChar(ch)) return true;
    }
    return false;
}

bool TWinControl::WantsKey(WORD) const { return false; }

bool TWinControl::TakesDialogKey(WORD, bool) const { return false; }

void TWinControl::KeyDown(WORD& key, TShiftState shift)
{
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift)
{
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(wchar_t& key)
{
    if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::DoEnter()
{
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit) OnExit(this);
}
