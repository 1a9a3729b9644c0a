#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/Exceptions.h"
#include "win/Form.h"
#include "win/Menus.h"
#include "win/StdControls.h"
#include "win/Timer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace orbtest;

namespace {

// A dialog with an OK (default) and a Cancel button.
class DialogForm : public TForm {
public:
    DialogForm() : TForm(nullptr)
    {
        SetCaption(L"Dialog");
        SetBorderStyle(bsDialog);
        SetPosition(poScreenCenter);
        SetClientSize(240, 120);
        Ok = CreateNamed<TButton>(this, L"OkButton");
        Ok->SetParent(this);
        Ok->SetBounds(20, 80, 90, 26);
        Ok->SetCaption(L"&Ok");
        Ok->SetModalResult(mrOk);
        Ok->SetDefault(true);
        Cancel = CreateNamed<TButton>(this, L"CancelButton");
        Cancel->SetParent(this);
        Cancel->SetBounds(130, 80, 90, 26);
        Cancel->SetCaption(L"Abbrechen");
        Cancel->SetModalResult(mrCancel);
        Cancel->SetCancel(true);
        Edit = CreateNamed<TEdit>(this, L"Edit1");
        Edit->SetParent(this);
        Edit->SetBounds(20, 20, 200, 22);
        FinishCreate();
    }
    TButton* Ok;
    TButton* Cancel;
    TEdit* Edit;
};

struct FormTest : ::testing::Test {
    void SetUp() override { Recorded().Reset(); }
    void TearDown() override
    {
        TComponent::Free(Form);
        Recorded().Reset();
    }
    // Runs the form modally with an action scheduled inside the run; a safety action ends a run
    // that the test did not end, so that a failing test cannot hang.
    TModalResult RunModal(std::function<void()> action)
    {
        LaterScope later;
        later(50, std::move(action));
        later(4000, [this] {
            if (Form->Modal() && Form->ModalResult() == mrNone) {
                TimedOut = true;
                Form->SetModalResult(mrAbort);
            }
        });
        return Form->ShowModal();
    }
    DialogForm* Form = new DialogForm();
    bool TimedOut = false;
};

TEST_F(FormTest, MouseClickOnAButtonEndsTheModalRunWithItsResult)
{
    int clicks = 0;
    Form->Cancel->OnClick = [&](TObject*) { ++clicks; };
    TModalResult result = RunModal([&] {
        HWND button = Form->Cancel->Handle();
        PostMouse(button, WM_MOUSEMOVE, 10, 10);
        PostMouse(button, WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
        PostMouse(button, WM_LBUTTONUP, 10, 10);
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(IsWindowVisible(Form->Handle()));
}

TEST_F(FormTest, EnterClicksTheDefaultButtonAndEscTheCancelButton)
{
    struct Case {
        WORD Key;
        TModalResult Expected;
    } cases[] = {{VK_RETURN, mrOk}, {VK_ESCAPE, mrCancel}};
    for (const Case& c : cases) {
        TModalResult result = RunModal([&] { PressKey(Form->Edit->Handle(), c.Key); });
        EXPECT_FALSE(TimedOut);
        EXPECT_EQ(result, c.Expected) << "key " << c.Key;
    }
}

TEST_F(FormTest, AltAndTheAcceleratorLetterClicksTheButton)
{
    TModalResult result = RunModal([&] { PostMessageW(Form->Edit->Handle(), WM_SYSCHAR, L'o', 1 << 29); });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(result, mrOk);
}

TEST_F(FormTest, KeyPreviewSeesKeysAndCharactersBeforeTheControlsAndTheDialogKeys)
{
    Form->SetKeyPreview(true);
    std::wstring previewed;
    std::vector<WORD> keys;
    Form->OnKeyPress = [&](TObject*, wchar_t& ch) {
        previewed += ch;
        if (ch == L'x') ch = 0;
    };
    Form->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        keys.push_back(key);
        if (key == VK_ESCAPE) key = 0;
    };
    bool stillRunning = false;
    TModalResult result = RunModal([&] {
        HWND edit = Form->Edit->Handle();
        for (wchar_t ch : std::wstring(L"axb")) PostMessageW(edit, WM_CHAR, ch, 1);
        PressKey(edit, VK_ESCAPE);  // taken by the form: the cancel button is not clicked
        stillRunning = Form->Modal() && Form->ModalResult() == mrNone;
        PressKey(edit, VK_RETURN);  // left to the dialog keys: the default button
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(previewed, L"axb");
    EXPECT_EQ(Form->Edit->Text(), L"ab");
    EXPECT_EQ(keys, (std::vector<WORD>{VK_ESCAPE, VK_RETURN}));
}

TEST_F(FormTest, CloseDuringAModalRunGivesCancelAndRunsOnClose)
{
    int closeCalls = 0;
    Form->OnClose = [&](TObject*, TCloseAction&) { ++closeCalls; };
    TModalResult result = RunModal([&] { PostMessageW(Form->Handle(), WM_CLOSE, 0, 0); });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(closeCalls, 1);
}

TEST_F(FormTest, OnCloseWithNoActionKeepsTheModalRunGoing)
{
    int closeCalls = 0;
    Form->OnClose = [&](TObject*, TCloseAction& action) {
        if (++closeCalls == 1) action = caNone;
    };
    TModalResult result = RunModal([&] {
        Form->Close();
        Later(50, [&] { Form->Close(); });
    });
    EXPECT_EQ(closeCalls, 2);
    EXPECT_EQ(result, mrCancel);
}

TEST_F(FormTest, ModalRunDisablesTheProgramsOtherWindowsAndEnablesThemAfter)
{
    DialogForm* other = new DialogForm();
    other->Show();
    bool disabledDuringRun = false;
    RunModal([&] {
        disabledDuringRun = !IsWindowEnabled(other->Handle()) && IsWindowEnabled(Form->Handle());
        Form->Close();
    });
    EXPECT_TRUE(disabledDuringRun);
    EXPECT_TRUE(IsWindowEnabled(other->Handle()));
    TComponent::Free(other);
}

TEST_F(FormTest, ShowModalOfAVisibleFormIsRefused)
{
    Form->Show();
    EXPECT_THROW(Form->ShowModal(), EInvalidOperation);
}

TEST_F(FormTest, ExceptionInAClickHandlerIsShownAndTheModalRunGoesOn)
{
    struct Case {
        std::function<void()> Throw;
        std::wstring Shown;
    } cases[] = {
        {[] { throw EConvertError(L"'x' ist kein gültiger Integerwert"); }, L"'x' ist kein gültiger Integerwert."},
        {[] { throw std::runtime_error("disk full"); }, L"disk full."},
    };
    Form->Ok->SetModalResult(mrNone);
    for (const Case& c : cases) {
        Recorded().Reset();
        Form->Ok->OnClick = [&c](TObject*) { c.Throw(); };
        bool stillModalAfterFailure = false;
        TModalResult result = RunModal([&] {
            ClickAt(Form->Ok->Handle(), 5, 5);
            stillModalAfterFailure = Form->Modal() && Form->ModalResult() == mrNone;
            ClickAt(Form->Cancel->Handle(), 5, 5);
        });
        EXPECT_FALSE(TimedOut);
        EXPECT_TRUE(stillModalAfterFailure);
        EXPECT_EQ(result, mrCancel);
        ASSERT_EQ(Recorded().MessageBoxes.size(), 1u);
        EXPECT_EQ(Recorded().MessageBoxes[0].Text, c.Shown);
        EXPECT_EQ(Recorded().MessageBoxes[0].Caption, Application->Title());
        EXPECT_EQ(Recorded().MessageBoxes[0].Type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    }
}

// The owner window closes the program's main form when the system asks it to close (the
// taskbar's close, for one); an error of the form's OnClose is shown like any handler's and
// does not cross the owner window's procedure.
TEST_F(FormTest, AnErrorInOnCloseReachedThroughTheOwnerWindowIsShown)
{
    Form->Show();
    Form->OnClose = [](TObject*, TCloseAction&) { throw EConvertError(L"'y' ist kein gültiger Integerwert"); };
    Application->SetMainForm(Form);
    struct Restore {
        ~Restore() { Application->SetMainForm(nullptr); }
    } restore;
    EXPECT_EQ(SendMessageW(Application->Handle(), WM_CLOSE, 0, 0), 0);
    ASSERT_EQ(Recorded().MessageBoxes.size(), 1u);
    EXPECT_EQ(Recorded().MessageBoxes[0].Text, L"'y' ist kein gültiger Integerwert.");
    EXPECT_TRUE(Form->Showing()) << "the failed close leaves the form as it was";
}

TEST(Timer, FiresAndCanBeStopped)
{
    TComponent owner(nullptr);
    auto* timer = new TTimer(&owner);
    timer->SetInterval(20);
    int ticks = 0;
    timer->OnTimer = [&](TObject* sender) {
        EXPECT_EQ(sender, timer);
        if (++ticks == 3) timer->SetEnabled(false);
    };
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }, 3000));
    PumpFor(150);
    EXPECT_EQ(ticks, 3);
    timer->SetEnabled(true);
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 4; }, 3000));
    TComponent::Free(timer);
    int after = ticks;
    PumpFor(100);
    EXPECT_EQ(ticks, after);
}

