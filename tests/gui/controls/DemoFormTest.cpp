// A small form that uses the size manager and graphic buttons together, as the launcher does:
// a button that keeps its distance to the right and bottom edges, a stretching one, and a
// toggle that stays where it is. After a resize the buttons are where the table says, look
// right there, and answer clicks at their new places.
#include "controls/GraphicButton.h"
#include "layout/SizeManager.h"
#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/Form.h"

#include <gtest/gtest.h>

using namespace orbtest;

namespace {

class DemoForm : public TForm {
public:
    DemoForm() : TForm(nullptr)
    {
        SetCaption(L"Demo");
        SetBorderStyle(bsSizeable);
        SetClientSize(300, 200);
        SetColor(0x555555);
        Corner = AddButton(L"CornerButton", 210, 150, 80, 40, L"&Weiter");
        Wide = AddButton(L"WideButton", 10, 10, 280, 30, L"Breit");
        Toggle = AddButton(L"ToggleButton", 10, 150, 80, 40, L"Umschalten");
        Toggle->SetAllowAllUp(true);
        Sizes = CreateNamed<TSizeManager>(this, L"SizeManager1");
        Sizes->SetDesignData({
            L"CornerButton\t0\t0\t1\t1\t210\t10\t150\t10",
            L"SizeManager1\t0\t0\t0\t0",
            L"ToggleButton\t0\t0\t0\t0\t10\t210\t150\t10",
            L"WideButton\t1\t0\t0\t0\t10\t10\t10\t160",
        });
        OnResize = [this](TObject*) { Sizes->ResizeForm(); };
        FinishCreate();
    }
    TGraphicButton* AddButton(const wchar_t* name, int l, int t, int w, int h, const wchar_t* caption)
    {
        auto* b = CreateNamed<TGraphicButton>(this, name);
        b->SetParent(this);
        b->SetBounds(l, t, w, h);
        b->SetCaption(caption);
        b->SetFrameStyle(fsRectangle);
        b->SetFrameColor(clGray);
        b->SetSelectFrameColor(clSilver);
        b->SetColor(0x555555);
        b->SetSelectColor(0x555555);
        return b;
    }
    TGraphicButton* Corner;
    TGraphicButton* Wide;
    TGraphicButton* Toggle;
    TSizeManager* Sizes;
};

// A pixel of the button's own window as it paints itself now.
TColor PixelOfControl(TForm*, TWinControl* control, int x, int y)
{
    TBitmap shot;
    CaptureWindow(control->Handle(), shot);
    return shot.PixelColor(x, y);
}

TEST(DemoForm, ResizedFormLaysOutItsButtonsAndTheyStillWork)
{
    DemoForm* form = new DemoForm();
    form->Show();
    form->SetClientSize(400, 260);
    Application->ProcessMessages();

    EXPECT_EQ(form->Corner->Left(), 400 - 80 - 10);
    EXPECT_EQ(form->Corner->Top(), 260 - 40 - 10);
    EXPECT_EQ(form->Wide->Width(), 400 - 10 - 10);
    EXPECT_EQ(form->Wide->Top(), 10);
    EXPECT_EQ(form->Toggle->Left(), 10);
    EXPECT_EQ(form->Toggle->Top(), 150);

    // The moved button draws its grey frame at its new place: top-left frame pixel.
    EXPECT_EQ(PixelOfControl(form, form->Corner, 0, 0), clGray);
    EXPECT_EQ(PixelOfControl(form, form->Wide, form->Wide->Width() - 1, 5), clGray);

    int cornerClicks = 0, toggleClicks = 0;
    form->Corner->OnClick = [&](TObject*) { ++cornerClicks; };
    form->Toggle->OnClick = [&](TObject*) { ++toggleClicks; };
    ClickAt(form->Corner->Handle(), 40, 20);
    ClickAt(form->Toggle->Handle(), 40, 20);
    EXPECT_EQ(cornerClicks, 1);
    EXPECT_EQ(toggleClicks, 1);
    EXPECT_TRUE(form->Toggle->Down());
    // The toggle that is down shows the selected frame colour.
    EXPECT_EQ(PixelOfControl(form, form->Toggle, 0, 0), clSilver);

    // Alt and the accelerator letter click the moved button too.
    PostMessageW(form->Wide->Handle(), WM_SYSCHAR, L'w', 1 << 29);
    Application->ProcessMessages();
    EXPECT_EQ(cornerClicks, 2);
    TComponent::Free(form);
}

}  // namespace
