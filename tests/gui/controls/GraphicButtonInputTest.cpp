// The graphic button in a real window: defaults, repaint on change, the press and toggle state
// machine driven by posted mouse messages, and the accelerator.
#include "ButtonPixels.h"
#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/Form.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace orbtest;
using namespace buttontest;

namespace {

// Normal look blue, selected look red, no frame: one pixel tells the look.
class ButtonForm : public TForm {
public:
    ButtonForm() : TForm(nullptr)
    {
        SetClientSize(200, 100);
        Button = CreateNamed<TGraphicButton>(this, L"GraphicButton1");
        Button->SetParent(this);
        // The button is 80 x 40, so its client pixels run to (79, 39) and the point (40, 20) read
        // by ShownForm is in the middle, away from the edges.
        Button->SetBounds(10, 10, 80, 40);
        Button->SetFrame(false);
        Button->SetColor(clBlue);
        Button->SetSelectColor(clRed);
        // Clicks grows only through this handler, so it counts the clicks the button really
        // reported, whatever its look did in between.
        Button->OnClick = [this](TObject*) { ++Clicks; };
        FinishCreate();
    }
    TGraphicButton* Button;
    int Clicks = 0;
};

// A shown form with the button, freed at the end of the scope.
struct ShownForm {
    ShownForm()
    {
        // Form is already created at this point, because its initializer runs before the
        // constructor body even though it is declared last. Handling the messages after Show lets
        // the first painting finish before a test reads pixels or update regions.
        Form->Show();
        Application->ProcessMessages();
    }
    ~ShownForm() { TComponent::Free(Form); }
    // The destructor frees the form, so a copy would free the same form twice.
    ShownForm(const ShownForm&) = delete;
    ShownForm& operator=(const ShownForm&) = delete;

