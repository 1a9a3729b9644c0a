#include "launcher/Pictures.h"

#include <cmath>

namespace {
const TColor DarkBlue = 0x8C3A1E;   // outline
const TColor Blue = 0xE0922E;       // body
const TColor LightBlue = 0xF5C98A;  // highlight

void Fill(TBitmap& bitmap, int width, int height)
{
    bitmap.SetSize(width, height);
    TCanvas& c = bitmap.Canvas();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(PictureKeyColor);
    c.FillRect(RECT{0, 0, width, height});
}

// A filled ellipse without anti-aliasing, so that the key colour stays exact around it.
void Ellipse(TBitmap& bitmap, double cx, double cy, double rx, double ry, TColor color, int clipBottom)
{
    for (int y = 0; y < bitmap.Height() && y < clipBottom; ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) bitmap.Canvas().SetPixel(x, y, color);
        }
}
}  // namespace

void DrawUserPicture(TBitmap& bitmap)
{
    Fill(bitmap, 64, 64);
    // Shoulders: the upper half of a wide ellipse, cut at the bottom edge.
    Ellipse(bitmap, 32, 64, 27, 26, DarkBlue, 64);
    Ellipse(bitmap, 32, 64, 25, 24, Blue, 64);
    // Neck and head.
    Ellipse(bitmap, 32, 26, 14, 16, DarkBlue, 64);
    Ellipse(bitmap, 32, 26, 12, 14, Blue, 64);
    Ellipse(bitmap, 28, 21, 5, 6, LightBlue, 64);
}

void DrawArrowGlyph(TBitmap& bitmap)
{
    Fill(bitmap, 16, 16);
    TCanvas& c = bitmap.Canvas();
    // Head: rows 2..8 widening by one pixel each side; shaft: columns 6..9 below it.
    for (int row = 0; row < 7; ++row)
        for (int x = 7 - row; x <= 8 + row; ++x) c.SetPixel(x, 2 + row, row == 6 ? DarkBlue : Blue);
    for (int y = 9; y <= 13; ++y)
        for (int x = 6; x <= 9; ++x) c.SetPixel(x, y, (x == 6 || x == 9 || y == 13) ? DarkBlue : Blue);
}

void DrawDotsGlyph(TBitmap& bitmap)
{
    Fill(bitmap, 16, 16);
    for (int i = 0; i < 3; ++i) {
        int x0 = 1 + i * 5;
        Ellipse(bitmap, x0 + 2.0, 8.0, 2.0, 2.0, Blue, 16);
    }
}
