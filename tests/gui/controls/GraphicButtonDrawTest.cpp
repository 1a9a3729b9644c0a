// The graphic button's looks, drawn into bitmaps: frames, bevels, the gradient face, glyphs
// and their transparency, background pictures, layouts and captions.
#include "ButtonPixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace buttontest;

namespace {

// Green is the usual face colour in these tests, so a pixel that reads Green means nothing was
// painted over the face there. Magenta is the key colour of the glyphs and the prefill of the
// system-drawn reference faces.
constexpr TColor Magenta = clFuchsia, Green = clLime;

// X and Y count from the bitmap's top-left pixel at (0, 0), so on a 20 x 12 image the bottom-right
// pixel is (19, 11).
struct PixelExpectation {
    int X, Y;
    TColor Color;
};

// Mismatches are reported with EXPECT, so one wrong pixel does not hide the others in the list.
// The text in what leads each message and tells which case of a table failed.
void ExpectPixels(const TBitmap& image, const std::vector<PixelExpectation>& pixels, const char* what)
{
    for (const PixelExpectation& p : pixels)
        EXPECT_EQ(image.PixelColor(p.X, p.Y), p.Color) << what << " at (" << p.X << ", " << p.Y << ")";
}

// ---- DrawBevel ----

TEST(DrawBevel, LeftAndTopTakeTheFirstColourRightAndBottomTheSecond)
{
    // The bitmap is never filled, and the last four points are expected to be black, so the test
    // relies on a new bitmap starting out black.
    TBitmap image(16, 12);
    // The right and bottom of this rectangle are drawn on, unlike the usual GDI rectangle, which
    // excludes them. With right 12 and bottom 9 the lines lie at x = 12 and y = 9, and (13, 9) and
    // (2, 10) stay black. The corner at the top right takes the second colour and the one at the
    // bottom left the first.
    DrawBevel(image.Canvas(), RECT{2, 2, 12, 9}, clRed, clBlue);
    ExpectPixels(image,
                 {{2, 2, clRed}, {12, 2, clBlue}, {12, 9, clBlue}, {2, 9, clRed},  // corners
                  {7, 2, clRed}, {2, 5, clRed}, {12, 5, clBlue}, {7, 9, clBlue},   // edges
                  {7, 5, clBlack}, {1, 2, clBlack}, {13, 9, clBlack}, {2, 10, clBlack}},
                 "bevel");
}

// The border of an 11 x 8 area (x 2 to 12, y 2 to 9) has 2 * 11 + 2 * 6 = 34 pixels. The corners
// are where two lines could overlap, so they are the likely failures if the line ends are changed.
TEST(DrawBevel, DrawsEveryBorderPixelExactlyOnce)
{
    // With R2_NOT a pixel drawn twice would turn back to black.
    TBitmap image(16, 12);
    // R2_NOT inverts what is already on the canvas and ignores the pen colour, so the red and blue
    // passed below have no effect: one pass turns black into white. The mode must be set before
    // the bevel is drawn.
    SetROP2(image.Canvas().Handle(), R2_NOT);
    const RECT r{2, 2, 12, 9};
    DrawBevel(image.Canvas(), r, clRed, clBlue);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            // Both comparisons with right and bottom are inclusive, matching the rectangle
            // convention of DrawBevel. Pixels inside and outside the border must stay black, so a
            // stray line end also fails here.
            bool onBorder = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom &&
                            (x == r.left || x == r.right || y == r.top || y == r.bottom);
            EXPECT_EQ(image.PixelColor(x, y), onBorder ? clWhite : clBlack) << "(" << x << ", " << y << ")";
        }
}

// ---- FillGradient ----

struct GradientCase {
    const char* Name;
    // Right and bottom are exclusive here: {0, 0, 3, 2} filled vertically in bands of one gives
    // two bands, rows 0 and 1.
    RECT Rect;
    // Thickness of a band in pixels, measured along Direction. The number of bands is the extent
    // divided by this, rounded up: 5 pixels in bands of 2 give 3.
    int BandSize;
    TGradientDirection Direction;
    // Start is the colour of band 0. Band k is Start + k * (End - Start) / bands per channel, so
    // End itself is not reached: from 0 to 30 in three bands gives 0, 10 and 20.
    TColor Start, End;
    std::vector<PixelExpectation> Pixels;
};

TEST(FillGradient, BandsRoundHalvesToEvenAndCoverTheExtentRoundedUp)
{
    const std::vector<GradientCase> cases = {
        // Step 2.5 / 0.5 / 0.5: the second band is 2.5, 0.5 and 3.5, which round to even.
        {"halves to even", {0, 0, 3, 2}, 1, gdVertical, RGB(0, 0, 3), RGB(5, 1, 4),
         {{1, 0, RGB(0, 0, 3)}, {1, 1, RGB(2, 0, 4)}}},
        {"horizontal bands of two", {0, 0, 6, 2}, 2, gdHorizontal, RGB(0, 0, 0), RGB(30, 60, 90),
         {{0, 1, RGB(0, 0, 0)}, {1, 0, RGB(0, 0, 0)}, {2, 1, RGB(10, 20, 30)}, {3, 0, RGB(10, 20, 30)},
          {4, 1, RGB(20, 40, 60)}, {5, 0, RGB(20, 40, 60)}}},
        // Five pixels in bands of two make three bands, so the step is a third of the range.
        {"partial last band", {0, 0, 5, 1}, 2, gdHorizontal, RGB(0, 0, 0), RGB(30, 0, 0),
         {{1, 0, RGB(0, 0, 0)}, {2, 0, RGB(10, 0, 0)}, {4, 0, RGB(20, 0, 0)}}},
    };
    for (const GradientCase& c : cases) {
        // The bitmap is larger than the rectangles in the table, so a partial last band has room
        // to spill over. The listed points all lie inside the rectangle, so such a spill would not
        // be noticed here.
        TBitmap image(8, 4);
        FillGradient(image.Canvas(), c.Rect, c.Start, c.End, c.BandSize, c.Direction);
        ExpectPixels(image, c.Pixels, c.Name);
    }
}

