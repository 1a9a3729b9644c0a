// TWinControl's window: creating it (and the window class), tying it to the control, the window
// procedure that no exception may cross, the messages a parent passes back to the child they
// concern, and the window's bounds, visibility and caption.
#include "win/Control.h"
#include "win/LookChanges.h"

#include "win/Application.h"
#include "win/Exceptions.h"

#include <commctrl.h>

#include <algorithm>
#include <set>
#include <unordered_map>

namespace {
// The controls of this process by their windows. Reflected notifications look a control up by
// window many times a paint; a window property would do, but Wine keeps those in its server,
// and each lookup is a round trip of about 80 microseconds there.
class TControlWindows {
public:
    // A second call for the same window replaces the entry, so a handle value that the system
    // hands out again leads to the newer control.
    void Tie(HWND wnd, TWinControl* control)
    {
        AcquireSRWLockExclusive(&FLock);
        FControls[wnd] = control;
        ReleaseSRWLockExclusive(&FLock);
    }
    void Untie(HWND wnd)
    {
        AcquireSRWLockExclusive(&FLock);
        FControls.erase(wnd);
        ReleaseSRWLockExclusive(&FLock);
    }
    // Null for a window without a control. The lock guards the map, not the control: the pointer
    // is used after the lock is released, so it holds no longer than the control lives.
    TWinControl* Find(HWND wnd)
    {
        AcquireSRWLockShared(&FLock);
        auto it = FControls.find(wnd);
        TWinControl* control = it == FControls.end() ? nullptr : it->second;
        ReleaseSRWLockShared(&FLock);
        return control;
    }
    // A system control's own window procedure, for a window that a control has let go of while
    // another subclass sits above ours (ours stays in the chain and passes its messages on).
    void Orphan(HWND wnd, WNDPROC proc)
    {
        AcquireSRWLockExclusive(&FLock);
        // A null proc takes the entry out again, which SystemClassWndProc does at WM_NCDESTROY.
        if (proc) FOrphans[wnd] = proc;
        else FOrphans.erase(wnd);
        ReleaseSRWLockExclusive(&FLock);
    }
    WNDPROC OrphanProc(HWND wnd)
    {
        AcquireSRWLockShared(&FLock);
        auto it = FOrphans.find(wnd);
        WNDPROC proc = it == FOrphans.end() ? nullptr : it->second;
        ReleaseSRWLockShared(&FLock);
        return proc;
    }

private:
    SRWLOCK FLock = SRWLOCK_INIT;
    std::unordered_map<HWND, TWinControl*> FControls;
    std::unordered_map<HWND, WNDPROC> FOrphans;
};

// Built at the first call, so it is there for whichever control first needs it.
TControlWindows& ControlWindows()
{
    static TControlWindows windows;
    return windows;
}

// The first id given is 1001. Sibling windows need different ids because WM_MEASUREITEM names its
// control by id alone, and ReflectToChild turns that id back into a window with GetDlgItem.
int NextControlId()
{
    static int id = 1000;
    return ++id;
}
}  // namespace

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    // The children are not deleted here. Those that outlive this control must lose their pointer
    // to it before it dangles.
    for (TControl* c : FControls) c->FParent = nullptr;
    FControls.clear();
    DestroyHandle();
}

void TWinControl::BeforeDestruction()
{
    TControl::BeforeDestruction();
    // The destructor's own DestroyHandle then finds no handle and returns.
    DestroyHandle();
}

// Asking creates the window, and its parents' windows first where they are missing. Null comes
// back while the window is being created or the control is being destroyed; HandleIfAllocated
// looks without creating.
HWND TWinControl::Handle()
{
    HandleNeeded();
    return FHandle;
}

void TWinControl::HandleNeeded()
{
    // FCreating stops a second window: creating one sends messages, and a handler that asks for
    // Handle() would otherwise start over.
    if (FHandle || FCreating || Destroying()) return;
    // A child window needs its parent's handle at creation; without one CreateWnd throws.
    if (FParent) FParent->HandleNeeded();
    if (FHandle) return;  // the parent created this control's window with its own
    CreateWnd();
}

void TWinControl::DestroyHandle()
{
    if (!FHandle) return;
    HWND wnd = FHandle;
    // DestroyWindow sends WM_NCDESTROY before it returns, and MainWndProc answers that with
    // Detach(true), so FHandle is normally null by the next line.
    DestroyWindow(wnd);
    if (FHandle == wnd) Detach(false);  // the window was not ours to destroy (other thread): let go
}

TWinControl* TWinControl::FromHandle(HWND wnd)
{
    if (!wnd) return nullptr;
    return ControlWindows().Find(wnd);
}

// Climbs until a window with a control is found, so the edit field inside a combo box leads to the
// combo box's control. For an owned top-level window GetParent gives the owner, and the search
// goes on there.
TWinControl* TWinControl::FindControl(HWND wnd)
{
    while (wnd) {
        if (TWinControl* c = FromHandle(wnd)) return c;
        wnd = GetParent(wnd);
    }
    return nullptr;
}