    HWND ButtonWnd() { return Form->Button->Handle(); }
    // What the window shows now, including what the mouse handlers drew directly.
    TColor Shown()
    {
        // Reading from the window's device context causes no repaint, so a look that was never
        // drawn is not covered up. Painted below goes through CaptureWindow instead, and a
        // difference between the two points to a handler that changed state without drawing.
        WindowDC dc(ButtonWnd());
        return GetPixel(dc.get(), 40, 20);
    }
    // What a repaint of the button shows.
    TColor Painted()
    {
        TBitmap image;
        CaptureWindow(ButtonWnd(), image);
        return image.PixelColor(40, 20);
    }
    void Post(UINT msg, int x, int y, WPARAM keys)
    {
        // The coordinates are relative to the button, and the message goes straight to its window,
        // so points outside such as (-5, 5) reach it as they would during a captured drag. The
        // queue is emptied before returning, so the handlers have run when the caller looks.
        PostMouse(ButtonWnd(), msg, x, y, keys);
        Application->ProcessMessages();
    }
    ButtonForm* Form = new ButtonForm();
};

TEST(GraphicButtonDefaults, ConstructorSetsTheDocumentedDefaults)
{
    TComponent owner(nullptr);
    TGraphicButton& b = *new TGraphicButton(&owner);
    EXPECT_EQ(b.Width(), 50);
    EXPECT_EQ(b.Height(), 50);
    EXPECT_EQ(b.Color(), clBtnFace);
    EXPECT_EQ(b.ControlStyle(), static_cast<TControlStyle>(csCaptureMouse | csOpaque | csDoubleClicks));
    EXPECT_FALSE(b.TabStop());
    EXPECT_FALSE(b.AllowAllUp());
    EXPECT_TRUE(b.CanClick());
    EXPECT_FALSE(b.Down());
    EXPECT_TRUE(b.UpDownStyle());
    EXPECT_TRUE(b.Transparent());
    EXPECT_EQ(b.NumGlyph(), 1);
    EXPECT_TRUE(b.Glyph().Empty() && b.SelGlyph().Empty() && b.Back().Empty() && b.SelBack().Empty());
    EXPECT_EQ(b.SelectColor(), clBtnFace);
    EXPECT_EQ(b.FrameColor(), clBlack);
    EXPECT_EQ(b.SelectFrameColor(), clWhite);
    EXPECT_EQ(b.BevelLight(), clBtnHighlight);
    EXPECT_EQ(b.BevelShadow(), clBtnShadow);
    EXPECT_TRUE(b.Frame());
    EXPECT_EQ(b.FrameStyle(), fsBevel);
    // 11206655 is 0xAAFFFF, or red 255, green 255, blue 170. The shadow 5627903 is 0x55DFFF, or
    // red 255, green 223, blue 85. The expected gradient colours in the drawing tests are worked
    // out from these two defaults.
    EXPECT_EQ(b.ButtonLight(), 11206655u);
    EXPECT_EQ(b.ButtonShadow(), 5627903u);
    EXPECT_FALSE(b.ButtonGradient());
    EXPECT_EQ(b.Layout(), ltGlyphLeft);
    EXPECT_TRUE(b.ShowCaption());
}

TEST(GraphicButtonRepaint, ChangesRepaintAndUnchangedValuesDoNot)
{
    TBitmap picture;
    FillBitmap(picture, 4, 4, clRed);
    struct Case {
        const char* Name;
        std::function<void(TGraphicButton&)> Change;
        bool Repaints;
    };
    // The order of the rows matters, because they run on one button and the changes add up. The
    // first sets the default frame colour again, and "NumGlyph 3" follows the accepted 2 and is
    // refused, so neither may repaint. A row inserted in between starts from whatever the earlier
    // ones left.
    const std::vector<Case> cases = {
        {"same frame colour", [](TGraphicButton& b) { b.SetFrameColor(clBlack); }, false},
        {"frame colour", [](TGraphicButton& b) { b.SetFrameColor(clLime); }, true},
        {"layout", [](TGraphicButton& b) { b.SetLayout(ltGlyphTop); }, true},
        {"gradient", [](TGraphicButton& b) { b.SetButtonGradient(true); }, true},
        {"caption", [](TGraphicButton& b) { b.SetCaption(L"Neu"); }, true},
        {"font", [](TGraphicButton& b) { b.Font().SetColor(clRed); }, true},
        {"enabled", [](TGraphicButton& b) { b.SetEnabled(false); }, true},
        {"glyph assigned", [&](TGraphicButton& b) { b.SetGlyph(picture); }, true},
        {"glyph resized", [](TGraphicButton& b) { b.Glyph().SetSize(8, 8); }, true},
        {"selected background", [&](TGraphicButton& b) { b.SetSelBack(picture); }, true},
        {"NumGlyph 2", [](TGraphicButton& b) { b.SetNumGlyph(2); }, true},
        {"NumGlyph 3", [](TGraphicButton& b) { b.SetNumGlyph(3); }, false},
        {"Down without AllowAllUp", [](TGraphicButton& b) { b.SetDown(true); }, false},
    };
    ShownForm f;
    HWND wnd = f.ButtonWnd();
    for (const Case& c : cases) {
        // Clearing the update region first means that what is found afterwards comes from this one
        // change. No messages are handled in between, since a paint would empty the region again
        // and hide the request.
        ValidateRect(wnd, nullptr);
        c.Change(*f.Form->Button);
        EXPECT_EQ(GetUpdateRect(wnd, nullptr, FALSE) != FALSE, c.Repaints) << c.Name;
    }
}

// ---- Mouse ----

struct MouseStep {
    UINT Msg;
    // Relative to the button's top-left corner; negative values and values from 80 or 40 upwards
    // lie outside.
    int X, Y;
    TColor Shown;  // the look right after the message
};

struct MouseCase {
    const char* Name;
    // May be empty, for a button that keeps the settings of ButtonForm.
    std::function<void(TGraphicButton&)> Setup;
    std::vector<MouseStep> Steps;
    // Clicks and Down are compared once, after the last step, so Clicks is the total over the
    // whole sequence.
    int Clicks;
    bool Down;
};

TEST(GraphicButtonMouse, PressDragAndReleaseFollowThePointer)
{
    auto toggle = [](TGraphicButton& b) { b.SetAllowAllUp(true); };
    auto toggleDown = [](TGraphicButton& b) {
        b.SetAllowAllUp(true);
        b.SetDown(true);
    };
    const TColor up = clBlue, sel = clRed;
    // While pressed with the pointer inside, the button looks selected; dragged outside, it shows
    // its Down state again. That is why a toggle that was down stays red outside and one that was
    // up turns blue. A release inside clicks and, with AllowAllUp, flips Down; a release outside
    // does neither.
    const std::vector<MouseCase> cases = {
        {"press, drag out, drag back, release", nullptr,
         {{WM_LBUTTONDOWN, 5, 5, sel}, {WM_MOUSEMOVE, -5, 5, up}, {WM_MOUSEMOVE, 5, 60, up},
          {WM_MOUSEMOVE, 6, 6, sel}, {WM_LBUTTONUP, 6, 6, up}},
         1, false},
        {"release outside", nullptr,
         {{WM_LBUTTONDOWN, 5, 5, sel}, {WM_MOUSEMOVE, 120, 5, up}, {WM_LBUTTONUP, 120, 5, up}}, 0, false},
        // The right and bottom edges are outside; the last pixel inside is (79, 39).
        {"edges", nullptr,
         {{WM_LBUTTONDOWN, 5, 5, sel}, {WM_MOUSEMOVE, 80, 5, up}, {WM_MOUSEMOVE, 79, 39, sel},
          {WM_MOUSEMOVE, 5, 40, up}, {WM_LBUTTONUP, 5, 40, up}},
         0, false},
        {"toggle goes down", toggle, {{WM_LBUTTONDOWN, 5, 5, sel}, {WM_LBUTTONUP, 5, 5, sel}}, 1, true},
        {"toggle comes up", toggleDown, {{WM_LBUTTONDOWN, 5, 5, sel}, {WM_LBUTTONUP, 5, 5, up}}, 1, false},
        {"toggle released outside stays up", toggle,
         {{WM_LBUTTONDOWN, 5, 5, sel}, {WM_MOUSEMOVE, 120, 5, up}, {WM_LBUTTONUP, 120, 5, up}}, 0, false},
        {"toggle released outside stays down", toggleDown,
         {{WM_LBUTTONDOWN, 5, 5, sel}, {WM_MOUSEMOVE, 120, 5, sel}, {WM_LBUTTONUP, 120, 5, sel}}, 0, true},
        {"double click is a second press", toggle,
         {{WM_LBUTTONDOWN, 5, 5, sel}, {WM_LBUTTONUP, 5, 5, sel}, {WM_LBUTTONDBLCLK, 5, 5, sel},
          {WM_LBUTTONUP, 5, 5, up}},
         2, false},
        {"CanClick off", [](TGraphicButton& b) { b.SetCanClick(false); },
         {{WM_LBUTTONDOWN, 5, 5, up}, {WM_LBUTTONUP, 5, 5, up}}, 0, false},
        {"right button", nullptr, {{WM_RBUTTONDOWN, 5, 5, up}, {WM_RBUTTONUP, 5, 5, up}}, 0, false},
        // Any release ends the press: the right one clicks, the left one that follows does not.
        {"left press, right release, left release", nullptr,
         {{WM_LBUTTONDOWN, 5, 5, sel}, {WM_RBUTTONUP, 5, 5, up}, {WM_LBUTTONUP, 5, 5, up}}, 1, false},
        {"disabled", [](TGraphicButton& b) { b.SetEnabled(false); },
         {{WM_LBUTTONDOWN, 5, 5, up}, {WM_MOUSEMOVE, 6, 6, up}, {WM_LBUTTONUP, 6, 6, up}}, 0, false},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new form for each case starts the click count at zero and leaves the button without
        // the focus, which is checked before the first step.
        ShownForm f;
        TGraphicButton& b = *f.Form->Button;
        // Calling an empty std::function throws, so the cases without a setup are skipped here.
        if (c.Setup) c.Setup(b);
        // The setup may have requested a repaint. It is carried out now, because the steps read
        // what the window shows.
        Application->ProcessMessages();
        const bool enabled = b.Enabled();
        EXPECT_FALSE(b.Focused());
        for (const MouseStep& s : c.Steps) {
            // The key state lists the buttons held after the event: none for a release, the right
            // one for a right press, and the left one for presses, double clicks and drags.
            WPARAM keys = s.Msg == WM_LBUTTONUP || s.Msg == WM_RBUTTONUP ? 0
                          : s.Msg == WM_RBUTTONDOWN                      ? MK_RBUTTON
                                                                         : MK_LBUTTON;
            f.Post(s.Msg, s.X, s.Y, keys);
            EXPECT_EQ(f.Shown(), s.Shown) << "after message " << s.Msg << " at " << s.X << ", " << s.Y;
        }
        EXPECT_EQ(f.Form->Clicks, c.Clicks);
        EXPECT_EQ(b.Down(), c.Down);
        // At the end a full repaint must agree with the toggle state, which shows that the last
        // look was not just drawn directly by a mouse handler.
        EXPECT_EQ(f.Painted(), c.Down ? sel : up);
        // Every press takes the focus first, whatever the button or CanClick.
        if (enabled) {
            EXPECT_TRUE(b.Focused());
        }
    }
}

TEST(GraphicButtonMouse, DownInCodeNeedsAllowAllUpAndClearingAllowAllUpReleases)
{
    ShownForm f;
    TGraphicButton& b = *f.Form->Button;
    // Without AllowAllUp the request is ignored rather than remembered: the button is still up
    // after the switch is turned on, until SetDown is called again.
    b.SetDown(true);
    EXPECT_FALSE(b.Down());
    EXPECT_EQ(f.Painted(), clBlue);
    b.SetAllowAllUp(true);
    b.SetDown(true);
    EXPECT_TRUE(b.Down());
    EXPECT_EQ(f.Painted(), clRed);
    // Turning the switch off also clears Down and repaints, so a button cannot stay down in a mode
    // where code could not have put it there.
    b.SetAllowAllUp(false);
    EXPECT_FALSE(b.Down());
    EXPECT_EQ(f.Painted(), clBlue);
}

// ---- Accelerator ----

TEST(GraphicButtonAccelerator, AltAndTheMarkedLetterClicks)
{
    struct Case {
        const wchar_t* Caption;
        wchar_t Key;
        bool Enabled, CanClick, FormShown;
        int Clicks;
    };
    // The letter matches in either case, and the marked one counts: "o" in "&Go" does nothing, nor
    // does "g" when the caption has no mark.
    const std::vector<Case> cases = {
        {L"&Go", L'g', true, true, true, 1},
        {L"&Go", L'G', true, true, true, 1},
        {L"&Go", L'g', true, false, true, 1},  // CanClick is only about the mouse
        {L"&Go", L'g', false, true, true, 0},
        {L"&Go", L'g', true, true, false, 0},  // a hidden form: the button cannot take the focus
        {L"&Go", L'o', true, true, true, 0},
        {L"Go", L'g', true, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(c.Caption)) << " key "
                                        << static_cast<char>(c.Key) << " enabled " << c.Enabled << " CanClick "
                                        << c.CanClick << " shown " << c.FormShown);
        ShownForm f;
        TGraphicButton& b = *f.Form->Button;
        b.SetCaption(c.Caption);
        b.SetEnabled(c.Enabled);
        b.SetCanClick(c.CanClick);
        // The form was shown by ShownForm and is hidden again here, so its windows exist and the
        // message can still be posted to it.
        if (!c.FormShown) f.Form->Hide();
        // The message goes to the form, not to the button, so the form has to find the button that
        // owns the letter. Bit 29 of the last argument says that Alt is held down, as it is for a
        // real Alt key combination.
        PostMessageW(f.Form->Handle(), WM_SYSCHAR, c.Key, 1 << 29);
        Application->ProcessMessages();
        EXPECT_EQ(f.Form->Clicks, c.Clicks);
    }
}

}  // namespace