// ---- Frames ----

TEST(GraphicButtonFrame, RectangleUsesFrameColourNormallyAndSelectFrameColourWhenSelected)
{
    PaintedButton p(30, 20);
    TGraphicButton& b = *p.Button;
    b.SetFrameStyle(fsRectangle);
    b.SetFrameColor(clGray);
    b.SetSelectFrameColor(clSilver);
    // Both face colours repeat one byte in all three channels, so the order of red and blue does
    // not matter, and they differ from the two frame colours. A frame pixel painted in the face
    // colour therefore cannot pass.
    b.SetColor(0x555555);
    b.SetSelectColor(0x333333);
    struct Case {
        bool Selected;
        TColor Frame, Face;
    };
    // The same button is drawn in both looks one after the other, so the second pass also shows
    // that nothing of the normal look remains in the checked pixels.
    for (const Case& c : {Case{false, clGray, 0x555555}, Case{true, clSilver, 0x333333}}) {
        const TBitmap& image = p.Draw(c.Selected);
        // The last column is 29 and the last row 19. Corners are covered by this loop and by the
        // one over the rows, so a line that stops one pixel short is found.
        for (int x = 0; x < 30; ++x) {
            EXPECT_EQ(image.PixelColor(x, 0), c.Frame) << "top " << x << " selected " << c.Selected;
            EXPECT_EQ(image.PixelColor(x, 19), c.Frame) << "bottom " << x << " selected " << c.Selected;
        }
        for (int y = 0; y < 20; ++y) {
            EXPECT_EQ(image.PixelColor(0, y), c.Frame) << "left " << y << " selected " << c.Selected;
            EXPECT_EQ(image.PixelColor(29, y), c.Frame) << "right " << y << " selected " << c.Selected;
        }
        // (1, 1) and (28, 18) are the innermost neighbours of two opposite corners. Finding the
        // face colour there proves that the frame is one pixel thick.
        EXPECT_EQ(image.PixelColor(1, 1), c.Face);
        EXPECT_EQ(image.PixelColor(28, 18), c.Face);
    }
}

// Three behaviours are told apart. A single bevel swaps its colours when selected; a double bevel
// keeps its outer ring (shadow at the top left, light at the bottom right) and swaps only the
// inner one; the combo box style goes from the system's raised edge to a flat one-pixel ring in
// the shadow colour.
TEST(GraphicButtonFrame, BevelStylesSwapTheirColoursInTheSelectedLook)
{
    struct Case {
        TFrameStyle Style;
        bool Selected;
        std::vector<PixelExpectation> Pixels;
    };
    // The edge colours are asked from the system at run time, because the raised and sunken edges
    // follow the active colour scheme and fixed values would fail under another one.
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), darkShadow = GetSysColor(COLOR_3DDKSHADOW),
                   light = GetSysColor(COLOR_3DLIGHT), highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const std::vector<Case> cases = {
        {fsBevel, false, {{0, 0, clRed}, {19, 0, clBlue}, {19, 11, clBlue}, {0, 11, clRed}}},
        {fsBevel, true, {{0, 0, clBlue}, {19, 0, clRed}, {19, 11, clRed}, {0, 11, clBlue}}},
        {fsDoubleBevel, false, {{0, 0, clBlue}, {19, 11, clRed}, {1, 1, clRed}, {18, 10, clBlue}, {5, 5, Green}}},
        {fsDoubleBevel, true, {{0, 0, clBlue}, {19, 11, clRed}, {1, 1, clBlue}, {18, 10, clRed}, {5, 5, Green}}},
        {fsComboBox, true, {{0, 0, clBlue}, {19, 11, clBlue}, {1, 1, Green}}},
        // Normally the system's raised edge, two pixels deep, not the bevel colours.
        {fsComboBox, false, {{10, 0, light}, {10, 1, highlight}, {10, 11, darkShadow}, {10, 10, shadow},
                             {0, 6, light}, {19, 6, darkShadow}, {10, 5, Green}}},
        // The edges of the system: raised puts the darkest shadow outside at the bottom right,
        // sunken the button shadow outside at the top left.
        {fsUpDown, false, {{19, 11, darkShadow}, {5, 5, Green}}},
        {fsUpDown, true, {{0, 0, shadow}, {5, 5, Green}}},
    };
    for (const Case& c : cases) {
        // Each case gets a new button, so no setting carries over. At 20 x 12 the outer ring runs
        // through column 19 and row 11, the second ring through column 18 and row 10.
        PaintedButton p(20, 12);
        // Red stands for the light side and blue for the shadow side throughout the table, so {0,
        // 0, clRed} reads as a raised top-left corner.
        p.Button->SetBevelLight(clRed);
        p.Button->SetBevelShadow(clBlue);
        p.Button->SetColor(Green);
        // The face is Green in both looks, so the inner points such as (5, 5) can expect the same
        // colour whether or not the case is selected.
        p.Button->SetSelectColor(Green);
        p.Button->SetFrameStyle(c.Style);
        // The joined string is a temporary that lives until the end of this whole statement, so
        // the pointer from c_str() stays valid while ExpectPixels runs. Storing that pointer in a
        // variable first would leave it dangling.
        ExpectPixels(p.Draw(c.Selected), c.Pixels,
                     (std::string("style ") + std::to_string(c.Style) + (c.Selected ? " selected" : " normal")).c_str());
    }
}

