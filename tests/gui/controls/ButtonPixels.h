#pragma once
// Small pixel helpers for the graphic button tests: a button drawn into a bitmap, and the
// bounding box of the pixels that pass a test.
#include "controls/GraphicButton.h"
#include "win/Graphics.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace buttontest {

// Inclusive bounds of a set of pixels; Empty when no pixel matched.
struct Box {
    int Left = INT_MAX, Top = INT_MAX, Right = -1, Bottom = -1;
    bool Empty() const { return Right < 0; }
    void Add(int x, int y)
    {
        Left = std::min(Left, x);
        Top = std::min(Top, y);
        Right = std::max(Right, x);
        Bottom = std::max(Bottom, y);
    }
};

inline Box FindPixels(const TBitmap& image, const std::function<bool(TColor)>& match)
{
    Box box;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (match(image.PixelColor(x, y))) box.Add(x, y);
    return box;
}

inline Box FindColor(const TBitmap& image, TColor color)
{
    return FindPixels(image, [color](TColor c) { return c == color; });
}

// A picture of one colour.
inline void FillBitmap(TBitmap& bitmap, int width, int height, TColor color)
{
    bitmap.SetSize(width, height);
    bitmap.Canvas().Brush().SetStyle(bsSolid);
    bitmap.Canvas().Brush().SetColor(color);
    bitmap.Canvas().FillRect(RECT{0, 0, width, height});
}

// A button without a window, drawn straight into a bitmap of its size.
struct PaintedButton {
    explicit PaintedButton(int width = 60, int height = 40) : Button(new TGraphicButton(&Owner))
    {
        Button->SetBounds(0, 0, width, height);
        Image.SetSize(width, height);
    }
    const TBitmap& Draw(bool selected = false)
    {
        Button->DrawButton(Image.Canvas(), selected);
        return Image;
    }
    TComponent Owner{nullptr};
    TGraphicButton* Button;
    TBitmap Image;
};

}  // namespace buttontest