// Calls WndProc directly, without the window or MainWndProc. It therefore works before a window
// exists, and an exception from a handler reaches the caller.
LRESULT TWinControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam)
{
    TMessage m{msg, wParam, lParam, 0};
    WndProc(m);
    return m.Result;
}

void TWinControl::SetParent(TWinControl* parent)
{
    if (parent == FParent) return;
    // The base class comes first because HandleNeeded and CreateParams read FParent.
    TControl::SetParent(parent);
    if (FHandle) {
        // An existing window moves along if the new parent has one. Otherwise it is destroyed, and
        // CreateWnd makes a new one when the handle is next needed.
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
    // Looks without creating: HandleNeeded has already seen to the parent. If this stays null,
    // CreateWnd refuses to make a child window.
    params.WndParent = FParent ? FParent->HandleIfAllocated() : nullptr;
    params.Caption = FText;
}

void TWinControl::RegisterOwnClass(const TCreateParams& params)
{
    static std::set<std::wstring> registered;
    // Each class name is registered once, so the ClassStyle of the first control with that name
    // holds for the later ones. No background brush is set, which leaves erasing to the control's
    // own message handling.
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
    // Set before the window exists, because Attach and DefaultHandler choose by it while
    // CreateWindowExW is still running.
    FSystemClass = p.SystemClass;
    // The same argument of CreateWindowExW is a control id for a child window and a menu handle
    // for any other.
    HMENU id = (p.Style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextControlId())) : nullptr;
    FCreating = true;
    HWND wnd = CreateWindowExW(p.ExStyle, p.WinClassName.c_str(), p.Caption.c_str(), p.Style, p.X, p.Y, p.Width,
                               p.Height, p.WndParent, id, GetModuleHandleW(nullptr), this);
    FCreating = false;
    if (!wnd) RaiseLastOSError();
    // A window of our own class was attached at WM_NCCREATE. A system control is attached here, so
    // the messages of its creation went to its own procedure alone.
    if (!FHandle) Attach(wnd);
    SendMessageW(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.Handle()), FALSE);
    // A client size asked for before there was a window can be met now that the frame can be
    // measured. The flag goes first, so the request is used once.
    if (FClientSizeRequested) {
        FClientSizeRequested = false;
        SetClientSize(FRequestedClientWidth, FRequestedClientHeight);
    }
    UpdateBoundsFromWindow();
    // Walks a copy, since creating a window runs handlers that may add or remove controls. A
    // child's HandleNeeded does nothing if its window is already there.
    for (TControl* c : std::vector<TControl*>(FControls))
        if (auto w = dynamic_cast<TWinControl*>(c)) w->HandleNeeded();
}

void TWinControl::Attach(HWND wnd)
{
    FHandle = wnd;
    ControlWindows().Tie(wnd, this);
    if (FSystemClass) {
        // Subclassed by hand: the common controls' own subclassing finds its data through a
        // window property at every message, a round trip to the server under Wine.
        SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // The procedure that was in place is kept: DefaultHandler passes messages on to it, and
        // Detach puts it back.
        FSystemProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TWinControl::SystemClassWndProc)));
    }
}

void TWinControl::Detach(bool windowGone)
{
    if (!FHandle) return;
    HWND wnd = FHandle;
    FHandle = nullptr;
    ControlWindows().Untie(wnd);
    // From here on both window procedures find no control and handle the window's messages without
    // touching the object.
    SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
    if (!FSystemClass || !FSystemProc) return;
    WNDPROC systemProc = FSystemProc;
    FSystemProc = nullptr;
    if (windowGone) return;
    const auto ours = reinterpret_cast<LONG_PTR>(&TWinControl::SystemClassWndProc);
    // Ours can be taken out only while it is on top. A later subclass holds a pointer to it, and
    // writing the system procedure here would cut that subclass off.
    if (GetWindowLongPtrW(wnd, GWLP_WNDPROC) == ours)
        SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(systemProc));
    else
        ControlWindows().Orphan(wnd, systemProc);
}

LRESULT CALLBACK TWinControl::StaticWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TWinControl* self;
    if (msg == WM_NCCREATE) {
        auto cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        self = static_cast<TWinControl*>(cs->lpCreateParams);
        if (self) {
            SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
            // Attached inside CreateWindowExW, so FHandle is already valid when WM_CREATE arrives.
            self->Attach(wnd);
        }
    } else {
        self = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    }
    // Some messages, WM_GETMINMAXINFO among them, can come before WM_NCCREATE, when no control is
    // known yet.
    if (!self) return DefWindowProcW(wnd, msg, wParam, lParam);
    return self->MainWndProc(wnd, msg, wParam, lParam);
}

