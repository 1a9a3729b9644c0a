// Layout passes: the launcher's rows, the flag rules, the OnSize event and nested passes.
#include "LayoutTestForm.h"

#include "win/Menus.h"
#include "win/StdControls.h"
#include "win/Timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace layouttest;

namespace {

// The launcher window's rows, sorted by name as its design keeps them.
const std::vector<std::wstring> kLauncherRows = {
    L"AllUsers1\t0\t0\t0\t0",
    L"CurrentUser1\t0\t0\t0\t0",
    L"Delete1\t0\t0\t0\t0",
    L"FormManager1\t0\t0\t0\t0",
    L"GraphicButton1\t0\t0\t1\t0\t347\t7\t200\t256",
    L"GraphicButton2\t0\t0\t1\t0\t347\t7\t248\t208",
    L"GraphicButton3\t0\t0\t1\t0\t347\t7\t304\t152",
    L"GraphicButton4\t0\t0\t1\t0\t347\t7\t352\t104",
    L"GraphicButton5\t0\t0\t1\t0\t384\t89\t423\t43",
    L"GraphicButton6\t0\t0\t1\t0\t432\t41\t423\t43",
    L"LargeFont1\t0\t0\t0\t0",
    L"Logoff1\t0\t0\t0\t0",
    L"MiddleFont1\t0\t0\t0\t0",
    L"N1\t0\t0\t0\t0",
    L"N2\t0\t0\t0\t0",
    L"N3\t0\t0\t0\t0",
    L"N4\t0\t0\t0\t0",
    L"Open1\t0\t0\t0\t0",
    L"PopupMenu1\t0\t0\t0\t0",
    L"PopupMenu2\t0\t0\t0\t0",
    L"Reboot1\t0\t0\t0\t0",
    L"ShellTreeView1\t1\t1\t0\t0\t8\t173\t8\t8",
    L"Shutdown1\t0\t0\t0\t0",
    L"SmallFont1\t0\t0\t0\t0",
    L"StringComp1\t0\t0\t0\t0\t0\t0\t0\t0",
    L"Timer1\t0\t0\t0\t0",
    L"UserImage\t0\t0\t1\t0\t347\t-1\t8\t391",
    L"UserLabel\t0\t0\t1\t0\t344\t2\t112\t344",
    L"VersionLabel\t0\t0\t1\t1\t344\t2\t477\t8",
};

struct Placed {
    const wchar_t* Name;
    Bounds Design;  // at the design client size 514 x 497
    Bounds Grown;   // at 614 x 597
};
const Placed kLauncherControls[] = {
    {L"ShellTreeView1", {8, 8, 333, 481}, {8, 8, 433, 581}},
    {L"UserImage", {347, 8, 168, 98}, {447, 8, 168, 98}},
    {L"UserLabel", {344, 112, 168, 41}, {444, 112, 168, 41}},
    {L"GraphicButton1", {347, 200, 160, 41}, {447, 200, 160, 41}},
    {L"GraphicButton2", {347, 248, 160, 41}, {447, 248, 160, 41}},
    {L"GraphicButton3", {347, 304, 160, 41}, {447, 304, 160, 41}},
    {L"GraphicButton4", {347, 352, 160, 41}, {447, 352, 160, 41}},
    {L"GraphicButton5", {384, 423, 41, 28}, {484, 423, 41, 28}},
    {L"GraphicButton6", {432, 423, 41, 28}, {532, 423, 41, 28}},
    {L"VersionLabel", {344, 477, 168, 12}, {444, 577, 168, 12}},
};

FormPtr LauncherLikeForm()
{
    return MakeForm(514, 497, kLauncherRows, [](LayoutForm& f) {
        f.SetBorderStyle(bsSizeToolWin);
        f.Add<TEdit>(L"ShellTreeView1", 8, 8, 333, 481);
        f.Add<TLabel>(L"UserImage", 347, 8, 168, 98);
        f.Add<TLabel>(L"UserLabel", 344, 112, 168, 41);
        f.Add<TLabel>(L"VersionLabel", 344, 477, 168, 12);
        for (const Placed& p : kLauncherControls) {
            if (std::wstring(p.Name).rfind(L"GraphicButton", 0) == 0)
                f.Add<TButton>(p.Name, p.Design.Left, p.Design.Top, p.Design.Width, p.Design.Height);
        }
        CreateNamed<TComponent>(&f, L"FormManager1");
        CreateNamed<TTimer>(&f, L"Timer1")->SetEnabled(false);
        CreateNamed<TPopupMenu>(&f, L"PopupMenu1");
        CreateNamed<TPopupMenu>(&f, L"PopupMenu2");
        for (const wchar_t* item : {L"AllUsers1", L"CurrentUser1", L"N1", L"SmallFont1", L"MiddleFont1", L"LargeFont1",
                                    L"N2", L"Logoff1", L"Reboot1", L"Shutdown1", L"N3", L"Delete1", L"N4", L"Open1"})
            CreateNamed<TMenuItem>(&f, item);
    });
}

void ExpectLauncherBounds(const LayoutForm& form, bool grown)
{
    for (const Placed& p : kLauncherControls) {
        SCOPED_TRACE(Narrow(p.Name));
        const TControl* c = form.ControlNamed(p.Name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(BoundsOf(c), grown ? p.Grown : p.Design);
    }
}

// A borderless form whose only control, "Box", is a bounds probe at (10, 20, 50 x 30) in a
// 200 x 100 client area: distances 10 left, 140 right, 20 top, 50 bottom.
struct ProbeForm {
    FormPtr Form;
    BoundsProbe* Box = nullptr;
    TSizeManager& Manager() const { return *Form->SizeManager1; }
    void Resize(int width, int height)
    {
        Form->SetClientSize(width, height);
        ASSERT_EQ(Form->ClientWidth(), width);
        ASSERT_EQ(Form->ClientHeight(), height);
    }
};

ProbeForm MakeProbeForm(const std::wstring& flags, Bounds start = {10, 20, 50, 30})
{
    std::wstring line = L"Box";
    for (wchar_t f : flags) line += std::wstring(L"\t") + f;
    line += L"\t10\t140\t20\t50";
    ProbeForm pf;
    pf.Form = MakeForm(200, 100, {line}, [&](LayoutForm& f) {
        f.SetBorderStyle(bsNone);
        pf.Box = f.Add<BoundsProbe>(L"Box", start.Left, start.Top, start.Width, start.Height);
    });
    pf.Box->Changes.clear();
    return pf;
}

struct SizeCall {
    TObject* Sender;
    TControl* Control;
    Bounds Values;
};

}  // namespace

TEST(SizeManagerLayout, LauncherRowsFollowTheWindowSize)
{
    FormPtr form = LauncherLikeForm();
    // Every row is kept, including those of components that are not controls and the one
    // that names no component.
    ASSERT_EQ(form->SizeManager1->Strings().Count(), static_cast<int>(kLauncherRows.size()));
    EXPECT_EQ(form->SizeManager1->Strings()[24], L"StringComp1");
    // The pass that ran when the window was created found the design in place.
    ExpectLauncherBounds(*form, false);

    form->SetClientSize(614, 597);
    ASSERT_EQ(form->ClientWidth(), 614);
    ASSERT_EQ(form->ClientHeight(), 597);
    ExpectLauncherBounds(*form, true);

    form->SetClientSize(514, 497);
    ExpectLauncherBounds(*form, false);
}

TEST(SizeManagerLayout, FlagsChooseWhichValuesFollowTheParent)
{
    const struct {
        const wchar_t* Flags;  // ScaleH, ScaleV, MoveH, MoveV
        Bounds Start;
        int Width, Height;  // new client size
        Bounds Expected;
    } cases[] = {
        {L"1000", {10, 20, 50, 30}, 300, 150, {10, 20, 150, 30}},
        {L"0100", {10, 20, 50, 30}, 300, 150, {10, 20, 50, 80}},
        {L"0010", {10, 20, 50, 30}, 300, 150, {110, 20, 50, 30}},
        {L"0001", {10, 20, 50, 30}, 300, 150, {10, 70, 50, 30}},
        // Stretching and following the right edge keeps both distances.
        {L"1010", {10, 20, 50, 30}, 300, 150, {10, 20, 150, 30}},
        {L"0011", {10, 20, 50, 30}, 300, 150, {110, 70, 50, 30}},
        {L"1111", {10, 20, 50, 30}, 300, 150, {10, 20, 150, 80}},
        // Stretching alone leaves the left edge where it is; the width comes from the distances.
        {L"1000", {30, 20, 50, 30}, 300, 150, {30, 20, 150, 30}},
        // No minimum: a client area smaller than the distances gives negative sizes.
        {L"1100", {10, 20, 50, 30}, 120, 60, {10, 20, -30, -10}},
        {L"0000", {10, 20, 50, 30}, 300, 150, {10, 20, 50, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << Narrow(c.Flags) << " from " << c.Start);
        ProbeForm pf = MakeProbeForm(c.Flags, c.Start);
        std::vector<SizeCall> calls;
        pf.Manager().OnSize = [&](TObject* sender, TControl* control, int& left, int& top, int& width,
                                  int& height) { calls.push_back(SizeCall{sender, control, {left, top, width, height}}); };
        pf.Resize(c.Width, c.Height);

        EXPECT_EQ(BoundsOf(pf.Box), c.Expected);
        if (std::wstring(c.Flags) == L"0000") {
            // Untouched, and the event is not raised for it.
            EXPECT_TRUE(pf.Box->Changes.empty());
            EXPECT_TRUE(calls.empty());
        } else {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].Sender, &pf.Manager());
            EXPECT_EQ(calls[0].Control, pf.Box);
            EXPECT_EQ(calls[0].Values, c.Expected);
        }
    }
}

