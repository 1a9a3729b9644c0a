#include "launcher/Pictures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The buttons take a glyph's top-left pixel as the transparent colour and the picture control
// its bottom-left one: both must be the key, at every size, with blue drawn on top.
TEST(Pictures, EachPictureHasTheKeyColourAtItsCornersAndBlueInside)
{
    struct Case {
        const char* Name;
        std::function<void(TBitmap&, int)> Draw;
        int DesignSize;
    } cases[] = {
        {"user picture", [](TBitmap& b, int s) { DrawUserPicture(b, s); }, 64},
        {"arrow glyph", [](TBitmap& b, int s) { DrawArrowGlyph(b, s); }, 16},
        {"dots glyph", [](TBitmap& b, int s) { DrawDotsGlyph(b, s); }, 16},
    };
    for (const Case& c : cases) {
        for (int size : {c.DesignSize, c.DesignSize * 3 / 2}) {
            SCOPED_TRACE(testing::Message() << c.Name << " at " << size);
            TBitmap b;
            c.Draw(b, size);
            ASSERT_EQ(b.Width(), size);
            ASSERT_EQ(b.Height(), size);
            EXPECT_EQ(b.PixelColor(0, 0), PictureKeyColor);
            EXPECT_EQ(b.PixelColor(0, size - 1), PictureKeyColor);
            int blue = 0, other = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    TColor p = b.PixelColor(x, y);
                    if (p == PictureKeyColor) continue;
                    if (((p >> 16) & 0xFF) > (p & 0xFF) + 60) ++blue;
                    else ++other;
                }
            EXPECT_GT(blue, size);  // more than a line of blue
            EXPECT_EQ(other, 0);    // nothing but the key and blues
        }
    }
}

}  // namespace
