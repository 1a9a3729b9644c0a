#include "win/Control.h"

#include "win/Application.h"
#include "win/Exceptions.h"
#include "win/Form.h"
#include "win/Menus.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <set>

namespace {
const wchar_t* const ControlProp = L"Orbelle.Control";

int NextControlId()
{
    static int id = 1000;
    return ++id;
}
}  // namespace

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

TControl::TControl(TComponent* AOwner) : TComponent(AOwner)
{
    FFont.OnChange = [this] {
        if (!FSyncingFont) FParentFont = false;
        FontChanged();
    };
}

TControl::~TControl()
{
    *FAlive = false;
    if (FParent) FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == FParent) return;
    if (parent == this) throw EInvalidOperation(L"Ein Steuerelement kann nicht sein eigenes übergeordnetes Element sein");
    if (FParent) FParent->RemoveControl(this);
    FParent = parent;
    if (FParent) {
        FParent->InsertControl(this);
        if (FParentFont) ParentFontChanged();
        if (FParentColor) ParentColorChanged();
    }
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    bool sized = width != FWidth || height != FHeight;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    if (sized) Resize();
}

void TControl::UpdateBoundsFields(int left, int top, int width, int height)
{
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
}

bool TControl::Showing() const { return FVisible && (!FParent || FParent->Showing()); }

void TControl::SetVisible(bool visible)
{
    if (visible == FVisible) return;
    FVisible = visible;
    VisibleChanged();
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled == FEnabled) return;
    FEnabled = enabled;
    EnabledChanged();
}

void TControl::SetCaption(const std::wstring& text)
{
    if (text == FText) return;
    FText = text;
    TextChanged();
}

void TControl::SetParentFont(bool value)
{
    FParentFont = value;
    if (value) ParentFontChanged();
}

void TControl::ParentFontChanged()
{
    if (!FParentFont || !FParent) return;
    FSyncingFont = true;
    FFont.Assign(FParent->Font());
    FSyncingFont = false;
}

void TControl::SetColor(TColor color)
{
    FParentColor = false;
    if (color == FColor) return;
    FColor = color;
    ColorChanged();
}

void TControl::SetParentColor(bool value)
{
    FParentColor = value;
    if (value) ParentColorChanged();
}

void TControl::ParentColorChanged()
{
    if (!FParentColor || !FParent) return;
    if (FParent->Color() == FColor) return;
    FColor = FParent->Color();
    ColorChanged();
}

POINT TControl::ClientToScreen(POINT p) const
{
    if (FParent) {
        TWinControl* self = dynamic_cast<TWinControl*>(const_cast<TControl*>(this));
        if (self && self->HandleAllocated()) {
            ::ClientToScreen(self->HandleIfAllocated(), &p);
            return p;
        }
        p.x += FLeft;
        p.y += FTop;
        return FParent->ClientToScreen(p);
    }
    if (auto self = dynamic_cast<const TWinControl*>(this); self && self->HandleAllocated())
        ::ClientToScreen(self->HandleIfAllocated(), &p);
    return p;
}

POINT TControl::ScreenToClient(POINT p) const
{
    if (auto self = dynamic_cast<const TWinControl*>(this); self && self->HandleAllocated()) {
        ::ScreenToClient(self->HandleIfAllocated(), &p);
        return p;
    }
    POINT origin = ClientToScreen(POINT{0, 0});
    return POINT{p.x - origin.x, p.y - origin.y};
}

void TControl::BeginDrag(bool) { FDragging = true; }

