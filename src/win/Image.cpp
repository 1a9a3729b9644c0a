/*
 * Painting fills the client area with the control's colour, then puts the picture on top; changes
 * to picture or settings merely invalidate.
 */
#include "win/Image.h"

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner)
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
    // A picture wider than the control gets a negative offset: 140 pixels in 100 give -20, cutting
    // both sides equally.
    int x = FCenter ? (ClientWidth() - w) / 2 : 0;
    int y = FCenter ? (ClientHeight() - h) / 2 : 0;
    if (FTransparent) DrawTransparentBitmap(c, x, y, FPicture, RECT{0, 0, w, h}, FPicture.PixelColor(0, h - 1));
    else c.Draw(x, y, FPicture);
}
