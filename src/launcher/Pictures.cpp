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

// The bitmap's stored form of a colour (its rows hold 0x00RRGGBB).
uint32_t Stored(TColor color)
{
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

// A filled ellipse without anti-aliasing, so that the key colour stays exact around it. The
// pixels are written into the rows directly: the pictures are made while the window is built.
void Ellipse(TBitmap& bitmap, double cx, double cy, double rx, double ry, TColor color, int clipBottom)
{
    const uint32_t pixel = Stored(color);
    for (int y = 0; y < bitmap.Height() && y < clipBottom; ++y) {
        uint32_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) row[x] = pixel;
        }
    }
}

// A pixel pattern drawn at its design size, enlarged pixel by pixel (no blending, so the key
// colour stays exact).
void Enlarge(TBitmap& bitmap, const TBitmap& design, int size)
{
    if (size == design.Width()) {
        bitmap.Assign(design);
        return;
    }
    bitmap.SetSize(size, size);
    for (int y = 0; y < size; ++y) {
        const uint32_t* from = design.ScanLine(y * design.Height() / size);
        uint32_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < size; ++x) row[x] = from[x * design.Width() / size];
    }
}

void DrawArrowAt16(TBitmap& bitmap)
{
    Fill(bitmap, 16, 16);
    TCanvas& c = bitmap.Canvas();
    // Head: rows 2..8 widening by one pixel each side; shaft: columns 6..9 below it.
    for (int row = 0; row < 7; ++row)
        for (int x = 7 - row; x <= 8 + row; ++x) c.SetPixel(x, 2 + row, row == 6 ? DarkBlue : Blue);
    for (int y = 9; y <= 13; ++y)
        for (int x = 6; x <= 9; ++x) c.SetPixel(x, y, (x == 6 || x == 9 || y == 13) ? DarkBlue : Blue);
}

void DrawDotsAt16(TBitmap& bitmap)
{
    Fill(bitmap, 16, 16);
    for (int i = 0; i < 3; ++i) {
        int x0 = 1 + i * 5;
        Ellipse(bitmap, x0 + 2.0, 8.0, 2.0, 2.0, Blue, 16);
    }
}
}  // namespace

void DrawUserPicture(TBitmap& bitmap, int size)
{
    // Designed on 64 pixels; the shapes are computed, so they are drawn at the size itself.
    Fill(bitmap, size, size);
    const double k = size / 64.0;
    // Shoulders: the upper half of a wide ellipse, cut at the bottom edge.
    Ellipse(bitmap, 32 * k, 64 * k, 27 * k, 26 * k, DarkBlue, size);
    Ellipse(bitmap, 32 * k, 64 * k, 25 * k, 24 * k, Blue, size);
    // Neck and head.
    Ellipse(bitmap, 32 * k, 26 * k, 14 * k, 16 * k, DarkBlue, size);
    Ellipse(bitmap, 32 * k, 26 * k, 12 * k, 14 * k, Blue, size);
    Ellipse(bitmap, 28 * k, 21 * k, 5 * k, 6 * k, LightBlue, size);
}

void DrawArrowGlyph(TBitmap& bitmap, int size)
{
    TBitmap design;
    DrawArrowAt16(design);
    Enlarge(bitmap, design, size);
}

void DrawDotsGlyph(TBitmap& bitmap, int size)
{
    TBitmap design;
    DrawDotsAt16(design);
    Enlarge(bitmap, design, size);
}