void TControl::EndDrag(bool drop)
{
    if (!FDragging) return;
    FDragging = false;
    DoEndDrag(drop ? this : nullptr, 0, 0);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y)
{
    if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

bool TControl::DragOver(TObject* Source, int X, int Y, TDragState State)
{
    bool accept = static_cast<bool>(OnDragOver);
    if (accept) OnDragOver(this, Source, X, Y, State, accept);
    return accept;
}

void TControl::DragDrop(TObject* Source, int X, int Y)
{
    if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

TForm* TControl::ParentForm() const
{
    const TControl* c = this;
    while (c) {
        if (auto form = dynamic_cast<TForm*>(const_cast<TControl*>(c))) return form;
        c = c->FParent;
    }
    return nullptr;
}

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

void TControl::Resize()
{
    if (Loading() || Destroying()) return;
    if (OnResize) OnResize(this);
}

void TControl::ScaleBy(int multiplier, int divider)
{
    SetBounds(MulDiv(FLeft, multiplier, divider), MulDiv(FTop, multiplier, divider),
              MulDiv(FWidth, multiplier, divider), MulDiv(FHeight, multiplier, divider));
    if (!FParentFont) {
        FFont.SetPixelsPerInch(MulDiv(FFont.PixelsPerInch(), multiplier, divider));
        FFont.SetHeight(MulDiv(FFont.Height(), multiplier, divider));
    }
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    for (TControl* c : FControls) c->FParent = nullptr;
    FControls.clear();
    DestroyHandle();
}

void TWinControl::BeforeDestruction()
{
    TControl::BeforeDestruction();
    DestroyHandle();
}

HWND TWinControl::Handle()
{
    HandleNeeded();
    return FHandle;
}

void TWinControl::HandleNeeded()
{
    if (FHandle || FCreating || Destroying()) return;
    if (FParent) FParent->HandleNeeded();
    if (FHandle) return;  // the parent created this control's window with its own
    CreateWnd();
}

void TWinControl::DestroyHandle()
{
    if (!FHandle) return;
    HWND wnd = FHandle;
    DestroyWindow(wnd);
    if (FHandle == wnd) Detach();  // the window was not ours to destroy (other thread): let go
}

TWinControl* TWinControl::FromHandle(HWND wnd)
{
    if (!wnd) return nullptr;
    return static_cast<TWinControl*>(GetPropW(wnd, ControlProp));
}

TWinControl* TWinControl::FindControl(HWND wnd)
{
    while (wnd) {
        if (TWinControl* c = FromHandle(wnd)) return c;
        wnd = GetParent(wnd);
    }
    return nullptr;
}

LRESULT TWinControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam)
{
    TMessage m{msg, wParam, lParam, 0};
    WndProc(m);
    return m.Result;
}

void TWinControl::SetParent(TWinControl* parent)
{
    if (parent == FParent) return;
    TControl::SetParent(parent);
    if (FHandle) {
        if (parent && parent->HandleAllocated()) ::SetParent(FHandle, parent->HandleIfAllocated());
        else DestroyHandle();
    } else if (parent && parent->HandleAllocated()) {
        HandleNeeded();
    }
}

void TWinControl::InsertControl(TControl* control) { FControls.push_back(control); }

void TWinControl::RemoveControl(TControl* control)
{
    auto it = std::find(FControls.begin(), FControls.end(), control);
    if (it != FControls.end()) FControls.erase(it);
}

void TWinControl::CreateParams(TCreateParams& params)
{
    params.WinClassName = L"OrbelleControl";
    params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (FVisible) params.Style |= WS_VISIBLE;
    if (!FEnabled) params.Style |= WS_DISABLED;
    if (FTabStop) params.Style |= WS_TABSTOP;
    params.X = FLeft;
    params.Y = FTop;
    params.Width = FWidth;
    params.Height = FHeight;
    params.WndParent = FParent ? FParent->HandleIfAllocated() : nullptr;
    params.Caption = FText;
}

void TWinControl::RegisterOwnClass(const TCreateParams& params)
{
    static std::set<std::wstring> registered;
    if (registered.count(params.WinClassName)) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = params.ClassStyle;
    wc.lpfnWndProc = StaticWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = params.WinClassName.c_str();
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) RaiseLastOSError();
    registered.insert(params.WinClassName);
}

void TWinControl::CreateWnd()
{
    TCreateParams p;
    CreateParams(p);
    if ((p.Style & WS_CHILD) && !p.WndParent)
        throw EInvalidOperation(FormatText(L"Element '%ls' hat kein übergeordnetes Fenster", Name().c_str()));
    if (!p.SystemClass) RegisterOwnClass(p);
    FSystemClass = p.SystemClass;
    HMENU id = (p.Style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextControlId())) : nullptr;
    FCreating = true;
    HWND wnd = CreateWindowExW(p.ExStyle, p.WinClassName.c_str(), p.Caption.c_str(), p.Style, p.X, p.Y, p.Width,
                               p.Height, p.WndParent, id, GetModuleHandleW(nullptr), this);
    FCreating = false;
    if (!wnd) RaiseLastOSError();
    if (!FHandle) Attach(wnd);
    SendMessageW(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.Handle()), FALSE);
    if (FClientSizeRequested) {
        FClientSizeRequested = false;
        SetClientSize(FRequestedClientWidth, FRequestedClientHeight);
    }
    UpdateBoundsFromWindow();
    for (TControl* c : std::vector<TControl*>(FControls))
        if (auto w = dynamic_cast<TWinControl*>(c)) w->HandleNeeded();
}