// The expected picture is made by asking the system for the same control at the same size, so the
// test holds for whatever push button the system draws. Both references are finished before any
// button is painted.
TEST(GraphicButtonFrame, ButtonStyleIsTheSystemsPushButtonFacePushedWhenSelected)
{
    const int w = 30, h = 20;
    TBitmap normalFace, pushedFace;
    for (TBitmap* face : {&normalFace, &pushedFace}) {
        // The references start out magenta while the button's face is Green. A pixel the system
        // call left untouched would differ between the two, so equality also shows that the face
        // colour does not shine through.
        FillBitmap(*face, w, h, Magenta);
        // DFCS_ADJUSTRECT makes DrawFrameControl shrink this rectangle to the inner area, so it is
        // declared inside the loop. Shared between the passes, it would draw the pushed face too
        // small.
        RECT r{0, 0, w, h};
        DrawFrameControl(face->Canvas().Handle(), &r, DFC_BUTTON,
                         DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (face == &pushedFace ? DFCS_PUSHED : 0));
    }
    // If the system drew the normal and the pushed face alike, the comparison below would pass
    // even for a button that ignores its selected look. Counting the differing pixels first rules
    // that out.
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) differing += normalFace.PixelColor(x, y) != pushedFace.PixelColor(x, y);
    ASSERT_GT(differing, 0) << "the system draws both looks alike";
    for (bool selected : {false, true}) {
        PaintedButton p(w, h);
        p.Button->SetFrameStyle(fsButton);
        p.Button->SetColor(Green);
        p.Button->SetSelectColor(Green);
        const TBitmap& image = p.Draw(selected);
        const TBitmap& expected = selected ? pushedFace : normalFace;
        // ASSERT stops at the first wrong pixel, since a wrong face would otherwise report up to
        // 600 of them.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(image.PixelColor(x, y), expected.PixelColor(x, y))
                    << x << ", " << y << (selected ? " selected" : " normal");
    }
}

TEST(GraphicButtonFrame, XPButtonCornersOutlineAndInnerEdges)
{
    PaintedButton p(20, 12);
    TGraphicButton& b = *p.Button;
    b.SetFrameStyle(fsXPButton);
    b.SetColor(Green);
    // The two colours are read from the button, so the table follows its defaults. Light fills the
    // inside; shade is the dark inner edge.
    const TColor light = b.ButtonLight(), shade = b.ButtonShadow();
    struct Case {
        int X, Y;
        TColor Normal, Selected;
    };
    // Going inwards: the corner pixel shows the face Color, its three neighbours are gray to
    // soften the rounding, and the straight outline is black. One pixel further in, white runs
    // along the top and left and shade along the bottom and right, and these two swap when
    // selected. The test sets only Color, yet the corners are Green in both looks, and the inside
    // is ButtonLight rather than Color.
    const std::vector<Case> cases = {
        {0, 0, Green, Green},      {19, 0, Green, Green},     {19, 11, Green, Green},    {0, 11, Green, Green},
        {1, 0, clGray, clGray},    {1, 1, clGray, clGray},    {0, 1, clGray, clGray},    {18, 0, clGray, clGray},
        {19, 1, clGray, clGray},   {18, 10, clGray, clGray},  {1, 10, clGray, clGray},   {0, 10, clGray, clGray},
        {5, 0, clBlack, clBlack},  {19, 5, clBlack, clBlack}, {5, 11, clBlack, clBlack}, {0, 5, clBlack, clBlack},
        {5, 1, clWhite, shade},    {1, 5, clWhite, shade},    {18, 5, shade, clWhite},   {5, 10, shade, clWhite},
        {5, 5, light, light},      {17, 9, light, light},
    };
    for (bool selected : {false, true}) {
        const TBitmap& image = p.Draw(selected);
        for (const Case& c : cases)
            EXPECT_EQ(image.PixelColor(c.X, c.Y), selected ? c.Selected : c.Normal)
                << "(" << c.X << ", " << c.Y << ") selected " << selected;
    }
}

