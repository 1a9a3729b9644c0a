// Image lists that draw their pictures themselves: each picture blended by its own alpha over
// what lies below, as the system list draws it, through a store that grows as pictures come.
#include "win/Graphics.h"
#include "win/ImageList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Size = 16;
constexpr TColor Ground = 0x00505050;  // grey, 0x50 in each channel

std::vector<std::uint32_t> Picture(std::uint32_t argb) { return std::vector<std::uint32_t>(Size * Size, argb); }

// Channel c of a picture pixel (straight alpha) blended over the grey ground.
int Over(std::uint32_t argb, int shift)
{
    const int a = static_cast<int>(argb >> 24), c = static_cast<int>((argb >> shift) & 0xFF);
    return (c * a + 0x50 * (255 - a)) / 255;
}

TColor Expected(std::uint32_t argb) { return static_cast<TColor>(RGB(Over(argb, 16), Over(argb, 8), Over(argb, 0))); }

bool Near(TColor a, TColor b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2) return false;
    return true;
}

class ImageListTest : public ::testing::TestWithParam<bool> {
protected:
    ImageListTest() : list(nullptr)
    {
        list.SetDrawsItself(GetParam());
        list.SetHandle(ImageList_Create(Size, Size, ILC_COLOR32, 4, 4));
        shot.SetSize(Size * 4, Size);
        TCanvas& c = shot.Canvas();
        c.Brush().SetColor(Ground);
        RECT all{0, 0, Size * 4, Size};
        c.FillRect(all);
    }
    TImageList list;
    TBitmap shot;
};

// The same pictures whether the list draws them itself or the system list does: opaque, clear,
// half and a quarter covering, in colours whose channels tell a swapped order.
TEST_P(ImageListTest, PicturesBlendByTheirAlphaAndOnlyTheIndexedOneIsDrawn)
{
    const std::vector<std::uint32_t> colours{0xFF2040C0u, 0x00FFFFFFu, 0x80FF0000u, 0x4000FF80u};
    // Twenty pictures: more than the store first makes room for.
    for (int i = 0; i < 20; ++i) {
        const std::uint32_t argb = colours[static_cast<size_t>(i) % colours.size()];
        const auto pixels = Picture(argb);
        ASSERT_EQ(list.AddPicture(pixels.data()), i);
    }
    EXPECT_EQ(list.Count(), 20);
    list.Draw(shot.Canvas(), 0, 0, 0);
    list.Draw(shot.Canvas(), Size, 0, 18);      // the third colour, after the store grew
    list.Draw(shot.Canvas(), Size * 2, 0, 19);  // the fourth
    list.Draw(shot.Canvas(), Size * 3, 0, 20);  // no such picture: nothing
    list.Draw(shot.Canvas(), Size * 3, 0, -1);
    GdiFlush();
    const TColor want[] = {Expected(colours[0]), Expected(colours[2]), Expected(colours[3]), Ground};
    for (int slot = 0; slot < 4; ++slot)
        for (POINT p : {POINT{1, 1}, POINT{8, 8}, POINT{14, 14}}) {
            const TColor got = shot.PixelColor(slot * Size + p.x, p.y);
            EXPECT_TRUE(Near(got, want[slot])) << "slot " << slot << ": got " << std::hex << got << ", want "
                                                << want[slot];
        }
    // A clear picture (white in its colour channels) leaves what it is drawn over as it was. (The
    // system list takes a picture without any alpha for an opaque one.)
    if (!GetParam()) return;
    list.Draw(shot.Canvas(), 0, 0, 1);
    GdiFlush();
    EXPECT_TRUE(Near(shot.PixelColor(8, 8), want[0])) << std::hex << shot.PixelColor(8, 8);
}

INSTANTIATE_TEST_SUITE_P(DrawnBy, ImageListTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Itself" : "TheSystem"; });

}  // namespace
