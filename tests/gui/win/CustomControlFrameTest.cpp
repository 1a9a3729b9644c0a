// A control that paints itself and has a frame (a border, an edge, a scroll bar) still gets the
// frame drawn around what it paints; one without a frame paints its whole window.
#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/Control.h"
#include "win/Form.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

constexpr TColor Ground = 0x00606060, Fill = 0x0000C000;

TColor Sys(int index) { return static_cast<TColor>(GetSysColor(index)); }

class Framed : public TCustomControl {
public:
    Framed(TComponent* owner, DWORD style, DWORD exStyle) : TCustomControl(owner), FStyle(style), FExStyle(exStyle) {}

protected:
    void CreateParams(TCreateParams& params) override
    {
        TCustomControl::CreateParams(params);
        params.Style |= FStyle;
        params.ExStyle |= FExStyle;
    }
    void Paint() override
    {
        Canvas().Brush().SetColor(Fill);
        Canvas().FillRect(ClientRect());
    }

private:
    DWORD FStyle, FExStyle;
};

TEST(CustomControlFrame, IsDrawnAroundWhatTheControlPaints)
{
    struct Case {
        const char* Name;
        DWORD Style, ExStyle;
        std::vector<TColor> Edge;  // the top edge's rows, outside in
    } cases[] = {
        {"none", 0, 0, {}},
        {"client edge", 0, WS_EX_CLIENTEDGE, {Sys(COLOR_3DSHADOW), Sys(COLOR_3DDKSHADOW)}},
        {"static edge", 0, WS_EX_STATICEDGE, {Sys(COLOR_3DSHADOW)}},
        {"scroll bar", WS_VSCROLL, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm* form = new TForm(nullptr);
        form->SetColor(Ground);
        form->SetClientSize(200, 120);
        auto control = new Framed(form, c.Style, c.ExStyle);
        control->SetParent(form);
        control->SetBounds(10, 10, 80, 60);
        form->FinishCreate();
        form->Show();
        orbtest::PumpFor(100);
        TBitmap shot;
        orbtest::CaptureClient(form->Handle(), shot);
        // The column through the middle of the control's window, from its top down to what it
        // paints: the frame's edge, or nothing where there is no frame.
        RECT client = control->ClientRect();
        POINT inside{client.right / 2, client.bottom / 2};
        MapWindowPoints(control->Handle(), form->Handle(), &inside, 1);
        EXPECT_EQ(shot.PixelColor(inside.x, inside.y), Fill);
        std::vector<TColor> top;
        for (int y = 10; y < inside.y - client.bottom / 2; ++y) top.push_back(shot.PixelColor(inside.x, y));
        EXPECT_EQ(top, c.Edge);
        EXPECT_EQ(shot.PixelColor(10, 10), c.Edge.empty() ? Fill : c.Edge[0]);
        if (c.Style & WS_VSCROLL) {
            // The scroll bar beside the painted part: its arrow and face differ.
            std::set<TColor> bar;
            POINT right{client.right, 0};
            MapWindowPoints(control->Handle(), form->Handle(), &right, 1);
            for (int x = right.x; x < 90; ++x)
                for (int y = 10; y < 70; ++y) bar.insert(shot.PixelColor(x, y));
            EXPECT_GE(bar.size(), 2u);
            EXPECT_EQ(bar.count(Fill), 0u);
        }
        TComponent::Free(form);
    }
}

}  // namespace
