// A control and its window: found by the window, a system control's messages passing through
// the control to the system's procedure, and another subclass above the control's own (as
// accessibility tools and the common controls add) left working until the window goes.
#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/Form.h"
#include "win/StdControls.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<UINT>& Seen()
{
    static std::vector<UINT> seen;
    return seen;
}

LRESULT CALLBACK Above(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    Seen().push_back(msg);
    return DefSubclassProc(wnd, msg, wParam, lParam);
}

TEST(ControlWindow, ASystemControlIsFoundByItsWindowAndItsMessagesReachTheSystemAndTheSubclassAbove)
{
    auto form = new TForm(nullptr);
    form->SetClientSize(200, 100);
    form->FinishCreate();
    form->Show();
    auto edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 150, 24);
    HWND wnd = edit->Handle();
    EXPECT_EQ(TWinControl::FromHandle(wnd), edit);
    EXPECT_EQ(TWinControl::FindControl(wnd), edit);

    Seen().clear();
    ASSERT_TRUE(SetWindowSubclass(wnd, Above, 1, 0));
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    SendMessageW(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"abc"));
    // The system's edit took the text (the control asks the window) and told the control.
    EXPECT_EQ(edit->Text(), L"abc");
    EXPECT_EQ(changes, 1);
    EXPECT_NE(std::find(Seen().begin(), Seen().end(), static_cast<UINT>(WM_SETTEXT)), Seen().end());

    TComponent::Free(edit);
    EXPECT_FALSE(IsWindow(wnd));
    EXPECT_NE(std::find(Seen().begin(), Seen().end(), static_cast<UINT>(WM_NCDESTROY)), Seen().end());
    EXPECT_EQ(TWinControl::FromHandle(wnd), nullptr);
    TComponent::Free(form);
}

}  // namespace
