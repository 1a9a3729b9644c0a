// The real launcher window laid out by its size manager: resized at 96 and 144 pixels per inch,
// moved to a monitor of another density, and made smaller than its design.
#include "LauncherTestSupport.h"
#include "controls/GraphicButton.h"
#include "launcher/Globals.h"
#include "launcher/MainForm.h"
#include "launcher/ProgramTree.h"
#include "launcher/QuickLinks.h"
#include "support/TestSupport.h"
#include "win/Dpi.h"
#include "win/Image.h"
#include "win/StdControls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace launchertest;
using namespace orbtest;

namespace {

struct FormFree {
    void operator()(TMainForm* form) const { TComponent::Free(form); }
};
using LauncherPtr = std::unique_ptr<TMainForm, FormFree>;

// A launcher window built as if the screen had this density.
LauncherPtr LauncherAt(UINT dpi)
{
    OverrideSystemDpi(dpi);
    LauncherPtr form(new TMainForm(nullptr));
    OverrideSystemDpi(0);
    return form;
}

// The window's design at 96 pixels per inch (client 514 x 497) and which edges each control
// follows: a control that follows the right edge keeps its distance to it, one that stretches
// keeps both distances.
struct DesignedControl {
    const wchar_t* Name;
    int Left, Top, Width, Height;
    bool StretchWidth, StretchHeight, FollowRight, FollowBottom;
};
const DesignedControl Design[] = {
    {L"ShellTreeView1", 8, 8, 333, 481, true, true, false, false},
    {L"UserImage", 347, 8, 168, 98, false, false, true, false},
    {L"GraphicButton1", 347, 200, 160, 41, false, false, true, false},
    {L"GraphicButton2", 347, 248, 160, 41, false, false, true, false},
    {L"GraphicButton3", 347, 304, 160, 41, false, false, true, false},
    {L"GraphicButton4", 347, 352, 160, 41, false, false, true, false},
    {L"GraphicButton5", 384, 423, 41, 28, false, false, true, false},
    {L"GraphicButton6", 432, 423, 41, 28, false, false, true, false},
    {L"VersionLabel", 344, 477, 168, 12, false, false, true, true},
};
const int DesignWidth = 514, DesignHeight = 497;

RECT BoundsOf(TControl* control)
{
    return RECT{control->Left(), control->Top(), control->Left() + control->Width(),
                control->Top() + control->Height()};
}

TControl* ControlNamed(TMainForm& form, const wchar_t* name)
{
    return dynamic_cast<TControl*>(form.FindComponent(name));
}

void SetClientSizeOf(TMainForm& form, int width, int height)
{
    RECT r{0, 0, width, height};
    HWND wnd = form.Handle();
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(wnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(wnd, GWL_EXSTYLE)));
    SetWindowPos(wnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

struct LauncherLayout : ::testing::Test {
    void SetUp() override
    {
        ResetProgramState();
        Recorded().Reset();
        CreateSystemImageList();
    }
    void TearDown() override
    {
        OverrideSystemDpi(0);
        FreeSystemImageList();
        ResetProgramState();
    }
};

TEST_F(LauncherLayout, ResizedAt96And144DpiTheControlsFollowTheirEdges)
{
    for (UINT dpi : {96u, 144u}) {
        SCOPED_TRACE(testing::Message() << dpi << " DPI");
        LauncherPtr form = LauncherAt(dpi);
        auto scale = [dpi](int v) { return MulDiv(v, static_cast<int>(dpi), 96); };
        // Larger than designed; the screen may cut the height.
        SetClientSizeOf(*form, scale(DesignWidth) + 150, scale(DesignHeight) + 90);
        const int cw = form->ClientWidth(), ch = form->ClientHeight();
        ASSERT_GT(cw, scale(DesignWidth));
        ASSERT_GT(ch, scale(DesignHeight));
        for (const DesignedControl& d : Design) {
            SCOPED_TRACE(testing::PrintToString(std::wstring(d.Name)));
            TControl* control = ControlNamed(*form, d.Name);
            ASSERT_NE(control, nullptr);
            const int right = DesignWidth - d.Left - d.Width, bottom = DesignHeight - d.Top - d.Height;
            int width = d.StretchWidth ? cw - scale(d.Left) - scale(right) : scale(d.Width);
            int height = d.StretchHeight ? ch - scale(d.Top) - scale(bottom) : scale(d.Height);
            int left = d.FollowRight ? cw - width - scale(right) : scale(d.Left);
            int top = d.FollowBottom ? ch - height - scale(bottom) : scale(d.Top);
            EXPECT_EQ(control->Left(), left);
            EXPECT_EQ(control->Top(), top);
            EXPECT_EQ(control->Width(), width);
            EXPECT_EQ(control->Height(), height);
        }
    }
}

TEST_F(LauncherLayout, AChangeTo144DpiGivesTheLayoutAndPicturesOfAStartAt144Dpi)
{
    LauncherPtr moved = LauncherAt(96);
    LauncherPtr started = LauncherAt(144);
    RECT target;
    GetWindowRect(started->Handle(), &target);
    SendMessageW(moved->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&target));

    EXPECT_EQ(moved->PixelsPerInch(), 144);
    EXPECT_EQ(moved->ClientWidth(), started->ClientWidth());
    EXPECT_EQ(moved->ClientHeight(), started->ClientHeight());
    // Both sized alike by the user: each is laid out from its own table.
    for (TMainForm* form : {moved.get(), started.get()})
        SetClientSizeOf(*form, started->ClientWidth() + 40, started->ClientHeight() + 6);
    for (const DesignedControl& d : Design) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(d.Name)));
        RECT a = BoundsOf(ControlNamed(*moved, d.Name)), b = BoundsOf(ControlNamed(*started, d.Name));
        EXPECT_EQ(a.left, b.left);
        EXPECT_EQ(a.top, b.top);
        EXPECT_EQ(a.right, b.right);
        EXPECT_EQ(a.bottom, b.bottom);
    }
    // The pictures are drawn anew at the new size, pixel for pixel as at a start.
    struct Picture {
        const char* Name;
        const TBitmap& Moved;
        const TBitmap& Started;
    } pictures[] = {
        {"arrow glyph", moved->GraphicButton5->Glyph(), started->GraphicButton5->Glyph()},
        {"dots glyph", moved->GraphicButton6->Glyph(), started->GraphicButton6->Glyph()},
        {"user picture", moved->UserImage->Picture(), started->UserImage->Picture()},
    };
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.Name);
        ASSERT_EQ(p.Moved.Width(), p.Started.Width());
        ASSERT_EQ(p.Moved.Height(), p.Started.Height());
        EXPECT_GT(p.Moved.Width(), 16);
        int differing = 0;
        for (int y = 0; y < p.Moved.Height(); ++y)
            for (int x = 0; x < p.Moved.Width(); ++x) differing += p.Moved.PixelColor(x, y) != p.Started.PixelColor(x, y);
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(LauncherLayout, AShowingAfterTheDensityChangedWhileHiddenIsLaidOutAsAStartAtTheNewDensity)
{
    LauncherPtr hidden = LauncherAt(96);
    LauncherPtr started = LauncherAt(144);
    // The monitor's density as it is now: unchanged, nothing to do.
    OverrideSystemDpi(96);
    hidden->FollowMonitorDpi();
    EXPECT_EQ(hidden->PixelsPerInch(), 96);
    EXPECT_EQ(hidden->ClientWidth(), DesignWidth);
    // Changed meanwhile, which a hidden window is not told.
    OverrideSystemDpi(144);
    hidden->FollowMonitorDpi();
    OverrideSystemDpi(0);
    EXPECT_EQ(hidden->PixelsPerInch(), 144);
    EXPECT_EQ(hidden->ClientWidth(), started->ClientWidth());
    EXPECT_EQ(hidden->ClientHeight(), started->ClientHeight());
    EXPECT_EQ(hidden->ShellTreeView1->Font().Height(), started->ShellTreeView1->Font().Height());
    // Placed alike (as the showing places it): each is laid out from its own table.
    for (TMainForm* form : {hidden.get(), started.get()})
        SetClientSizeOf(*form, started->ClientWidth() + 40, started->ClientHeight() + 6);
    for (const DesignedControl& d : Design) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(d.Name)));
        RECT a = BoundsOf(ControlNamed(*hidden, d.Name)), b = BoundsOf(ControlNamed(*started, d.Name));
        EXPECT_TRUE(EqualRect(&a, &b));
    }
    EXPECT_EQ(hidden->GraphicButton5->Glyph().Width(), started->GraphicButton5->Glyph().Width());
}

