#pragma once
// A picture control: shows a bitmap, optionally centred, with one colour (the bitmap's bottom-
// left pixel) drawn transparent over the control's colour.
#include "win/Control.h"

class TImage : public TCustomControl {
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
