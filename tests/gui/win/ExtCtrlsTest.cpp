// Panel, paint box, speed button and the file-open dialog component.
#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/Dialogs.h"
#include "win/ExtCtrls.h"
#include "win/Form.h"
#include "win/StdControls.h"

#include <gtest/gtest.h>

using namespace orbtest;

namespace {

class HostForm : public TForm {
public:
    HostForm() : TForm(nullptr)
    {
        SetCaption(L"Host");
        SetClientSize(300, 200);
        Edit = CreateNamed<TEdit>(this, L"Edit");
        Edit->SetParent(this);
        Edit->SetBounds(10, 150, 100, 21);
        Button = CreateNamed<TSpeedButton>(this, L"Button");
        Button->SetParent(this);
        Button->SetBounds(10, 10, 40, 30);
        FinishCreate();
        Show();
        Edit->SetFocus();
        Application->ProcessMessages();
    }
    TEdit* Edit;
    TSpeedButton* Button;
};

void PrintClient(HWND wnd, TBitmap& picture)
{
    RECT r;
    GetClientRect(wnd, &r);
    picture.SetSize(r.right, r.bottom);
    SendMessageW(wnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(picture.Canvas().Handle()), PRF_CLIENT);
    GdiFlush();
}

int CountIn(const TBitmap& picture, const RECT& area, TColor color)
{
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (picture.PixelColor(x, y) == color) ++n;
    return n;
}

int Count(const TBitmap& picture, TColor color)
{
    return CountIn(picture, RECT{0, 0, picture.Width(), picture.Height()}, color);
}

struct ExtCtrlsTest : ::testing::Test {
    HostForm* Form = new HostForm();
    ~ExtCtrlsTest() override { TComponent::Free(Form); }
};

TEST_F(ExtCtrlsTest, PanelBorderIsAFlatLineASunkenEdgeOrNone)
{
    struct Case {
        TFormBorderStyle Border;
        bool Ctl3D;
        int Inset;
    } cases[] = {{bsSingle, false, 1}, {bsSingle, true, 2}, {bsNone, false, 0}};
    for (const Case& c : cases) {
        TPanel* panel = new TPanel(Form);
        panel->SetBorderStyle(c.Border);
        panel->SetCtl3D(c.Ctl3D);
        panel->SetBounds(60, 10, 100, 21);
        panel->SetParent(Form);
        EXPECT_EQ(panel->ClientWidth(), 100 - 2 * c.Inset) << c.Border << c.Ctl3D;
        EXPECT_EQ(panel->ClientHeight(), 21 - 2 * c.Inset) << c.Border << c.Ctl3D;
        TComponent::Free(panel);
    }
}

TEST_F(ExtCtrlsTest, PaintBoxIsDrawnByItsHandlerOnItsCanvas)
{
    TPaintBox* box = new TPaintBox(Form);
    box->SetBounds(60, 60, 21, 19);
    box->SetParent(Form);
    int paints = 0;
    box->OnPaint = [&](TObject*) {
        ++paints;
        box->Canvas().Brush().SetColor(clRed);
        box->Canvas().FillRect(box->ClientRect());
    };
    TBitmap picture;
    PrintClient(box->Handle(), picture);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(Count(picture, clRed), 21 * 19);
}

TEST_F(ExtCtrlsTest, SpeedButtonClicksOnReleaseInsideAndNeverTakesTheFocus)
{
    int clicks = 0;
    bool pressedWhileDown = false;
    Form->Button->OnClick = [&](TObject*) { ++clicks; };
    Form->Button->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        pressedWhileDown = Form->Button->Pressed();
    };
    HWND wnd = Form->Button->Handle();
    ClickAt(wnd, 5, 5);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(pressedWhileDown);
    EXPECT_FALSE(Form->Button->Pressed());
    EXPECT_EQ(GetFocus(), Form->Edit->Handle());
    // Released outside: no click.
    PostMouse(wnd, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    PostMouse(wnd, WM_MOUSEMOVE, 80, 5, MK_LBUTTON);
    PostMouse(wnd, WM_LBUTTONUP, 80, 5);
    Application->ProcessMessages();
    EXPECT_EQ(clicks, 1);
    // Disabled: no click, even for mouse messages that reach the window.
    Form->Button->SetEnabled(false);
    ClickAt(wnd, 5, 5);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ExtCtrlsTest, SpeedButtonDrawsTheFirstGlyphImageEnabledAndTheSecondDisabled)
{
    // Two 8 x 8 images side by side on magenta, which the bottom-left pixel makes transparent.
    TBitmap glyph(16, 8);
    glyph.Canvas().Brush().SetColor(clFuchsia);
    glyph.Canvas().FillRect(RECT{0, 0, 16, 8});
    glyph.Canvas().Brush().SetColor(clRed);
    glyph.Canvas().FillRect(RECT{1, 1, 7, 7});
    glyph.Canvas().Brush().SetColor(clBlue);
    glyph.Canvas().FillRect(RECT{9, 1, 15, 7});
    TSpeedButton* button = Form->Button;
    button->SetGlyph(glyph);
    button->SetNumGlyphs(2);
    struct Case {
        int NumGlyphs;
        bool Enabled;
        int Red, Blue;
    } cases[] = {{2, true, 36, 0}, {2, false, 0, 36}, {1, true, 36, 36}, {1, false, 0, 0}};
    for (const Case& c : cases) {
        button->SetNumGlyphs(c.NumGlyphs);
        button->SetEnabled(c.Enabled);
        TBitmap picture;
        PrintClient(button->Handle(), picture);
        std::string name = std::to_string(c.NumGlyphs) + (c.Enabled ? " enabled" : " disabled");
        EXPECT_EQ(Count(picture, clRed), c.Red) << name;
        EXPECT_EQ(Count(picture, clBlue), c.Blue) << name;
        EXPECT_EQ(Count(picture, clFuchsia), 0) << name;
        // One image alone: the disabled look is its outline in the shadow colour.
        if (c.NumGlyphs == 1 && !c.Enabled) {
            // The glyph is centred in the 40 x 30 button: at (12, 11).
            EXPECT_EQ(CountIn(picture, RECT{12, 11, 28, 19}, ColorToRGB(clBtnShadow)), 72) << name;
        }
    }
}

TEST(OpenDialog, FilterAndOptionsInTheSystemsForm)
{
    EXPECT_EQ(TOpenDialog::SystemFilter(L"Texte (*.txt)|*.txt|Alle|*.*"),
              std::wstring(L"Texte (*.txt)\0*.txt\0Alle\0*.*\0\0", 30));
    EXPECT_EQ(TOpenDialog::SystemFilter(L""), L"");
    const std::pair<TOpenOptions, DWORD> cases[] = {
        {0, OFN_EXPLORER},
        {ofHideReadOnly, OFN_EXPLORER | OFN_HIDEREADONLY},
        {ofFileMustExist, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST},
        {ofEnableSizing | ofNoChangeDir, OFN_EXPLORER | OFN_ENABLESIZING | OFN_NOCHANGEDIR},
    };
    for (const auto& c : cases) EXPECT_EQ(TOpenDialog::SystemFlags(c.first), c.second) << c.first;
}

TEST(OpenDialog, ExecuteGivesTheChosenFileOrChangesNothing)
{
    Recorded().Reset();
    TOpenDialog dialog(nullptr);
    dialog.SetFilter(L"Programme|*.exe");
    dialog.SetInitialDir(L"C:\\Programme\\");
    dialog.SetFileName(L"alt.exe");
    Recorded().OpenDialogAnswer = L"C:\\Programme\\neu.exe";
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), L"C:\\Programme\\neu.exe");
    ASSERT_EQ(Recorded().OpenDialogs.size(), 1u);
    EXPECT_EQ(Recorded().OpenDialogs[0].FileName, L"alt.exe");
    EXPECT_EQ(Recorded().OpenDialogs[0].InitialDir, L"C:\\Programme\\");
    EXPECT_EQ(Recorded().OpenDialogs[0].Filter, L"Programme|*.exe|");
    Recorded().OpenDialogAnswer.clear();
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), L"C:\\Programme\\neu.exe");
    Recorded().Reset();
}

}  // namespace
