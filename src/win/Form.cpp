#include "win/Form.h"

#include "win/Application.h"
#include "win/Dpi.h"
#include "win/Exceptions.h"
#include "win/Keyboard.h"
#include "win/PreparedFrame.h"

#include <vector>

namespace {
// The program's other enabled, visible top-level windows, disabled for a modal run.
struct DisabledWindows {
    HWND Active;
    std::vector<HWND> Windows;

    static BOOL CALLBACK Collect(HWND wnd, LPARAM data)
    {
        auto self = reinterpret_cast<DisabledWindows*>(data);
        if (wnd != self->Active && IsWindowVisible(wnd) && IsWindowEnabled(wnd)) self->Windows.push_back(wnd);
        return TRUE;
    }
    explicit DisabledWindows(HWND active) : Active(active)
    {
        EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(this));
        for (HWND w : Windows) EnableWindow(w, FALSE);
    }
    ~DisabledWindows()
    {
        for (HWND w : Windows)
            if (IsWindow(w)) EnableWindow(w, TRUE);
    }
};

void CollectTabStops(TWinControl* parent, std::vector<TWinControl*>& out)
{
    for (int i = 0; i < parent->ControlCount(); ++i) {
        auto c = dynamic_cast<TWinControl*>(parent->Controls(i));
        if (!c || !c->Visible() || !c->Enabled()) continue;
        if (c->TabStop() && c->HandleAllocated()) out.push_back(c);
        CollectTabStops(c, out);
    }
}

TWinControl* FindDialogKeyTarget(TWinControl* parent, WORD key)
{
    for (int i = 0; i < parent->ControlCount(); ++i) {
        auto c = dynamic_cast<TWinControl*>(parent->Controls(i));
        if (!c || !c->Visible() || !c->Enabled()) continue;
        if (c->TakesDialogKey(key, false)) return c;
        if (TWinControl* inner = FindDialogKeyTarget(c, key)) return inner;
    }
    return nullptr;
}
}  // namespace

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner)
{
    // Everything created from here until FinishCreate belongs to the form's design.
    FState |= csLoading;
    FVisible = false;
    FPixelsPerInch = static_cast<int>(SystemDpi());
    FFont.SetPixelsPerInch(96);
    FFont.SetName(L"Segoe UI");
    FFont.SetHeight(-12);
    FParentFont = false;  // a form has no parent to take a font from
    FWidth = 320;
    FHeight = 240;
}

TForm::~TForm() = default;

void TForm::SetShowsInOneFrame(bool value)
{
    if (!value) FFrame.reset();
    else if (!FFrame) FFrame = std::make_unique<TPreparedFrame>();
}

void TForm::PrepareFrame()
{
    if (FFrame && HandleAllocated()) FFrame->Prepare(HandleIfAllocated());
}

bool TForm::KeepFrameParts()
{
    return !FFrame || !HandleAllocated() || FFrame->KeepChildFrames(HandleIfAllocated());
}

bool TForm::FramePartsKept() const { return FFrame && FFrame->ChildFramesKept(); }

bool TForm::FramePrepared() const { return FFrame && FFrame->Current(); }

void TForm::BeforeDestruction()
{
    if (FCreated && OnDestroy) {
        try {
            OnDestroy(this);
        } catch (...) {
            Application->HandleCurrentException();
        }
    }
    TWinControl::BeforeDestruction();
}

void TForm::FinishCreate()
{
    if (FCreated) return;
    if (FPixelsPerInch != 96) ScaleBy(FPixelsPerInch, 96);
    // Loaded once for every component of the design, then for the form itself.
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* c = Components(i);
        if (c->Loading()) c->Loaded();
    }
    Loaded();
    FCreated = true;
    HandleNeeded();
    if (OnCreate) OnCreate(this);
}

void TForm::ScaleBy(int multiplier, int divider)
{
    int cw = ClientWidth(), ch = ClientHeight();
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->ScaleBy(multiplier, divider);
    FFont.SetPixelsPerInch(MulDiv(FFont.PixelsPerInch(), multiplier, divider));
    FFont.SetHeight(MulDiv(FFont.Height(), multiplier, divider));
    SetClientSize(MulDiv(cw, multiplier, divider), MulDiv(ch, multiplier, divider));
}