TEST(GraphicButtonFrame, XPGradientOn41PixelsHasOneBandPerFaceRow)
{
    // The outline and the inner edge take two pixels on each side, so of 41 rows the face keeps 41
    // - 4 = 37, rows 2 to 38. With one band per row, the divisor in the expected colour is 37.
    PaintedButton p(60, 41);
    p.Button->SetFrameStyle(fsXPButton);
    p.Button->SetButtonGradient(true);
    const TBitmap& image = p.Draw();
    const COLORREF from = p.Button->ButtonLight(), to = p.Button->ButtonShadow();
    // Gives the expected colour of band k, channel by channel, with halves rounded to even as
    // FillGradient does. For k = 1, green goes from 255 towards 223 and is 254.14, so 254; blue
    // goes from 170 towards 85 and is 167.70, so 168.
    auto band = [&](int k) {
        TColor c = 0;
        // A COLORREF keeps red in the lowest byte, then green, then blue. The channels are split
        // before interpolating because a step on the whole number would carry from one colour into
        // the next.
        for (int shift : {0, 8, 16}) {
            double a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
            c |= static_cast<TColor>(std::nearbyint(a + k * (b - a) / 37.0)) << shift;
        }
        return c;
    };
    // Columns 2 and 57 are the first and last of the face on a button 60 wide, so the check also
    // shows that the bands run the full width up to the inner edges.
    for (int y = 2; y <= 38; ++y)
        for (int x : {2, 30, 57}) EXPECT_EQ(image.PixelColor(x, y), band(y - 2)) << "(" << x << ", " << y << ")";
    EXPECT_EQ(image.PixelColor(30, 2), 0xAAFFFFu);  // exactly the start colour
    EXPECT_EQ(image.PixelColor(30, 38), RGB(255, 224, 87));  // 223.86 and 87.30: short of the end colour
    EXPECT_EQ(image.PixelColor(30, 39), p.Button->ButtonShadow());  // the inner dark edge
}

// ---- Glyphs ----

// A 32 x 16 strip: red left image, blue right image. The key is the strip's top-left pixel
// (magenta), which also appears at the second pixel of each image; the right image's own
// top-left pixel is yellow and must stay visible.
void MakeStrip(TBitmap& strip)
{
    FillBitmap(strip, 32, 16, clRed);
    strip.Canvas().Brush().SetColor(clBlue);
    strip.Canvas().FillRect(RECT{16, 0, 32, 16});
    // The single pixels come after both fills, which would otherwise paint over them. Columns 0 to
    // 15 form the left image and 16 to 31 the right one.
    strip.Canvas().SetPixel(0, 0, Magenta);
    strip.Canvas().SetPixel(1, 0, Magenta);
    strip.Canvas().SetPixel(16, 0, clYellow);
    strip.Canvas().SetPixel(17, 0, Magenta);
}

TEST(GraphicButtonGlyph, StripShowsFirstImageWhenEnabledAndSecondWhenDisabled)
{
    struct Case {
        int NumGlyph;
        bool Enabled;
        // The cell is centred: one of two images is 16 wide and starts at (40 - 16) / 2 = 12,
        // while the whole strip is 32 wide and starts at (40 - 32) / 2 = 4.
        int Left, Width;  // where the drawn cell lands on a 40-wide button (top 12)
        std::vector<PixelExpectation> Pixels;
    };
    // A button column minus the cell's left gives the column in the image. In the disabled look
    // with two images, x = 12 shows strip column 16 (yellow, kept) and x = 13 shows column 17
    // (magenta, see-through). With one image, x = 20 and x = 21 show those same two columns.
    const std::vector<Case> cases = {
        {2, true, 12, 16, {{12, 12, Green}, {13, 12, Green}, {14, 12, clRed}, {20, 20, clRed}}},
        {2, false, 12, 16, {{12, 12, clYellow}, {13, 12, Green}, {14, 12, clBlue}, {20, 20, clBlue}}},
        // One image: the whole strip in both states.
        {1, true, 4, 32, {{4, 12, Green}, {5, 12, Green}, {12, 20, clRed}, {20, 12, clYellow}, {21, 12, Green}, {28, 20, clBlue}}},
        {1, false, 4, 32, {{4, 12, Green}, {5, 12, Green}, {12, 20, clRed}, {20, 12, clYellow}, {21, 12, Green}, {28, 20, clBlue}}},
    };
    for (const Case& c : cases) {
        PaintedButton p(40, 40);
        TGraphicButton& b = *p.Button;
        b.SetFrame(false);
        b.SetColor(Green);
        // The strip is painted straight into the button's own bitmap through the reference that
        // Glyph() returns, with no separate picture assigned.
        MakeStrip(b.Glyph());
        b.SetNumGlyph(c.NumGlyph);
        b.SetEnabled(c.Enabled);
        const TBitmap& image = p.Draw();
        SCOPED_TRACE(testing::Message() << "NumGlyph " << c.NumGlyph << " enabled " << c.Enabled);
        // The box spans every pixel that is not the face colour, with inclusive edges, so a
        // 16-wide cell at 12 ends at 27. The see-through pixels in its top row do not shrink it,
        // because the row below is fully coloured.
        Box drawn = FindPixels(image, [](TColor col) { return col != Green; });
        EXPECT_EQ(drawn.Left, c.Left);
        EXPECT_EQ(drawn.Right, c.Left + c.Width - 1);
        EXPECT_EQ(drawn.Top, 12);
        EXPECT_EQ(drawn.Bottom, 27);
        ExpectPixels(image, c.Pixels, "strip");
    }
}

