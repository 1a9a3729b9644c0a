#include "win/GraphicControl.h"
#include "win/LookChanges.h"

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

TGraphicControl::~TGraphicControl()
{
    // The parent's window shows the control no more.
    if (FVisible) InvalidateArea(BoundsRect());
}

void TGraphicControl::InvalidateArea(const RECT& area)
{
    NoteLookChange();
    if (!FParent || !FParent->HandleAllocated()) return;
    InvalidateRect(FParent->HandleIfAllocated(), &area, TRUE);
}

void TGraphicControl::SetParent(TWinControl* parent)
{
    if (parent == FParent) return;
    if (FVisible) InvalidateArea(BoundsRect());
    TControl::SetParent(parent);
    Invalidate();
}

void TGraphicControl::SetBounds(int left, int top, int width, int height)
{
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    if (FVisible) InvalidateArea(BoundsRect());
    TControl::SetBounds(left, top, width, height);
    Invalidate();
}

void TGraphicControl::Invalidate()
{
    if (FVisible) InvalidateArea(BoundsRect());
}

void TGraphicControl::Update()
{
    if (FParent && FParent->HandleAllocated()) UpdateWindow(FParent->HandleIfAllocated());
}

void TGraphicControl::VisibleChanged() { InvalidateArea(BoundsRect()); }

void TGraphicControl::PaintOn(HDC dc)
{
    if (!FVisible || FWidth <= 0 || FHeight <= 0) return;
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, FLeft, FTop, FLeft + FWidth, FTop + FHeight);
    POINT origin;
    OffsetViewportOrgEx(dc, FLeft, FTop, &origin);
    FCanvas.SetHandle(dc);
    try {
        Paint();
    } catch (...) {
        FCanvas.SetHandle(nullptr);
        RestoreDC(dc, saved);
        throw;
    }
    FCanvas.SetHandle(nullptr);
    RestoreDC(dc, saved);
}
