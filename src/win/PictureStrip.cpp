#include "win/PictureStrip.h"

#include "win/Graphics.h"

#include <algorithm>
#include <cstring>

namespace {
// Blending wants each colour already multiplied by its pixel's alpha.
std::uint32_t Premultiplied(std::uint32_t argb)
{
    const std::uint32_t a = argb >> 24;
    if (a == 0xFF) return argb;
    if (a == 0) return 0;
    auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (scale((argb >> 16) & 0xFF) << 16) | (scale((argb >> 8) & 0xFF) << 8) | scale(argb & 0xFF);
}
}  // namespace

TPictureStrip::TPictureStrip(int width, int height) : FWidth(std::max(width, 1)), FHeight(std::max(height, 1)) {}

TPictureStrip::~TPictureStrip()
{
    // The bitmap can be deleted only once no context holds it.
    if (FDC && FOriginal) SelectObject(FDC.get(), FOriginal);
}

bool TPictureStrip::Grow()
{
    const int capacity = std::max(16, FCapacity * 2);
    // Picture i starts at row i * height.
    BITMAPINFO bi = TopDownBitmapInfo(FWidth, FHeight * capacity);
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return false;
    if (!FDC) {
        FDC.reset(CreateCompatibleDC(nullptr));
        if (!FDC) return false;
    }
    const size_t pixelsPerPicture = static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight);
    if (FBits) {
        GdiFlush();
        std::memcpy(bits, FBits, pixelsPerPicture * static_cast<size_t>(FCount) * sizeof(std::uint32_t));
    }
    HGDIOBJ previous = SelectObject(FDC.get(), bitmap.get());
    if (!FOriginal) FOriginal = previous;
    FBitmap = std::move(bitmap);
    FBits = static_cast<std::uint32_t*>(bits);
    FCapacity = capacity;
    return true;
}

int TPictureStrip::Add(const std::uint32_t* argb)
{
    if (!argb || (FCount == FCapacity && !Grow())) return -1;
    GdiFlush();  // the bits may be read by a blend still under way
    const size_t pixelsPerPicture = static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight);
    std::uint32_t* target = FBits + pixelsPerPicture * static_cast<size_t>(FCount);
    for (size_t i = 0; i < pixelsPerPicture; ++i) target[i] = Premultiplied(argb[i]);
    return FCount++;
}

void TPictureStrip::Draw(HDC dc, int index, int x, int y) const
{
    if (!dc || index < 0 || index >= FCount) return;
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(dc, x, y, FWidth, FHeight, FDC.get(), 0, index * FHeight, FWidth, FHeight, blend);
}