TEST(GraphicButtonGlyph, NumGlyphAcceptsOnlyOneAndTwo)
{
    PaintedButton p;
    TGraphicButton& b = *p.Button;
    struct Step {
        int Value, Expected;
    };
    // The steps share one button and build on each other: a refused value keeps the previous one,
    // so 0 and 3 are tried once while the value is 1 and again while it is 2. 257 would turn into
    // an acceptable 1 if it were cut to a byte before the check, so it must leave the 2 in place.
    for (const Step& s : {Step{0, 1}, Step{3, 1}, Step{2, 2}, Step{0, 2}, Step{3, 2}, Step{256 + 1, 2}, Step{1, 1}}) {
        b.SetNumGlyph(s.Value);
        EXPECT_EQ(b.NumGlyph(), s.Expected) << "after " << s.Value;
    }
}

TEST(GraphicButtonGlyph, TopLeftColourIsTransparentWhereverItOccurs)
{
    // 16 x 16 magenta glyph with a blue square inside, and one magenta pixel inside the square;
    // the selected glyph is keyed by its own top-left colour (yellow).
    TBitmap glyph, selGlyph;
    FillBitmap(glyph, 16, 16, Magenta);
    glyph.Canvas().Brush().SetColor(clBlue);
    glyph.Canvas().FillRect(RECT{4, 4, 12, 12});
    glyph.Canvas().SetPixel(8, 8, Magenta);
    FillBitmap(selGlyph, 16, 16, clYellow);
    selGlyph.Canvas().Brush().SetColor(clRed);
    selGlyph.Canvas().FillRect(RECT{4, 4, 12, 12});
    selGlyph.Canvas().SetPixel(8, 8, clYellow);

    struct Case {
        bool Transparent, WithSelGlyph, Selected;
        TColor Outside, Inside, Hole;  // at glyph (1, 1), (5, 5) and (8, 8)
    };
    // With Transparent off the key colour is drawn like any other. The yellow results in the last
    // row show that the selected glyph is then drawn whole as well, and the Green ones in the
    // fourth that its key is its own yellow, not the magenta of the normal glyph.
    const std::vector<Case> cases = {
        {true, false, false, Green, clBlue, Green},
        {false, false, false, Magenta, clBlue, Magenta},
        {true, false, true, Green, clBlue, Green},  // no selected glyph: the glyph in both looks
        {true, true, true, Green, clRed, Green},
        {true, true, false, Green, clBlue, Green},
        {false, true, true, clYellow, clRed, clYellow},
    };
    for (const Case& c : cases) {
        PaintedButton p(40, 40);  // glyph at (12, 12)
        TGraphicButton& b = *p.Button;
        b.SetFrame(false);
        // The press offset would move the selected glyph by one pixel and the hole from (20, 20)
        // to (21, 21). Switching it off lets both looks be checked at the same points.
        b.SetUpDownStyle(false);
        b.SetColor(Green);
        b.SetSelectColor(Green);
        b.SetTransparent(c.Transparent);
        b.SetGlyph(glyph);
        if (c.WithSelGlyph) b.SetSelGlyph(selGlyph);
        const TBitmap& image = p.Draw(c.Selected);
        SCOPED_TRACE(testing::Message() << "transparent " << c.Transparent << " selGlyph " << c.WithSelGlyph
                                        << " selected " << c.Selected);
        // The glyph starts at (40 - 16) / 2 = 12, so (13, 13), (17, 17) and (20, 20) are its
        // pixels (1, 1), (5, 5) and (8, 8).
        EXPECT_EQ(image.PixelColor(13, 13), c.Outside);
        EXPECT_EQ(image.PixelColor(17, 17), c.Inside);
        EXPECT_EQ(image.PixelColor(20, 20), c.Hole);
        // The button's own picture is untouched by the masking.
        EXPECT_EQ(b.Glyph().PixelColor(0, 0), Magenta);
        EXPECT_EQ(b.Glyph().PixelColor(5, 5), clBlue);
        EXPECT_EQ(b.Glyph().PixelColor(8, 8), Magenta);
    }
}