TEST(SizeManagerLayout, OnlyFlaggedValuesAreWrittenBackFromOnSize)
{
    const struct {
        const wchar_t* Flags;
        Bounds Expected;  // the handler sets left 1, top 2, width 3, height 4
    } cases[] = {
        // The handler's top is ignored for an entry that only stretches horizontally.
        {L"1000", {10, 20, 3, 30}},
        {L"0001", {10, 2, 50, 30}},
        {L"0110", {1, 20, 50, 4}},
        {L"1111", {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.Flags));
        ProbeForm pf = MakeProbeForm(c.Flags);
        pf.Manager().OnSize = [](TObject*, TControl*, int& left, int& top, int& width, int& height) {
            left = 1;
            top = 2;
            width = 3;
            height = 4;
        };
        pf.Resize(300, 150);
        EXPECT_EQ(BoundsOf(pf.Box), c.Expected);
    }
}

TEST(SizeManagerLayout, AppliesWidthHeightLeftTopAsSeparateChanges)
{
    ProbeForm pf = MakeProbeForm(L"1111");
    pf.Manager().OnSize = [](TObject*, TControl*, int& left, int& top, int&, int&) {
        left += 1;
        top += 2;
    };
    pf.Resize(300, 150);
    const std::vector<Bounds> expected = {
        {10, 20, 150, 30}, {10, 20, 150, 80}, {11, 20, 150, 80}, {11, 22, 150, 80}};
    EXPECT_EQ(pf.Box->Changes, expected);
}

