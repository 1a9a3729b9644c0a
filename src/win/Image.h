#pragma once
// A picture control: shows a bitmap, optionally centred, with one colour (the bitmap's bottom-
// left pixel) drawn transparent over the control's colour.
#include "win/GraphicControl.h"

// Drawn by the parent's paint (no window of its own).
class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner);
    TBitmap& Picture() { return FPicture; }
    bool Center() const { return FCenter; }
    void SetCenter(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);

protected:
    void Paint() override;

private:
    TBitmap FPicture;
    bool FCenter = false;
    bool FTransparent = false;
};