TEST(GraphicButtonGlyph, SelectedLookMovesGlyphAndCaptionByThePressOffset)
{
    struct Case {
        bool UpDownStyle, WithGlyph;
        int Shift;
    };
    // Captions without a glyph move with the press too (a choice of this control).
    const std::vector<Case> cases = {{true, true, 1}, {false, true, 0}, {true, false, 1}, {false, false, 0}};
    for (const Case& c : cases) {
        PaintedButton p(80, 40);
        TGraphicButton& b = *p.Button;
        b.SetFrame(false);
        b.SetColor(clBlack);
        b.SetSelectColor(clBlack);
        // The glyph is a plain blue square whose top-left pixel would be the key colour. With
        // transparency on, all of it would vanish and there would be no box to measure.
        b.SetTransparent(false);
        b.Font().SetColor(clRed);
        b.SetCaption(L"Go");
        b.SetUpDownStyle(c.UpDownStyle);
        if (c.WithGlyph) FillBitmap(b.Glyph(), 8, 8, clBlue);
        // Text is whatever is neither background nor glyph, not just pure red, so the blended
        // shades at smoothed letter edges count as well and the box does not depend on the font
        // smoothing.
        auto text = [](TColor col) { return col != clBlack && col != clBlue; };
        TBitmap normal;
        // Draw returns a reference, so the normal look is copied into a bitmap of its own before
        // the second call draws the selected one.
        normal.Assign(p.Draw(false));
        const TBitmap& selected = p.Draw(true);
        SCOPED_TRACE(testing::Message() << "UpDownStyle " << c.UpDownStyle << " glyph " << c.WithGlyph);
        Box textNormal = FindPixels(normal, text), textSelected = FindPixels(selected, text);
        ASSERT_FALSE(textNormal.Empty());
        EXPECT_EQ(textSelected.Left - textNormal.Left, c.Shift);
        EXPECT_EQ(textSelected.Top - textNormal.Top, c.Shift);
        if (c.WithGlyph) {
            Box glyphNormal = FindColor(normal, clBlue), glyphSelected = FindColor(selected, clBlue);
            EXPECT_EQ(glyphSelected.Left - glyphNormal.Left, c.Shift);
            EXPECT_EQ(glyphSelected.Top - glyphNormal.Top, c.Shift);
        }
    }
}

// ---- Background pictures ----

TEST(GraphicButtonBack, PictureIsCentredOnlyWithoutFrameAndSelectedHasNoFallback)
{
    TBitmap back, selBack;
    // A 10 x 10 picture centred on a 40 x 40 button covers (40 - 10) / 2 = 15 to 24. The check
    // takes its two opposite corners and the pixels just outside them.
    FillBitmap(back, 10, 10, clRed);
    FillBitmap(selBack, 10, 10, clBlue);
    struct Case {
        bool Frame, Selected, WithSelBack;
        TColor Picture;  // what covers (15, 15) to (24, 24)
    };
    // The third row is the missing fallback: a selected button without a selected picture shows
    // its plain face, even though a normal picture is set. In the last row the frame is on, and
    // the centre stays Green.
    const std::vector<Case> cases = {
        {false, false, true, clRed},
        {false, true, true, clBlue},
        {false, true, false, Green},
        {true, false, true, Green},
    };
    for (const Case& c : cases) {
        PaintedButton p(40, 40);
        TGraphicButton& b = *p.Button;
        b.SetFrame(c.Frame);
        // The rectangle frame is one pixel wide at the very edge, so in the framed case it cannot
        // touch the points checked between 14 and 25.
        b.SetFrameStyle(fsRectangle);
        b.SetColor(Green);
        b.SetSelectColor(Green);
        b.SetBack(back);
        if (c.WithSelBack) b.SetSelBack(selBack);
        const TBitmap& image = p.Draw(c.Selected);
        SCOPED_TRACE(testing::Message() << "frame " << c.Frame << " selected " << c.Selected << " selBack "
                                        << c.WithSelBack);
        ExpectPixels(image, {{15, 15, c.Picture}, {24, 24, c.Picture}, {14, 14, Green}, {25, 25, Green}}, "back");
    }
}

// ---- Layouts ----

TEST(GraphicButtonLayout, GlyphSitsOnItsSideOfTheCaption)
{
    struct Case {
        TLayout Layout;
        // Each layout brings its own check on the two measured boxes, since the relation that
        // matters differs from side to side. The box edges are inclusive.
        std::function<void(const Box& glyph, const Box& text)> Check;
    };
    // 100 x 60 button, 16 x 16 glyph: centred, the glyph's left is 42 and its top 22.
    const std::vector<Case> cases = {
        {ltGlyphLeft,
         [](const Box& g, const Box& t) {
             EXPECT_EQ(g.Top, 22);
             EXPECT_GE(t.Left - g.Right, 3);
             // Column 99 is the last one, so g.Left is the margin on the left and 99 - t.Right the
             // one on the right. They may differ by 3 because the box holds the inked pixels, and
             // the text cell around them is slightly wider.
             EXPECT_NEAR(g.Left, 99 - t.Right, 3);  // the pair is centred
         }},
        {ltGlyphTop,
         [](const Box& g, const Box& t) {
             EXPECT_EQ(g.Left, 42);
             EXPECT_GE(t.Top - g.Bottom, 3);
         }},
        {ltGlyphRight,
         [](const Box& g, const Box& t) {
             EXPECT_EQ(g.Top, 22);
             EXPECT_GE(g.Left - t.Right, 3);
             EXPECT_NEAR(t.Left, 99 - g.Right, 3);
         }},
        {ltGlyphBottom,
         [](const Box& g, const Box& t) {
             EXPECT_EQ(g.Left, 42);
             EXPECT_GE(g.Top - t.Bottom, 3);
         }},
        {ltGlyphCenter,
         [](const Box& g, const Box& t) {
             EXPECT_EQ(g.Left, 42);
             EXPECT_EQ(g.Top, 22);
             // For a centred span on 100 columns the first and last column add up to 99, as the
             // glyph's 42 + 57 do; on 60 rows the sum is 59. Using sums avoids halving odd
             // numbers.
             EXPECT_NEAR(t.Left + t.Right, 99, 3);
             EXPECT_NEAR(t.Top + t.Bottom, 59, 3);
         }},
    };
    for (const Case& c : cases) {
        PaintedButton p(100, 60);
        TGraphicButton& b = *p.Button;
        b.SetFrame(false);
        b.SetColor(clBlack);
        b.SetTransparent(false);
        b.Font().SetColor(clRed);
        b.SetCaption(L"Go");
        FillBitmap(b.Glyph(), 16, 16, clBlue);
        b.SetLayout(c.Layout);
        const TBitmap& image = p.Draw();
        SCOPED_TRACE(testing::Message() << "layout " << c.Layout);
        Box glyph = FindColor(image, clBlue);
        Box text = FindPixels(image, [](TColor col) { return col != clBlack && col != clBlue; });
        ASSERT_FALSE(text.Empty());
        // Inclusive edges make a 16-wide glyph measure 15. This also holds for the centre layout,
        // where the caption is drawn over the glyph and must leave its outermost columns visible.
        ASSERT_EQ(glyph.Right - glyph.Left, 15);
        c.Check(glyph, text);
    }
}