void TWinControl::Attach(HWND wnd)
{
    FHandle = wnd;
    SetPropW(wnd, ControlProp, this);
    if (FSystemClass) SetWindowSubclass(wnd, SubclassProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

void TWinControl::Detach()
{
    if (!FHandle) return;
    HWND wnd = FHandle;
    FHandle = nullptr;
    RemovePropW(wnd, ControlProp);
    if (FSystemClass) RemoveWindowSubclass(wnd, SubclassProc, 0);
    else SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
}

LRESULT CALLBACK TWinControl::StaticWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TWinControl* self;
    if (msg == WM_NCCREATE) {
        auto cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        self = static_cast<TWinControl*>(cs->lpCreateParams);
        if (self) {
            SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
            self->Attach(wnd);
        }
    } else {
        self = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    }
    if (!self) return DefWindowProcW(wnd, msg, wParam, lParam);
    return self->MainWndProc(wnd, msg, wParam, lParam);
}

LRESULT CALLBACK TWinControl::SubclassProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR refData)
{
    auto self = reinterpret_cast<TWinControl*>(refData);
    return self->MainWndProc(wnd, msg, wParam, lParam);
}

LRESULT TWinControl::MainWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TMessage m{msg, wParam, lParam, 0};
    TFreeWatch watch(this);
    // No exception may cross the window procedure: show it and go on.
    try {
        if (Destroying()) DefaultHandler(m);
        else WndProc(m);
    } catch (...) {
        Application->HandleCurrentException();
    }
    // A handler may have freed the control (closing its form from a dialog, say): its window
    // went with it, and nothing of the object may be touched any more.
    if (watch.Freed()) return m.Result;
    if (msg == WM_NCDESTROY) {
        if (FHandle == wnd) Detach();
    } else {
        AfterMessage();
    }
    return m.Result;
}

void TWinControl::DefaultHandler(TMessage& m)
{
    if (!FHandle) return;
    if (FSystemClass) m.Result = DefSubclassProc(FHandle, m.Msg, m.WParam, m.LParam);
    else m.Result = DefWindowProcW(FHandle, m.Msg, m.WParam, m.LParam);
}

bool TWinControl::NotifyReflect(TMessage&) { return false; }

bool TWinControl::ReflectToChild(TMessage& m)
{
    HWND child = nullptr;
    switch (m.Msg) {
    case WM_COMMAND:
        child = reinterpret_cast<HWND>(m.LParam);
        break;
    case WM_NOTIFY:
        child = reinterpret_cast<NMHDR*>(m.LParam)->hwndFrom;
        break;
    case WM_DRAWITEM: {
        auto dis = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
        if (dis->CtlType != ODT_MENU) child = dis->hwndItem;
        break;
    }
    case WM_MEASUREITEM: {
        auto mis = reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
        if (mis->CtlType != ODT_MENU) child = GetDlgItem(FHandle, static_cast<int>(mis->CtlID));
        break;
    }
    default:  // WM_CTLCOLOR*
        child = reinterpret_cast<HWND>(m.LParam);
        break;
    }
    TWinControl* target = FromHandle(child);
    if (!target || target == this) return false;
    return target->NotifyReflect(m);
}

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

