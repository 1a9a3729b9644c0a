// The graphic button and the keyboard: Enter and the blank press a focused button, the focus
// cue shows inside the button and follows the system's keyboard-cue state, and a screen reader
// reads the button's name and role.
#include "ButtonPixels.h"
#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/Form.h"
#include "win/Handles.h"

#include <commctrl.h>
#include <oleacc.h>

#include <gtest/gtest.h>

using namespace orbtest;
using namespace buttontest;

namespace {

// One button in the tab order: normal look blue, selected look red, no frame.
class KeysForm : public TForm {
public:
    KeysForm() : TForm(nullptr)
    {
        SetClientSize(200, 100);
        Button = CreateNamed<TGraphicButton>(this, L"GraphicButton1");
        Button->SetParent(this);
        Button->SetBounds(40, 20, 80, 40);
        Button->SetFrame(false);
        Button->SetColor(clBlue);
        Button->SetSelectColor(clRed);
        Button->SetTabStop(true);
        Button->OnClick = [this](TObject*) { ++Clicks; };
        FinishCreate();
    }
    TGraphicButton* Button;
    int Clicks = 0;
};

struct GraphicButtonKeys : ::testing::Test {
    void SetUp() override
    {
        Form = new KeysForm();
        Form->Show();
        Application->ProcessMessages();
        ASSERT_TRUE(PumpUntil([this] { return Form->Button->Focused(); }, 2000));
    }
    void TearDown() override { TComponent::Free(Form); }

    HWND ButtonWnd() { return Form->Button->Handle(); }
    // What the window shows now at a point of the button.
    TColor Shown(int x = 40, int y = 20)
    {
        WindowDC dc(ButtonWnd());
        return GetPixel(dc.get(), x, y);
    }
    // The pixels of the focus cue's top edge (3 pixels inside the button) that are not the face.
    int CuePixels()
    {
        Application->ProcessMessages();
        int n = 0;
        for (int x = 3; x < 77; ++x) n += Shown(x, 3) != clBlue;
        return n;
    }
    KeysForm* Form = nullptr;
};

TEST_F(GraphicButtonKeys, EnterClicksAtOnceAndTheBlankShowsThePressAndClicksOnItsRelease)
{
    SendKeys({VK_RETURN});
    EXPECT_EQ(Form->Clicks, 1);

    SendKey(VK_SPACE, true);
    EXPECT_EQ(Shown(), clRed);
    EXPECT_EQ(Form->Clicks, 1);
    SendKey(VK_SPACE, false);
    EXPECT_EQ(Shown(), clBlue);
    EXPECT_EQ(Form->Clicks, 2);

    // The focus leaves while the blank is held: the press is over without a click.
    SendKey(VK_SPACE, true);
    ::SetFocus(Form->Handle());
    Application->ProcessMessages();
    SendKey(VK_SPACE, false);
    EXPECT_EQ(Shown(), clBlue);
    EXPECT_EQ(Form->Clicks, 2);
}

TEST_F(GraphicButtonKeys, KeysActAsTheMouseDoesOnToggleAndUnclickableButtons)
{
    TGraphicButton& b = *Form->Button;
    b.SetAllowAllUp(true);
    SendKeys({VK_RETURN});
    EXPECT_TRUE(b.Down());
    SendKeys({VK_SPACE});
    EXPECT_FALSE(b.Down());
    EXPECT_EQ(Form->Clicks, 2);

    b.SetCanClick(false);
    SendKeys({VK_RETURN});
    SendKeys({VK_SPACE});
    EXPECT_FALSE(b.Down());
    EXPECT_EQ(Form->Clicks, 2);
}

TEST_F(GraphicButtonKeys, TheFocusCueChangesTheWindowOnlyInsideTheButton)
{
    TBitmap focused, unfocused;
    CaptureClient(Form->Handle(), focused);
    ASSERT_EQ(focused.PixelColor(80, 40), clBlue) << "the capture shows no button";
    // The form itself takes the focus: no control has it.
    Form->SetActiveControl(nullptr);
    ::SetFocus(Form->Handle());
    Application->ProcessMessages();
    ASSERT_FALSE(Form->Button->Focused());
    CaptureClient(Form->Handle(), unfocused);

    Box changed;
    for (int y = 0; y < focused.Height(); ++y)
        for (int x = 0; x < focused.Width(); ++x)
            if (focused.PixelColor(x, y) != unfocused.PixelColor(x, y)) changed.Add(x, y);
    ASSERT_FALSE(changed.Empty()) << "no focus cue";
    const RECT button = Form->Button->BoundsRect();
    EXPECT_GE(changed.Left, button.left);
    EXPECT_GE(changed.Top, button.top);
    EXPECT_LT(changed.Right, button.right);
    EXPECT_LT(changed.Bottom, button.bottom);
}

// The system keeps the cue state of the window (hidden while the mouse is in use): here a
// stand-in answers the question as a system that hides the cues would.
LRESULT CALLBACK HidingCues(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (msg == WM_QUERYUISTATE) return UISF_HIDEFOCUS;
    return DefSubclassProc(wnd, msg, wParam, lParam);
}

TEST_F(GraphicButtonKeys, TheFocusCueFollowsTheKeyboardCueState)
{
    EXPECT_GT(CuePixels(), 20);
    ASSERT_TRUE(SetWindowSubclass(ButtonWnd(), HidingCues, 1, 0));
    SendMessageW(ButtonWnd(), WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
    EXPECT_EQ(CuePixels(), 0);
    // A mouse press keeps the cue hidden.
    PostMouse(ButtonWnd(), WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    PostMouse(ButtonWnd(), WM_LBUTTONUP, 5, 5);
    Application->ProcessMessages();
    EXPECT_EQ(Form->Clicks, 1);
    EXPECT_EQ(CuePixels(), 0);

    RemoveWindowSubclass(ButtonWnd(), HidingCues, 1);
    SendMessageW(ButtonWnd(), WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    EXPECT_GT(CuePixels(), 20);
}

TEST_F(GraphicButtonKeys, AScreenReaderReadsThePushButtonByItsHintOrCaption)
{
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    struct Case {
        const wchar_t* Caption;
        const wchar_t* Hint;
        const wchar_t* Name;
    };
    const Case cases[] = {
        {L"&Start", L"", L"Start"},
        {L"Drucken && Senden", L"", L"Drucken & Senden"},
        {L"", L"Schnelllinks", L"Schnelllinks"},
        {L"...", L"Durchsuchen", L"Durchsuchen"},
    };
    for (const Case& c : cases) {
        Form->Button->SetCaption(c.Caption);
        Form->Button->SetHint(c.Hint);
        AccessibleInfo read = ReadAccessible(ButtonWnd());
        EXPECT_EQ(read.Name, c.Name);
        EXPECT_EQ(read.Role, ROLE_SYSTEM_PUSHBUTTON) << testing::PrintToString(std::wstring(c.Name));
    }
    CoUninitialize();
}

}  // namespace
