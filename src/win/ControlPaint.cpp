// Fonts, colours and painting: a control's font and colour taken from its parent, the brush
// that fills a window's background, and TCustomControl's canvas and Paint.
#include "win/Control.h"

#include "win/GraphicControl.h"

#include <algorithm>

// ---- TControl ----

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

// ---- TWinControl ----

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

void TWinControl::PaintGraphicControls(HDC dc, const RECT& area)
{
    for (TControl* c : FControls) {
        auto graphic = dynamic_cast<TGraphicControl*>(c);
        if (!graphic || !graphic->Visible()) continue;
        RECT bounds = graphic->BoundsRect(), meet;
        if (IntersectRect(&meet, &bounds, &area)) graphic->PaintOn(dc);
    }
}

bool TWinControl::PaintGraphicControls(TMessage& m)
{
    const bool any = std::any_of(FControls.begin(), FControls.end(),
                                 [](TControl* c) { return dynamic_cast<TGraphicControl*>(c) != nullptr; });
    if (!any || !FHandle) return false;
    if (m.Msg == WM_PRINTCLIENT) {
        RECT all{0, 0, ClientWidth(), ClientHeight()};
        PaintGraphicControls(reinterpret_cast<HDC>(m.WParam), all);
        m.Result = 0;
        return true;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(FHandle, &ps);
    try {
        PaintGraphicControls(dc, ps.rcPaint);
    } catch (...) {
        EndPaint(FHandle, &ps);
        throw;
    }
    EndPaint(FHandle, &ps);
    m.Result = 0;
    return true;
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

namespace {
// Whether the window has a non-client part to draw: borders, edges or scroll bars.
bool HasFrame(HWND wnd)
{
    const LONG style = GetWindowLongW(wnd, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(wnd, GWL_EXSTYLE);
    return (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL)) ||
           (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME));
}
}  // namespace

void TCustomControl::WndProc(TMessage& m)
{
    // Without a frame there is nothing outside the client to draw; the default handling would
    // still fetch a drawing context for the window (a server round trip under Wine) for each
    // control as its parent shows.
    if (m.Msg == WM_NCPAINT && !HasFrame(HandleIfAllocated())) {
        m.Result = 0;
        return;
    }
    if (m.Msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(HandleIfAllocated(), &ps);
        FCanvas->AttachPaintDC(dc);
        try {
            Paint();
            FCanvas->SetHandle(nullptr);
            PaintGraphicControls(dc, ps.rcPaint);
        } catch (...) {
            FCanvas->SetHandle(nullptr);
            EndPaint(HandleIfAllocated(), &ps);
            throw;
        }
        EndPaint(HandleIfAllocated(), &ps);
        return;
    }
    if (m.Msg == WM_PRINTCLIENT) {
        FCanvas->AttachPaintDC(reinterpret_cast<HDC>(m.WParam));
        try {
            Paint();
            FCanvas->SetHandle(nullptr);
            PaintGraphicControls(reinterpret_cast<HDC>(m.WParam), ClientRect());
        } catch (...) {
            FCanvas->SetHandle(nullptr);
            throw;
        }
        return;
    }
    TWinControl::WndProc(m);
}