void TWinControl::UpdateBoundsFromWindow()
{
    if (!FHandle) return;
    RECT r;
    GetWindowRect(FHandle, &r);
    if (GetWindowLongW(FHandle, GWL_STYLE) & WS_CHILD) {
        HWND parent = GetParent(FHandle);
        if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    }
    UpdateBoundsFields(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void TWinControl::SetBounds(int left, int top, int width, int height)
{
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    if (FHandle) {
        SetWindowPos(FHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        UpdateBoundsFromWindow();
    } else {
        TControl::SetBounds(left, top, width, height);
    }
}

int TWinControl::ClientWidth() const
{
    if (FHandle) {
        RECT r;
        GetClientRect(FHandle, &r);
        return r.right;
    }
    return FClientSizeRequested ? FRequestedClientWidth : FWidth;
}

int TWinControl::ClientHeight() const
{
    if (FHandle) {
        RECT r;
        GetClientRect(FHandle, &r);
        return r.bottom;
    }
    return FClientSizeRequested ? FRequestedClientHeight : FHeight;
}

void TWinControl::SetClientSize(int width, int height)
{
    if (!FHandle) {
        FClientSizeRequested = true;
        FRequestedClientWidth = width;
        FRequestedClientHeight = height;
        return;
    }
    RECT client, window;
    GetClientRect(FHandle, &client);
    GetWindowRect(FHandle, &window);
    int w = (window.right - window.left) + (width - client.right);
    int h = (window.bottom - window.top) + (height - client.bottom);
    SetWindowPos(FHandle, nullptr, 0, 0, w, h, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    UpdateBoundsFromWindow();
}

void TWinControl::SetVisible(bool visible)
{
    if (visible == FVisible) return;
    FVisible = visible;
    if (FHandle) ShowWindow(FHandle, visible ? SW_SHOWNA : SW_HIDE);
    VisibleChanged();
}

bool TWinControl::Showing() const
{
    if (FHandle) return IsWindowVisible(FHandle) != FALSE;
    return TControl::Showing();
}

void TWinControl::SetEnabled(bool enabled)
{
    if (enabled == FEnabled) return;
    FEnabled = enabled;
    if (FHandle) EnableWindow(FHandle, enabled);
    EnabledChanged();
}

std::wstring TWinControl::Caption() const
{
    if (!FHandle) return FText;
    int n = GetWindowTextLengthW(FHandle);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(FHandle, text.data(), n + 1);
    text.resize(static_cast<size_t>(n > 0 ? n : 0));
    return text;
}

void TWinControl::SetCaption(const std::wstring& text)
{
    if (text == Caption()) return;
    FText = text;
    if (FHandle) SetWindowTextW(FHandle, text.c_str());
    TextChanged();
}

void TWinControl::Invalidate()
{
    if (FHandle) InvalidateRect(FHandle, nullptr, (FControlStyle & csOpaque) ? FALSE : TRUE);
}

void TWinControl::Update()
{
    if (FHandle) UpdateWindow(FHandle);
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

void TWinControl::FontChanged()
{
    if (FHandle) {
        SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.Handle()), FALSE);
        Invalidate();
    }
    for (TControl* c : FControls) c->ParentFontChanged();
}

void TWinControl::ParentFontChanged() { TControl::ParentFontChanged(); }

void TWinControl::ColorChanged()
{
    Invalidate();
    for (TControl* c : FControls) c->ParentColorChanged();
}

void TWinControl::ParentColorChanged() { TControl::ParentColorChanged(); }

HBRUSH TWinControl::BackgroundBrush()
{
    if (!FBackgroundBrush || FBackgroundBrushColor != FColor) {
        FBackgroundBrush.reset(CreateSolidBrush(ColorToRGB(FColor)));
        FBackgroundBrushColor = FColor;
    }
    return FBackgroundBrush.get();
}

void TWinControl::ScaleBy(int multiplier, int divider)
{
    TControl::ScaleBy(multiplier, divider);
    for (TControl* c : std::vector<TControl*>(FControls)) c->ScaleBy(multiplier, divider);
}

// ---- TCustomControl ----

class TCustomControl::TControlCanvas : public TCanvas {
public:
    explicit TControlCanvas(TWinControl* control) : FControl(control) {}
    ~TControlCanvas() override { FreeWindowDC(); }
    // Gives back a context taken with GetDC (not the paint context).
    void FreeWindowDC()
    {
        if (!FWindowDC) return;
        HDC dc = FWindowDC;
        FWindowDC = nullptr;
        SetHandle(nullptr);
        ReleaseDC(FWindowOf, dc);
    }
    void AttachPaintDC(HDC dc)
    {
        FreeWindowDC();
        SetHandle(dc);
    }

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
    TWinControl* FControl;
    HDC FWindowDC = nullptr;
    HWND FWindowOf = nullptr;
};

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this))
{
}

TCustomControl::~TCustomControl() { FCanvas->FreeWindowDC(); }

TCanvas& TCustomControl::Canvas() { return *FCanvas; }

void TCustomControl::Paint() {}

void TCustomControl::AfterMessage() { FCanvas->FreeWindowDC(); }

void TCustomControl::WndProc(TMessage& m)
{
    if (m.Msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(HandleIfAllocated(), &ps);
        FCanvas->AttachPaintDC(dc);
        try {
            Paint();
        } catch (...) {
            FCanvas->SetHandle(nullptr);
            EndPaint(HandleIfAllocated(), &ps);
            throw;
        }
        FCanvas->SetHandle(nullptr);
        EndPaint(HandleIfAllocated(), &ps);
        return;
    }
    if (m.Msg == WM_PRINTCLIENT) {
        FCanvas->AttachPaintDC(reinterpret_cast<HDC>(m.WParam));
        try {
            Paint();
        } catch (...) {
            FCanvas->SetHandle(nullptr);
            throw;
        }
        FCanvas->SetHandle(nullptr);
        return;
    }
    TWinControl::WndProc(m);
}
