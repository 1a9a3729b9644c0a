#pragma once
// A control without a window of its own, drawn by its parent's paint within its bounds: for
// what only shows (labels, pictures). A window costs its creation, placement and paint
// messages, which under Wine cost more than the drawing. Mouse input goes to the parent.
#include "win/Control.h"

class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;

    // The context being painted on, with the control's top left at (0, 0), during Paint.
    TCanvas& Canvas() { return FCanvas; }
    void SetParent(TWinControl* parent) override;
    void SetBounds(int left, int top, int width, int height) override;
    void Invalidate() override;
    void Update() override;

    // Draws the control on its parent's context (whose origin is the parent's client origin),
    // clipped to the control's bounds. Called by the parent's paint.
    void PaintOn(HDC dc);

protected:
    virtual void Paint() {}
    void FontChanged() override { Invalidate(); }
    void EnabledChanged() override { Invalidate(); }
    void TextChanged() override { Invalidate(); }
    void VisibleChanged() override;

private:
    void InvalidateArea(const RECT& area);
    TCanvas FCanvas;
};
