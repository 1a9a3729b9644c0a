// Controls without a window of their own: drawn by the parent's paint, clipped to their bounds
// and at their place (on a form, and on a control that paints itself first), drawn anew where
// they were and where they are when they move or hide.
#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/ExtCtrls.h"
#include "win/Form.h"
#include "win/GraphicControl.h"

#include <gtest/gtest.h>

namespace {

constexpr TColor Ground = 0x00606060, Red = 0x000000FF, Blue = 0x00FF0000;

// Fills far more than its bounds: what shows of it is what the clipping leaves.
class Swatch : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    int Paints = 0;

protected:
    void Paint() override
    {
        ++Paints;
        Canvas().Brush().SetColor(Red);
        Canvas().FillRect(RECT{-100, -100, 200, 200});
    }
};

BOOL CALLBACK CountWindow(HWND, LPARAM count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

struct GraphicControlTest : ::testing::Test {
    TForm* Form = new TForm(nullptr);
    TBitmap Shot;
    GraphicControlTest()
    {
        Form->SetColor(Ground);
        Form->SetClientSize(200, 120);
        Form->FinishCreate();
        Form->Show();
        Application->ProcessMessages();
    }
    ~GraphicControlTest() override { TComponent::Free(Form); }
    TColor At(int x, int y)
    {
        orbtest::CaptureClient(Form->Handle(), Shot);
        return Shot.PixelColor(x, y);
    }
};

TEST_F(GraphicControlTest, DrawnByTheFormWithinItsBoundsAndAnewWhereItMovesOrHides)
{
    auto swatch = new Swatch(Form);
    swatch->SetParent(Form);
    swatch->SetBounds(10, 10, 20, 20);
    int windows = 0;
    EnumChildWindows(Form->Handle(), CountWindow, reinterpret_cast<LPARAM>(&windows));
    EXPECT_EQ(windows, 0) << "no window of its own";

    EXPECT_EQ(At(15, 15), Red);
    EXPECT_EQ(At(29, 29), Red);
    EXPECT_EQ(At(30, 30), Ground);  // clipped to its bounds
    EXPECT_EQ(At(5, 5), Ground);
    EXPECT_GT(swatch->Paints, 0);

    swatch->SetBounds(60, 10, 20, 20);
    EXPECT_EQ(At(15, 15), Ground);
    EXPECT_EQ(At(65, 15), Red);

    swatch->Hide();
    EXPECT_EQ(At(65, 15), Ground);
}

TEST_F(GraphicControlTest, DrawnOverAControlThatPaintsItselfAtItsPlaceInIt)
{
    auto box = new TPaintBox(Form);
    box->SetParent(Form);
    box->SetBounds(100, 20, 80, 80);
    box->OnPaint = [box](TObject*) {
        box->Canvas().Brush().SetColor(Blue);
        box->Canvas().FillRect(box->ClientRect());
    };
    auto swatch = new Swatch(Form);
    swatch->SetParent(box);
    swatch->SetBounds(10, 10, 20, 20);
    EXPECT_EQ(At(115, 35), Red);   // the box's client point (15, 15)
    EXPECT_EQ(At(135, 55), Blue);  // outside the swatch, the box's own paint
}

}  // namespace