TEST(SizeManagerLayout, EntriesWithoutAControlStayAndAreNeverApplied)
{
    // A timer with flags set, and a name that no component bears.
    FormPtr form = MakeForm(200, 100,
                            {L"Box\t1\t0\t0\t0\t10\t140\t20\t50", L"StringComp1\t1\t1\t1\t1\t1\t2\t3\t4",
                             L"Timer1\t1\t1\t1\t1"},
                            [](LayoutForm& f) {
                                f.SetBorderStyle(bsNone);
                                f.Add<TEdit>(L"Box", 10, 20, 50, 30);
                                CreateNamed<TTimer>(&f, L"Timer1")->SetEnabled(false);
                            });
    TSizeManager& sm = *form->SizeManager1;
    std::vector<TControl*> laidOut;
    sm.OnSize = [&](TObject*, TControl* control, int&, int&, int&, int&) { laidOut.push_back(control); };

    form->SetClientSize(300, 150);
    EXPECT_EQ(laidOut, std::vector<TControl*>{form->ControlNamed(L"Box")});
    EXPECT_EQ(BoundsOf(form->ControlNamed(L"Box")), (Bounds{10, 20, 150, 30}));
    ASSERT_EQ(sm.Strings().Count(), 3);
    for (int i = 1; i < 3; ++i) {
        TSizeItem* e = sm.Entry(i);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->ScaleH && e->ScaleV && e->MoveH && e->MoveV);
    }
}

TEST(SizeManagerLayout, InnerControlListedBeforeItsContainerNeedsASecondPass)
{
    // "Edit1" sorts before its container "Panel1"; "StatusLabel" comes after both.
    const std::vector<std::wstring> lines = {
        L"Edit1\t1\t1\t0\t0\t5\t5\t5\t5",
        L"Panel1\t1\t1\t0\t0\t10\t10\t10\t10",
        L"StatusLabel\t0\t0\t0\t1\t10\t90\t92\t0",
    };
    const struct {
        bool HookContainer;  // the container's resize event runs the layout, as the run dialog's does
        Bounds EditAfterFirstPass;
    } cases[] = {
        // Laid out against the container's client size from before the container grew.
        {false, {5, 5, 170, 70}},
        // The nested passes from the container's resize event bring it to its final size.
        {true, {5, 5, 270, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.HookContainer ? "hooked" : "not hooked");
        FormPtr form = MakeForm(200, 100, lines, [&](LayoutForm& f) {
            f.SetBorderStyle(bsNone);
            auto* panel = f.Add<TCustomControl>(L"Panel1", 10, 10, 180, 80);
            f.Add<TEdit>(L"Edit1", 5, 5, 170, 70, panel);
            f.Add<TLabel>(L"StatusLabel", 10, 92, 100, 8);
            if (c.HookContainer) panel->OnResize = [&f](TObject*) { f.SizeManager1->ResizeForm(); };
        });
        form->SetClientSize(300, 150);
        ASSERT_EQ(form->ClientWidth(), 300);
        ASSERT_EQ(form->ClientHeight(), 150);

        EXPECT_EQ(BoundsOf(form->ControlNamed(L"Edit1")), c.EditAfterFirstPass);
        EXPECT_EQ(BoundsOf(form->ControlNamed(L"Panel1")), (Bounds{10, 10, 280, 130}));
        // The outer pass went on after any nested one.
        EXPECT_EQ(BoundsOf(form->ControlNamed(L"StatusLabel")), (Bounds{10, 142, 100, 8}));

        form->SizeManager1->ResizeForm();
        EXPECT_EQ(BoundsOf(form->ControlNamed(L"Edit1")), (Bounds{5, 5, 270, 120}));
    }
}
