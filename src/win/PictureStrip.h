#pragma once
// Small pictures of one size with an alpha channel, kept one above the other in a 32-bit bitmap
// and drawn with alpha blending. Drawing a picture this way is a single blend; an image list
// drawing the same picture costs about a millisecond under Wine, which a tree of thirty rows
// pays at every paint.
#include "win/Handles.h"

#include <cstdint>

class TPictureStrip {
public:
    TPictureStrip(int width, int height);
    ~TPictureStrip();
    TPictureStrip(const TPictureStrip&) = delete;
    TPictureStrip& operator=(const TPictureStrip&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return FCount; }
    // Adds a picture of Width() x Height() pixels, top row first, each 0xAARRGGBB with straight
    // (not premultiplied) alpha; gives its index, -1 when no room could be made.
    int Add(const std::uint32_t* argb);
    // Draws picture index with its top left corner at (x, y); nothing for an index not held.
    void Draw(HDC dc, int index, int x, int y) const;

private:
    bool Grow();
    int FWidth, FHeight;
    int FCount = 0, FCapacity = 0;
    UniqueMemoryDC FDC;
    UniqueBitmap FBitmap;
    HGDIOBJ FOriginal = nullptr;
    std::uint32_t* FBits = nullptr;
};