// ---- Captions ----

TEST(CaptionTags, ParsesPositionTags)
{
    struct Case {
        const wchar_t* Caption;
        const wchar_t* Text;
        bool HasX, HasY;
        int X, Y;
    };
    // A doubled "<" stays in the text as both characters and opens no tag. In "<<<x=4>" the first
    // two are taken as such a pair and the third opens the tag, which leaves "<<" and X = 4.
    const std::vector<Case> cases = {
        {L"a<<b", L"a<<b", false, false, 0, 0},
        {L"<y=5>Go", L"Go", false, true, 0, 5},
        {L"<Y=5>Go", L"Go", false, true, 0, 5},
        {L"<Z=1>Go", L"Go", false, false, 0, 0},
        {L"Start<X=10>", L"Start", true, false, 10, 0},
        {L"<x=1>a<y=-2>b", L"ab", true, true, 1, -2},
        {L"<x= 1 2a >Go", L"Go", true, false, 12, 0},  // value cleaned to digits
        {L"<x=>Go", L"Go", true, false, 0, 0},
        {L"<plain>Go", L"Go", false, false, 0, 0},      // no "=": removed, sets nothing
        {L"<x =3>Go", L"Go", false, false, 0, 0},       // the name is not trimmed
        {L"Go<y=7", L"Go", false, true, 0, 7},          // an unclosed tag runs to the end
        {L"<<<x=4>", L"<<", true, false, 4, 0},
        {L"a<>b", L"ab", false, false, 0, 0},
        {L"<x=1><x=9>Go", L"Go", true, false, 9, 0},    // the last tag wins
        {L"<x=99999999999>Go", L"Go", false, false, 0, 0},      // beyond the integers: sets nothing
        {L"<y=3><y=-2147483649>Go", L"Go", false, true, 0, 3},  // and leaves an earlier tag
    };
    for (const Case& c : cases) {
        TCaptionTags tags = ParseCaptionTags(c.Caption);
        SCOPED_TRACE(testing::Message() << "caption " << testing::PrintToString(std::wstring(c.Caption)));
        EXPECT_EQ(tags.Text, c.Text);
        EXPECT_EQ(tags.HasX, c.HasX);
        EXPECT_EQ(tags.HasY, c.HasY);
        // The value is compared only when a tag is expected to set it, so the zeros in the other
        // rows state nothing about X or Y.
        if (c.HasX) {
            EXPECT_EQ(tags.X, c.X);
        }
        if (c.HasY) {
            EXPECT_EQ(tags.Y, c.Y);
        }
    }
}

// The first inked row and column of a text drawn at (0, 0) in the button's font.
POINT InkOrigin(TGraphicButton& button, const std::wstring& text)
{
    TBitmap probe;
    FillBitmap(probe, 100, 60, clBlack);
    // The probe takes over the button's font including its colour, so the caller must have set a
    // colour other than black; on the black probe, black text would leave no ink to find.
    probe.Canvas().Font().Assign(button.Font());
    probe.Canvas().Brush().SetStyle(bsClear);
    RECT r{0, 0, 100, 60};
    // Even at (0, 0) the ink starts a little to the right and below, because a letter has space
    // around it inside its cell. That offset is what the function returns, and it changes with the
    // font.
    probe.Canvas().DrawText(text, r, 0);
    Box ink = FindPixels(probe, [](TColor c) { return c != clBlack; });
    return POINT{ink.Left, ink.Top};
}