bool Overlap(const RECT& a, const RECT& b)
{
    RECT common;
    return IntersectRect(&common, &a, &b) != FALSE;
}

TEST_F(LauncherLayout, TheWindowIsNeverSmallerThanItsDesignSoNothingOverlaps)
{
    for (UINT dpi : {96u, 144u}) {
        SCOPED_TRACE(testing::Message() << dpi << " DPI");
        LauncherPtr form = LauncherAt(dpi);
        // The placement that a key without placement values gives: 640 x 480 with its frame.
        SetWindowPos(form->Handle(), nullptr, 5, 5, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_GE(form->ClientWidth(), MulDiv(DesignWidth, static_cast<int>(dpi), 96));
        EXPECT_GE(form->ClientHeight(), MulDiv(DesignHeight, static_cast<int>(dpi), 96));
        const RECT version = BoundsOf(form->VersionLabel);
        for (TControl* other : std::vector<TControl*>{form->GraphicButton4, form->GraphicButton5, form->GraphicButton6})
            EXPECT_FALSE(Overlap(version, BoundsOf(other)))
                << "the version line lies under " << testing::PrintToString(other->Name());
        // The tree keeps its distance to the buttons.
        EXPECT_LT(BoundsOf(form->ShellTreeView1).right, BoundsOf(form->GraphicButton1).left);
    }
}

}  // namespace
