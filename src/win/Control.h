#pragma once
// Controls: TControl (bounds, visibility, caption, font, colour, mouse events), TWinControl
// (a control with its own window, children, focus and keys) and TCustomControl (a window that
// paints itself on a canvas).
#include "win/Component.h"
#include "win/Graphics.h"

#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TWinControl;
class TPopupMenu;
class TForm;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateBits : unsigned {
    ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64
};
using TShiftState = unsigned;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, wchar_t& Key)>;

// Where a drag stands relative to a control under the pointer.
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

enum TControlStyleBits : unsigned {
    csCaptureMouse = 1,   // the control captures the mouse while a button is down
    csClickEvents = 2,    // a left press and release inside raise Click
    csOpaque = 4,         // the control paints its whole client area
    csDoubleClicks = 8,   // double clicks raise DblClick
};
using TControlStyle = unsigned;

struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};

struct TCreateParams {
    std::wstring WinClassName;
    bool SystemClass = false;  // a class of the system, subclassed after creation
    UINT ClassStyle = CS_DBLCLKS;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    HWND WndParent = nullptr;
    std::wstring Caption;
};

// Shift state of a mouse message's key flags, with the Alt key read from the keyboard.
TShiftState MouseShiftState(WPARAM keys);
// Shift state of the keyboard now.
TShiftState KeyboardShiftState();

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    RECT BoundsRect() const { return RECT{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    virtual void SetBounds(int left, int top, int width, int height);
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
    virtual int ClientWidth() const { return FWidth; }
    virtual int ClientHeight() const { return FHeight; }
    RECT ClientRect() const { return RECT{0, 0, ClientWidth(), ClientHeight()}; }

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and every parent up to the form is visible.
    virtual bool Showing() const;
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool enabled);

    virtual std::wstring Caption() const { return FText; }
    virtual void SetCaption(const std::wstring& text);
    std::wstring Text() const { return Caption(); }
    void SetText(const std::wstring& text) { SetCaption(text); }

    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool value);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool value);
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* menu) { FPopupMenu = menu; }
    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle style) { FControlStyle = style; }
    const std::wstring& Hint() const { return FHint; }
    void SetHint(const std::wstring& hint) { FHint = hint; }

    POINT ClientToScreen(POINT p) const;
    POINT ScreenToClient(POINT p) const;
    virtual void Invalidate() {}
    virtual void Update() {}
    void Repaint()
    {
        Invalidate();
        Update();
    }

    // Dragging: the state that a drag of the control is running, ended as dropped or cancelled.
    bool Dragging() const { return FDragging; }
    virtual void BeginDrag(bool immediate);
    virtual void EndDrag(bool drop);
    TEndDragEvent OnEndDrag;

    // The control as the target of a drag: whether a drag from Source may drop at the client
    // point. Fires OnDragOver; a control without a handler refuses.
    virtual bool DragOver(TObject* Source, int X, int Y, TDragState State);
    // A drag from Source dropped at the client point (after DragOver accepted). Fires OnDragDrop.
    virtual void DragDrop(TObject* Source, int X, int Y);
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;

    // The form that contains the control (the control itself for a form); null when none.
    TForm* ParentForm() const;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    // The event methods: each raises its event; controls override them.
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);

    // Multiplies bounds and font by multiplier / divider (used for the screen's pixel density).
    virtual void ScaleBy(int multiplier, int divider);

protected:
    // The end of a drag of the control, dropped on Target or cancelled (null). Fires OnEndDrag.
    virtual void DoEndDrag(TObject* Target, int X, int Y);
    virtual void Resize();
    virtual void FontChanged() {}
    virtual void ColorChanged() { Invalidate(); }
    virtual void EnabledChanged() {}
    virtual void TextChanged() {}
    virtual void VisibleChanged() {}
    // The bounds as the window reports them, without moving anything.
    void UpdateBoundsFields(int left, int top, int width, int height);
    virtual void ParentFontChanged();
    virtual void ParentColorChanged();

    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    std::wstring FText;
    TFont FFont;
    bool FParentFont = true;
    TColor FColor = clBtnFace;
    bool FParentColor = false;
    TPopupMenu* FPopupMenu = nullptr;
    TControlStyle FControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks;
    std::wstring FHint;
    bool FDragging = false;
    bool FClicked = false;  // a left press that may become a click
    bool FSyncingFont = false;

private:
    // False once the control has been freed; outlives it in the hands of TFreeWatch.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);

    friend class TWinControl;
    friend class TFreeWatch;
};