void TForm::CreateParams(TCreateParams& params)
{
    params.WinClassName = L"OrbelleForm";
    params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    params.ExStyle = 0;
    bool sysMenu = (FBorderIcons & biSystemMenu) != 0;
    switch (FBorderStyle) {
    case bsNone:
        params.Style |= WS_POPUP;
        break;
    case bsSingle:
        params.Style |= WS_CAPTION | WS_BORDER;
        break;
    case bsSizeable:
        params.Style |= WS_CAPTION | WS_THICKFRAME;
        break;
    case bsDialog:
        params.Style |= WS_CAPTION | DS_MODALFRAME;
        params.ExStyle |= WS_EX_DLGMODALFRAME;
        break;
    case bsToolWindow:
        params.Style |= WS_CAPTION;
        params.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    case bsSizeToolWin:
        params.Style |= WS_CAPTION | WS_THICKFRAME;
        params.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    }
    if (FBorderStyle != bsNone && sysMenu) {
        params.Style |= WS_SYSMENU;
        if (FBorderStyle == bsSingle || FBorderStyle == bsSizeable) {
            if (FBorderIcons & biMinimize) params.Style |= WS_MINIMIZEBOX;
            if (FBorderIcons & biMaximize) params.Style |= WS_MAXIMIZEBOX;
        }
    }
    if (!FEnabled) params.Style |= WS_DISABLED;
    params.Caption = FText;
    params.WndParent = Application ? Application->Handle() : nullptr;

    // Window size from the requested client size.
    int cw = FClientSizeRequested ? FRequestedClientWidth : FWidth;
    int ch = FClientSizeRequested ? FRequestedClientHeight : FHeight;
    if (FClientSizeRequested) {
        RECT r{0, 0, cw, ch};
        AdjustWindowRectEx(&r, params.Style, FALSE, params.ExStyle);
        params.Width = r.right - r.left;
        params.Height = r.bottom - r.top;
    } else {
        params.Width = FWidth;
        params.Height = FHeight;
    }
    switch (FPosition) {
    case poDefault:
        params.X = params.Y = CW_USEDEFAULT;
        break;
    case poScreenCenter:
        params.X = (GetSystemMetrics(SM_CXSCREEN) - params.Width) / 2;
        params.Y = (GetSystemMetrics(SM_CYSCREEN) - params.Height) / 2;
        break;
    case poDesigned:
        params.X = FLeft;
        params.Y = FTop;
        break;
    }
}

void TForm::CreateWnd()
{
    TWinControl::CreateWnd();
    // Forms start hidden; their size comes from the window now that it exists.
    UpdateBoundsFromWindow();
}

void TForm::SetActiveControl(TWinControl* control)
{
    FActiveControl = control;
    if (control && HandleAllocated() && GetActiveWindow() == HandleIfAllocated() && control->CanFocus())
        control->SetFocus();
}

void TForm::FocusChanged(TWinControl* control) { FActiveControl = control; }

void TForm::RestoreFocus()
{
    if (FActiveControl && FActiveControl->HandleAllocated() && FActiveControl->CanFocus()) {
        ::SetFocus(FActiveControl->HandleIfAllocated());
        return;
    }
    std::vector<TWinControl*> stops;
    CollectTabStops(this, stops);
    if (!stops.empty()) ::SetFocus(stops.front()->HandleIfAllocated());
}

void TForm::SelectNext(bool forward)
{
    std::vector<TWinControl*> stops;
    CollectTabStops(this, stops);
    if (stops.empty()) return;
    HWND focus = GetFocus();
    size_t n = stops.size(), current = n;
    for (size_t i = 0; i < n; ++i)
        if (stops[i]->HandleIfAllocated() == focus) current = i;
    size_t next = current == n ? 0 : (forward ? (current + 1) % n : (current + n - 1) % n);
    stops[next]->SetFocus();
}

bool TForm::PreviewKey(const MSG& msg)
{
    if (!FKeyPreview || msg.hwnd == HandleIfAllocated() || GetAncestor(msg.hwnd, GA_ROOT) != HandleIfAllocated())
        return false;
    TFreeWatch watch(this);
    if (msg.message == WM_KEYDOWN) {
        WORD key = static_cast<WORD>(msg.wParam);
        KeyDown(key, KeyboardShiftState());
        return watch.Freed() || key == 0;
    }
    if (msg.message == WM_CHAR) {
        wchar_t ch = static_cast<wchar_t>(msg.wParam);
        KeyPress(ch);
        return watch.Freed() || ch == 0;
    }
    return false;
}

bool TForm::DialogKey(WORD key, TShiftState shift)
{
    if (key == VK_TAB) {
        if (shift & (ssAlt | ssCtrl)) return false;
        ShowFocusCues(HandleIfAllocated());
        SelectNext((shift & ssShift) == 0);
        return true;
    }
    if (key != VK_RETURN && key != VK_ESCAPE) return false;
    TWinControl* focused = FindControl(GetFocus());
    TWinControl* target = nullptr;
    if (focused && focused->ParentForm() == this && focused->TakesDialogKey(key, true)) target = focused;
    if (!target) target = FindDialogKeyTarget(this, key);
    if (!target) return false;
    target->Click();
    return true;
}