LRESULT CALLBACK TWinControl::SystemClassWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (auto self = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(wnd, GWLP_USERDATA)))
        return self->MainWndProc(wnd, msg, wParam, lParam);
    WNDPROC proc = ControlWindows().OrphanProc(wnd);
    if (!proc) return DefWindowProcW(wnd, msg, wParam, lParam);
    // WM_NCDESTROY is the window's last message. The entry must go, as the handle value may be
    // used again; proc was read before and still gets the message.
    if (msg == WM_NCDESTROY) ControlWindows().Orphan(wnd, nullptr);
    return CallWindowProcW(proc, wnd, msg, wParam, lParam);
}

LRESULT TWinControl::MainWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    NoteControlMessage(wnd, msg, wParam, lParam);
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
        if (FHandle == wnd) Detach(true);
    } else {
        AfterMessage();
    }
    return m.Result;
}

void TWinControl::DefaultHandler(TMessage& m)
{
    // Reached without a window through Perform, for example; the result then stays as it was.
    if (!FHandle) return;
    if (FSystemClass) m.Result = CallWindowProcW(FSystemProc, FHandle, m.Msg, m.WParam, m.LParam);
    else m.Result = DefWindowProcW(FHandle, m.Msg, m.WParam, m.LParam);
}

bool TWinControl::NotifyReflect(TMessage&) { return false; }

bool TWinControl::ReflectToChild(TMessage& m)
{
    HWND child = nullptr;
    switch (m.Msg) {
    case WM_COMMAND:
        // Zero for a menu or accelerator command, so no target is found and the answer is false.
        child = reinterpret_cast<HWND>(m.LParam);
        break;
    case WM_NOTIFY:
        child = reinterpret_cast<NMHDR*>(m.LParam)->hwndFrom;
        break;
    case WM_DRAWITEM: {
        auto dis = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
        // For a menu item hwndItem holds a menu handle, not a window.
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
    // False leaves the message to the caller, also when the sender is a window without a control,
    // such as a list view's header.
    if (!target || target == this) return false;
    return target->NotifyReflect(m);
}

void TWinControl::UpdateBoundsFromWindow()
{
    if (!FHandle) return;
    RECT r;
    GetWindowRect(FHandle, &r);
    if (GetWindowLongW(FHandle, GWL_STYLE) & WS_CHILD) {
        HWND parent = GetParent(FHandle);
        // A child's bounds count from its parent's client area. With that area at screen (100,
        // 50), a child at screen (110, 70) gets Left 10 and Top 20. A top-level window keeps
        // screen coordinates.
        if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    }
    UpdateBoundsFields(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void TWinControl::SetBounds(int left, int top, int width, int height)
{
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    if (FHandle) {
        SetWindowPos(FHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        // Read back rather than taken from the arguments, because the window may settle on another
        // size, as one with a minimum size does.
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
        // A client rectangle starts at 0, so its right edge is the width.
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
    // The frame is the difference between window and client, and it stays the same. A window 316
    // wide with a client width of 300, asked for 400, becomes 316 + (400 - 300) = 416.
    int w = (window.right - window.left) + (width - client.right);
    int h = (window.bottom - window.top) + (height - client.bottom);
    SetWindowPos(FHandle, nullptr, 0, 0, w, h, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    UpdateBoundsFromWindow();
}

void TWinControl::SetVisible(bool visible)
{
    if (visible == FVisible) return;
    // Set before ShowWindow, so handlers of the messages it sends see the new value. SW_SHOWNA
    // shows the window without activating it.
    FVisible = visible;
    if (FHandle) ShowWindow(FHandle, visible ? SW_SHOWNA : SW_HIDE);
    VisibleChanged();
}

bool TWinControl::Showing() const
{
    // IsWindowVisible also takes the parents into account, so a visible control on a hidden form
    // is not showing.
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
    // The length may come out larger than the text, so the count from GetWindowTextW decides the
    // final size. One more character is kept for the closing null.
    int n = GetWindowTextLengthW(FHandle);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(FHandle, text.data(), n + 1);
    text.resize(static_cast<size_t>(n > 0 ? n : 0));
    return text;
}

void TWinControl::SetCaption(const std::wstring& text)
{
    // Compared with the window's present text, not FText, which is out of date once the user has
    // typed into an edit field.
    if (text == Caption()) return;
    FText = text;
    if (FHandle) SetWindowTextW(FHandle, text.c_str());
    TextChanged();
}

void TWinControl::Invalidate()
{
    NoteLookChange();
    if (FHandle) InvalidateRect(FHandle, nullptr, (FControlStyle & csOpaque) ? FALSE : TRUE);
}

void TWinControl::Update()
{
    if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::ScaleBy(int multiplier, int divider)
{
    TControl::ScaleBy(multiplier, divider);
    // Walks a copy, so a child's scaling may change the list of controls without upsetting the
    // loop.
    for (TControl* c : std::vector<TControl*>(FControls)) c->ScaleBy(multiplier, divider);
}