// Watches a control across a call into event handlers: a handler may free the control, or the
// form that owns it, and then nothing of the control may be touched any more.
class TFreeWatch {
public:
    explicit TFreeWatch(const TControl* control) : FAlive(control->FAlive) {}
    bool Freed() const { return !*FAlive; }

private:
    std::shared_ptr<const bool> FAlive;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    HWND Handle();
    HWND HandleIfAllocated() const { return FHandle; }
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded();
    void DestroyHandle();
    static TWinControl* FromHandle(HWND wnd);
    // The control of the window or of its nearest ancestor window; null when none.
    static TWinControl* FindControl(HWND wnd);

    LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);
    void SetParent(TWinControl* parent) override;

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int index) const { return FControls.at(static_cast<size_t>(index)); }

    void SetBounds(int left, int top, int width, int height) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientSize(int width, int height);
    void SetClientWidth(int width) { SetClientSize(width, ClientHeight()); }
    void SetClientHeight(int height) { SetClientSize(ClientWidth(), height); }
    void SetVisible(bool visible) override;
    bool Showing() const override;
    void SetEnabled(bool enabled) override;
    std::wstring Caption() const override;
    void SetCaption(const std::wstring& text) override;
    void Invalidate() override;
    void Update() override;

    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool value);
    bool Focused() const;
    virtual bool CanFocus() const;
    virtual void SetFocus();

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    // Alt plus a character: true when the control took it (an accelerator).
    virtual bool DialogChar(wchar_t ch);
    // Whether the control itself handles this key rather than the form (Enter, Esc, Tab).
    virtual bool WantsKey(WORD key) const;
    // Whether the form's Enter or Esc should click this control (a default or cancel button,
    // or the focused button); the form then calls Click.
    virtual bool TakesDialogKey(WORD key, bool focused) const;

    void ScaleBy(int multiplier, int divider) override;

protected:
    virtual void CreateParams(TCreateParams& params);
    virtual void CreateWnd();
    virtual void WndProc(TMessage& message);
    void DefaultHandler(TMessage& message);
    // A WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM or WM_CTLCOLOR* of this control's
    // window, passed back from its parent; true when handled (Result set).
    virtual bool NotifyReflect(TMessage& message);
    virtual void KeyDown(WORD& key, TShiftState shift);
    virtual void KeyUp(WORD& key, TShiftState shift);
    virtual void KeyPress(wchar_t& key);
    virtual void DoEnter();
    virtual void DoExit();
    // After each message: lets a control give back a device context taken during it.
    virtual void AfterMessage() {}
    // Draws the windowless controls inside on the context, those that meet the area.
    void PaintGraphicControls(HDC dc, const RECT& area);
    // For a WM_PAINT or WM_PRINTCLIENT: paints the windowless controls inside, if there are any
    // (false when there are none and the message is left to the caller).
    bool PaintGraphicControls(TMessage& message);
    void BeforeDestruction() override;
    void FontChanged() override;
    void ColorChanged() override;
    void ParentFontChanged() override;
    void ParentColorChanged() override;
    // Brush for the background of the window's own painting (the control's colour).
    HBRUSH BackgroundBrush();
    void UpdateBoundsFromWindow();
    // The mouse messages: the window's default handling (unless passToDefault is false), then
    // capture, Click for a left press and release inside, and the mouse event methods.
    void HandleMouse(TMessage& message, bool passToDefault = true);

    bool FTabStop = false;
    bool FClientSizeRequested = false;
    int FRequestedClientWidth = 0, FRequestedClientHeight = 0;

private:
    static LRESULT CALLBACK StaticWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK SystemClassWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT MainWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Attach(HWND wnd);
    // Lets go of the window; windowGone at its last message, else the window stays (another
    // thread's) and gets its own procedure back.
    void Detach(bool windowGone);
    bool ReflectToChild(TMessage& message);
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    static void RegisterOwnClass(const TCreateParams& params);

    HWND FHandle = nullptr;
    bool FSystemClass = false;
    WNDPROC FSystemProc = nullptr;  // the system control's procedure under our subclass
    bool FCreating = false;
    std::vector<TControl*> FControls;
    UniqueBrush FBackgroundBrush;
    TColor FBackgroundBrushColor = clNone;

    friend class TControl;
};

// A window that paints itself: Paint draws on Canvas, which is the paint context during
// WM_PAINT and a context of the window taken on demand at other times.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    TCanvas& Canvas();

protected:
    virtual void Paint();
    void WndProc(TMessage& message) override;
    void AfterMessage() override;

private:
    class TControlCanvas;
    std::unique_ptr<TControlCanvas> FCanvas;
};

// Accelerator test: whether the text marks ch with "&" (letter case ignored).
bool IsAccel(wchar_t ch, const std::wstring& caption);