void TForm::SetVisible(bool visible)
{
    if (visible == FVisible && (!HandleAllocated() || (IsWindowVisible(HandleIfAllocated()) != FALSE) == visible))
        return;
    HandleNeeded();
    if (visible) {
        FVisible = true;
        DoShow();
        if (Application) Application->ShowOwner();
        ShowWindow(HandleIfAllocated(), SW_SHOWNORMAL);
        SetForegroundWindow(HandleIfAllocated());
        // As a dialog does: focus cues by the input that opened the form.
        InitializeFocusCues(HandleIfAllocated());
    } else {
        DoHide();
        FVisible = false;
        ShowWindow(HandleIfAllocated(), SW_HIDE);
    }
    VisibleChanged();
}

void TForm::DoShow()
{
    if (OnShow) OnShow(this);
}

void TForm::DoHide()
{
    if (OnHide) OnHide(this);
}

void TForm::DoClose(TCloseAction& action)
{
    if (OnClose) OnClose(this, action);
}

void TForm::Close()
{
    if (FModal) {
        FModalResult = mrCancel;
        return;
    }
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    if (Application && Application->MainForm() == this) Application->Terminate();
    else if (action == caMinimize) ShowWindow(HandleIfAllocated(), SW_MINIMIZE);
    else Hide();
}

void TForm::CloseModal()
{
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) FModalResult = mrNone;
}

TModalResult TForm::ShowModal()
{
    if (FModal || !FEnabled || (HandleAllocated() && IsWindowVisible(HandleIfAllocated())))
        throw EInvalidOperation(L"Ein sichtbares Fenster kann nicht modal gemacht werden");
    if (HWND capture = GetCapture()) {
        SendMessageW(capture, WM_CANCELMODE, 0, 0);
        ReleaseCapture();
    }
    HandleNeeded();
    HWND previous = GetActiveWindow();
    FModal = true;
    FModalResult = mrNone;
    TModalResult result = mrNone;
    {
        DisabledWindows disabled(HandleIfAllocated());
        try {
            Show();
            do {
                Application->HandleMessage();
                if (Application->Terminated()) FModalResult = mrCancel;
                else if (FModalResult != mrNone) CloseModal();
            } while (FModalResult == mrNone);
        } catch (...) {
            FModal = false;
            throw;
        }
        result = FModalResult;
        FModal = false;
    }
    // The other windows are enabled again before this one hides, so that one of them takes
    // the activation.
    Hide();
    if (previous && IsWindow(previous) && IsWindowVisible(previous)) SetActiveWindow(previous);
    return result;
}

bool TForm::ChangePixelsPerInch(int dpi)
{
    if (dpi <= 0 || dpi == FPixelsPerInch) return false;
    const int old = FPixelsPerInch;
    FPixelsPerInch = dpi;
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->ScaleBy(dpi, old);
    FFont.SetPixelsPerInch(MulDiv(FFont.PixelsPerInch(), dpi, old));
    FFont.SetHeight(MulDiv(FFont.Height(), dpi, old));
    for (int i = 0; i < ComponentCount(); ++i) Components(i)->PixelsPerInchChanged();
    PixelsPerInchChanged();
    return true;
}

void TForm::FollowMonitorDpi()
{
    if (!HandleAllocated()) return;
    const int old = FPixelsPerInch, width = ClientWidth(), height = ClientHeight();
    if (!ChangePixelsPerInch(static_cast<int>(MonitorDpi(HandleIfAllocated())))) return;
    SetClientSize(MulDiv(width, FPixelsPerInch, old), MulDiv(height, FPixelsPerInch, old));
}

void TForm::WndProc(TMessage& m)
{
    switch (m.Msg) {
    case WM_CLOSE:
        Close();
        m.Result = 0;
        return;
    case WM_ACTIVATE:
        // A form that shows takes the activation before its first paint, and gives the focus
        // on from it: the prepared frame goes on first, the focus changes it as usual.
        if (LOWORD(m.WParam) != WA_INACTIVE && FFrame) FFrame->PutOn(HandleIfAllocated());
        DefaultHandler(m);
        if (LOWORD(m.WParam) != WA_INACTIVE) {
            if (!HIWORD(m.WParam)) RestoreFocus();
            if (FFrame) FFrame->FocusGiven();
            if (OnActivate) OnActivate(this);
        } else {
            if (OnDeactivate) OnDeactivate(this);
        }
        return;
    case WM_SETFOCUS:
        // A form passes the focus on to its active control.
        DefaultHandler(m);
        if (FActiveControl && FActiveControl->HandleAllocated() && FActiveControl->CanFocus())
            ::SetFocus(FActiveControl->HandleIfAllocated());
        return;
    case WM_ERASEBKGND:
        if (FFrame && FFrame->PutOn(HandleIfAllocated())) {
            FFrame->FocusGiven();
            m.Result = 1;
            return;
        }
        TWinControl::WndProc(m);
        return;
    case WM_DPICHANGED: {
        ChangePixelsPerInch(LOWORD(m.WParam));
        auto r = reinterpret_cast<const RECT*>(m.LParam);
        SetWindowPos(HandleIfAllocated(), nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        m.Result = 0;
        return;
    }
    default:
        TWinControl::WndProc(m);
        return;
    }
}