TEST(CaptionTags, TaggedCaptionLandsAtTheTaggedPosition)
{
    struct Case {
        const wchar_t* Caption;
        bool WithGlyph;
        int X, Y;  // -1: not tagged
    };
    const std::vector<Case> cases = {
        {L"<y=5>Go", true, -1, 5},
        {L"<y=5>Go", false, -1, 5},
        {L"<X=7>Go", true, 7, -1},
        {L"<X=7>Go", false, 7, -1},
    };
    for (const Case& c : cases) {
        PaintedButton p(100, 40);
        TGraphicButton& b = *p.Button;
        b.SetFrame(false);
        b.SetColor(clBlack);
        b.SetTransparent(false);
        b.Font().SetColor(clWhite);
        b.SetCaption(c.Caption);
        if (c.WithGlyph) FillBitmap(b.Glyph(), 8, 8, clBlue);
        // "Go" is the caption without its tag. A tag gives the place of the text cell, while the
        // search finds ink, so the offset is added: if the ink starts 3 rows down, y=5 puts the
        // first inked row at 8.
        const POINT origin = InkOrigin(b, L"Go");
        Box text = FindPixels(p.Draw(), [](TColor col) { return col != clBlack && col != clBlue; });
        SCOPED_TRACE(testing::Message() << "caption " << testing::PrintToString(std::wstring(c.Caption))
                                        << " glyph " << c.WithGlyph);
        ASSERT_FALSE(text.Empty());
        if (c.Y >= 0) {
            EXPECT_EQ(text.Top, c.Y + origin.y);
        }
        if (c.X >= 0) {
            EXPECT_EQ(text.Left, c.X + origin.x);
        }
    }
}

TEST(CaptionTags, UnknownOrOutOfRangeTagLeavesTheCaptionAtItsLayoutPosition)
{
    // The three captions are a tag with an unknown name, a value above the largest 32-bit integer
    // and one just below the smallest, -2147483648.
    for (const wchar_t* caption : {L"<Z=1>Go", L"<x=99999999999>Go", L"<Y=-2147483649>Go"}) {
        SCOPED_TRACE(testing::Message() << "caption " << testing::PrintToString(std::wstring(caption)));
        PaintedButton tagged(100, 40), plain(100, 40);
        for (PaintedButton* p : {&tagged, &plain}) {
            p->Button->SetFrame(false);
            p->Button->SetColor(clBlack);
            p->Button->Font().SetColor(clWhite);
        }
        tagged.Button->SetCaption(caption);
        plain.Button->SetCaption(L"Go");
        const TBitmap& a = tagged.Draw();
        const TBitmap& b = plain.Draw();
        // Two empty pictures would also be equal, so the plain button must show some ink before
        // the pixels are compared.
        ASSERT_FALSE(FindPixels(b, [](TColor c) { return c != clBlack; }).Empty());
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 100; ++x) ASSERT_EQ(a.PixelColor(x, y), b.PixelColor(x, y)) << x << ", " << y;
    }
}

TEST(GraphicButtonCaption, DisabledCaptionIsEngravedWithFrameAndPlainGrayWithout)
{
    struct Case {
        bool WithGlyph, Enabled, Frame;
        bool Engraved;  // white under gray, one pixel down and right
        bool Gray, White, FontColour;
    };
    // Captions without a glyph are engraved too (a choice of this control).
    const std::vector<Case> cases = {
        {true, false, true, true, true, true, false},
        {true, false, false, false, true, false, false},
        {true, true, true, false, false, false, true},
        {false, false, true, true, true, true, false},
        {false, false, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        PaintedButton p(80, 60);
        TGraphicButton& b = *p.Button;
        b.SetFrame(c.Frame);
        b.SetFrameStyle(fsRectangle);
        // Navy keeps the frame out of the three colours that are counted below. A black, gray or
        // white frame could be mistaken for background or caption.
        b.SetFrameColor(clNavy);
        b.SetColor(clBlack);
        b.SetTransparent(false);
        // A negative height asks for the character height in pixels without the extra line
        // spacing. Large and bold gives the stem a solid core, so the exact text colours appear
        // even where smoothing blends its edges.
        b.Font().SetHeight(-40);
        b.Font().SetStyle(fsBold);
        b.Font().SetColor(clRed);
        b.SetCaption(L"l");
        if (c.WithGlyph) FillBitmap(b.Glyph(), 8, 8, clBlue);
        b.SetEnabled(c.Enabled);
        const TBitmap& image = p.Draw();
        SCOPED_TRACE(testing::Message() << "glyph " << c.WithGlyph << " enabled " << c.Enabled << " frame "
                                        << c.Frame);
        // These searches match exact colours, unlike the other caption tests, because here the
        // question is which colours were used and not where the text lies.
        Box gray = FindColor(image, clGray), white = FindColor(image, clWhite), font = FindColor(image, clRed);
        EXPECT_EQ(!gray.Empty(), c.Gray);
        EXPECT_EQ(!white.Empty(), c.White);
        EXPECT_EQ(!font.Empty(), c.FontColour);
        if (!c.Engraved) continue;
        // The white copy shows one pixel right of and below the gray one, which covers the rest.
        EXPECT_EQ(white.Left, gray.Left + 1);
        EXPECT_EQ(white.Right, gray.Right + 1);
        EXPECT_EQ(white.Bottom, gray.Bottom + 1);
        int grayCount = 0, whiteCount = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                grayCount += image.PixelColor(x, y) == clGray;
                whiteCount += image.PixelColor(x, y) == clWhite;
            }
        // Both copies have the same shape, so this tells which one is on top. For a stem 6 wide
        // and 30 high, the gray copy shows 180 pixels and the white one 6 + 30 - 1 = 35; drawn in
        // the other order, the counts would be reversed.
        EXPECT_GT(grayCount, 2 * whiteCount);
    }
}

}  // namespace
