#include "win/Image.h"

TImage::TImage(TComponent* AOwner) : TCustomControl(AOwner)
{
    FParentColor = true;
    FControlStyle = csClickEvents | csDoubleClicks | csOpaque;
    FPicture.OnChange = [this] { Invalidate(); };
}

void TImage::SetCenter(bool value)
{
    FCenter = value;
    Invalidate();
}

void TImage::SetTransparent(bool value)
{
    FTransparent = value;
    Invalidate();
}

void TImage::Paint()
{
    TCanvas& c = Canvas();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
    if (FPicture.Empty()) return;
    int w = FPicture.Width(), h = FPicture.Height();
    int x = FCenter ? (ClientWidth() - w) / 2 : 0;
    int y = FCenter ? (ClientHeight() - h) / 2 : 0;
    if (!FTransparent) {
        c.Draw(x, y, FPicture);
        return;
    }
    // Pixel by pixel keeps the drawing exact and independent of the device's colour depth;
    // pictures here are icon-sized.
    TColor key = FPicture.PixelColor(0, h - 1);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            TColor p = FPicture.PixelColor(px, py);
            if (p != key) c.SetPixel(x + px, y + py, p);
        }
}