TEST(PopupMenu, ChosenItemRunsItsClickHandlerAndOnPopupRunsFirst)
{
    TComponent owner(nullptr);
    auto* menu = CreateNamed<TPopupMenu>(&owner, L"PopupMenu1");
    const wchar_t* captions[] = {L"Kleine Schrift", L"-", L"Mittlere Schrift", L"Große Schrift"};
    std::vector<std::wstring> clicked;
    for (const wchar_t* caption : captions) {
        auto* item = new TMenuItem(&owner);
        item->SetCaption(caption);
        item->OnClick = [&clicked](TObject* sender) {
            clicked.push_back(static_cast<TMenuItem*>(sender)->Caption());
        };
        menu->Items()->Add(item);
    }
    bool popupRan = false;
    menu->OnPopup = [&](TObject*) {
        popupRan = true;
        menu->Items()->Items(2)->SetChecked(true);
    };
    bool checkedShown = false;
    LaterScope later;
    // While the menu is open: check the mark, move down past the separator and choose.
    later(100, [&] {
        HWND menuWnd = FindWindowW(L"#32768", nullptr);
        HMENU hmenu = menuWnd ? reinterpret_cast<HMENU>(SendMessageW(menuWnd, MN_GETHMENU, 0, 0)) : nullptr;
        checkedShown = hmenu && (GetMenuState(hmenu, 2, MF_BYPOSITION) & MF_CHECKED);
        for (WORD key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
            PostMessageW(menuWnd, WM_KEYDOWN, key, 0);
            PostMessageW(menuWnd, WM_KEYUP, key, 0xC0000000);
        }
    });
    later(3000, [] {
        if (HWND menuWnd = FindWindowW(L"#32768", nullptr)) PostMessageW(menuWnd, WM_KEYDOWN, VK_ESCAPE, 0);
        EndMenu();
    });
    menu->Popup(100, 100);
    EXPECT_TRUE(popupRan);
    EXPECT_TRUE(checkedShown);
    EXPECT_EQ(clicked, (std::vector<std::wstring>{L"Mittlere Schrift"}));
}

}  // namespace
