// Window placement in the registry: defaults, the normal-rectangle test, round trips on a real
// form, the subkey forms, and nothing at all while the program key is empty.
#include "SettingsStoreFixture.h"

#include <array>

using namespace settingstest;

namespace {

// Moves the ten DWORD values of a window placement between the registry and real windows and
// checks both ends. Reading tests plant raw values, call ReadPlacement and ask Windows for
// position and visibility; the writing tests go the other way. A form starts hidden at (100,120)
// with size 300 by 200, so an applied placement shows in both respects. Missing values take their
// defaults one by one, which lets a test plant just those it is about.
class PlacementStore : public SettingsStoreTest {
protected:
    void PutNormalRect(const std::wstring& below, RECT r)
    {
        // The cast keeps the bits of negative edges: -20 is stored as 0xFFFFFFEC and must be read
        // back as signed.
        PutDword(below, L"WinNormPosLeft", static_cast<DWORD>(r.left));
        PutDword(below, L"WinNormPosTop", static_cast<DWORD>(r.top));
        PutDword(below, L"WinNormPosRight", static_cast<DWORD>(r.right));
        PutDword(below, L"WinNormPosBottom", static_cast<DWORD>(r.bottom));
    }
};

// The order must match Fields and the stored array in StoredValuesPlaceTheWindow, because the
// tests pair names and numbers by index.
const wchar_t* const PlacementNames[10] = {
    L"WinFlags",   L"WinShowCmd",     L"WinMinPosX",    L"WinMinPosY",      L"WinMaxPosX",
    L"WinMaxPosY", L"WinNormPosLeft", L"WinNormPosTop", L"WinNormPosRight", L"WinNormPosBottom",
};

std::array<LONG, 10> Fields(const WINDOWPLACEMENT& wp)
{
    // The casts are required: flags and showCmd are unsigned, and braces do not allow narrowing
    // them to LONG.
    return {static_cast<LONG>(wp.flags), static_cast<LONG>(wp.showCmd), wp.ptMinPosition.x, wp.ptMinPosition.y,
            wp.ptMaxPosition.x, wp.ptMaxPosition.y, wp.rcNormalPosition.left, wp.rcNormalPosition.top,
            wp.rcNormalPosition.right, wp.rcNormalPosition.bottom};
}

WINDOWPLACEMENT PlacementOf(TForm& form)
{
    WINDOWPLACEMENT wp{};
    // GetWindowPlacement expects the structure's size in length before the call.
    wp.length = sizeof(wp);
    GetWindowPlacement(form.Handle(), &wp);
    return wp;
}

TEST_F(PlacementStore, ExistingKeyWithoutValuesGivesTheDefaultWindow)
{
    FormPtr form = MakeForm();
    ASSERT_FALSE(IsWindowVisible(form->Handle()));
    TFormManager::ReadPlacement(form.get());
    // The default rectangle is 640 by 480 at (5,5), unlike the form's initial bounds, so a window
    // left alone would fail here.
    EXPECT_EQ(WindowRect(*form), (RECT{5, 5, 645, 485}));
    EXPECT_TRUE(IsWindowVisible(form->Handle())) << "show command 5 shows the window";
    EXPECT_FALSE(IsZoomed(form->Handle()));
}

TEST_F(PlacementStore, StoredValuesPlaceTheWindow)
{
    FormPtr form = MakeForm();
    const std::array<DWORD, 10> stored = {0, SW_SHOWNORMAL, static_cast<DWORD>(-1), static_cast<DWORD>(-1),
                                          static_cast<DWORD>(-1), static_cast<DWORD>(-1), 40, 30, 440, 330};
    for (size_t i = 0; i < stored.size(); ++i) PutDword(L"", PlacementNames[i], stored[i]);
    TFormManager::ReadPlacement(form.get());
    EXPECT_EQ(WindowRect(*form), (RECT{40, 30, 440, 330}));
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
}

// Counts the moves asked of one window (a position or size given, even the same) while it lives.
struct MoveCounter {
    // A hook callback receives no user pointer, so the watched window and the count are static.
    // One counter may therefore live at a time; a second would take over both.
    static inline HWND Watched = nullptr;
    static inline int Moves = 0;
    HHOOK Hook;
    // The hook is limited to the current thread and sees sent messages before the window procedure
    // does, so the form must belong to this thread.
    explicit MoveCounter(HWND wnd) : Hook(SetWindowsHookExW(WH_CALLWNDPROC, Count, nullptr, GetCurrentThreadId()))
    {
        Watched = wnd;
        Moves = 0;
    }
    ~MoveCounter() { UnhookWindowsHookEx(Hook); }
    static LRESULT CALLBACK Count(int code, WPARAM wParam, LPARAM lParam)
    {
        auto msg = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && msg->hwnd == Watched && msg->message == WM_WINDOWPOSCHANGING) {
            const UINT flags = reinterpret_cast<const WINDOWPOS*>(msg->lParam)->flags;
            // Showing or hiding a window also sends this message, but with both flags set. If
            // either flag is missing, a position or a size was given, and that counts.
            if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) ++Moves;
        }
        // Passing the call on keeps other hooks in the chain working; the first argument is
        // ignored by Windows.
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
};

TEST_F(PlacementStore, AWindowHiddenWhereTheStoreWantsItIsShownThereWithoutAMove)
{
    // Stored and Before are equal in the first and third case, so equality alone does not settle
    // whether a move is due; the place must also be visible on a monitor. The second case is
    // shifted by 20 in both directions at the same size.
    struct Case {
        const char* Name;
        RECT Stored, Before;
        bool Moved;
    } cases[] = {
        {"in place", {40, 30, 440, 330}, {40, 30, 440, 330}, false},
        {"elsewhere", {40, 30, 440, 330}, {60, 50, 460, 350}, true},
        // The monitors changed meanwhile: placing brings it back where it can be seen.
        {"in place, off every monitor", {9000, 9000, 9400, 9300}, {9000, 9000, 9400, 9300}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        PutDword(L"", L"WinShowCmd", SW_SHOWNORMAL);
        PutNormalRect(L"", c.Stored);
        // Shown once before and hidden again, as a window shown again and again is (a window's
        // first showing tells it its place anyway).
        FormPtr form = MakeForm();
        // SW_SHOWNA shows the window without activating it.
        ShowWindow(form->Handle(), SW_SHOWNA);
        ShowWindow(form->Handle(), SW_HIDE);
        SetWindowPos(form->Handle(), nullptr, c.Before.left, c.Before.top, c.Before.right - c.Before.left,
                     c.Before.bottom - c.Before.top, SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_FALSE(IsWindowVisible(form->Handle()));
        // Created after the preparing SetWindowPos, so that move is not counted, and destroyed
        // before the form because it is declared later.
        MoveCounter counter(form->Handle());
        TFormManager::ReadPlacement(form.get());
        EXPECT_TRUE(IsWindowVisible(form->Handle()));
        // One placement may send several messages, so the test asks whether there was a move and
        // not how many.
        EXPECT_EQ(MoveCounter::Moves > 0, c.Moved);
        // Where a window from outside the monitors ends up depends on the machine, so its
        // rectangle is compared just when no move was due.
        if (!c.Moved) {
            EXPECT_EQ(WindowRect(*form), c.Stored);
        }
    }
}

TEST_F(PlacementStore, ShowCommandComesFromTheStore)
{
    FormPtr form = MakeForm();
    PutDword(L"", L"WinShowCmd", SW_SHOWMAXIMIZED);
    TFormManager::ReadPlacement(form.get());
    EXPECT_TRUE(IsZoomed(form->Handle()));
    // GetWindowRect would give the maximized size; the normal rectangle holds the place to restore
    // to, here the default.
    EXPECT_EQ(PlacementOf(*form).rcNormalPosition, (RECT{5, 5, 645, 485}));
}

// The window is placed only when the stored left edge lies left of the right edge, compared
// as signed numbers; the top and bottom edges are not looked at.
TEST_F(PlacementStore, NormalRectangleMustHaveLeftBeforeRight)
{
    struct Case {
        LONG Left, Top, Right, Bottom;
        bool Placed;
    };
    // Equal edges count as not placed. The -20 case separates signed from unsigned comparison: as
    // unsigned, 0xFFFFFFEC would lie right of 300 and the window would be left alone. The last
    // case has top 400 below bottom 10 and is still placed.
    const Case cases[] = {
        {300, 10, 300, 400, false},
        {400, 10, 300, 400, false},
        {-20, 10, 300, 400, true},
        {20, 400, 300, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "left " << c.Left << ", right " << c.Right);
        // A new hidden form for each case, since an earlier one may have been moved and shown.
        FormPtr form = MakeForm();
        const RECT before = WindowRect(*form);
        PutNormalRect(L"", RECT{c.Left, c.Top, c.Right, c.Bottom});
        TFormManager::ReadPlacement(form.get());
        if (c.Placed) {
            // The system itself may enlarge an inverted height; the horizontal edges are as stored.
            const RECT placed = PlacementOf(*form).rcNormalPosition;
            EXPECT_EQ(placed.left, c.Left);
            EXPECT_EQ(placed.top, c.Top);
            EXPECT_EQ(placed.right, c.Right);
            EXPECT_TRUE(IsWindowVisible(form->Handle()));
        } else {
            // A refused rectangle also suppresses the show command; the window stays hidden.
            EXPECT_EQ(WindowRect(*form), before);
            EXPECT_FALSE(IsWindowVisible(form->Handle()));
        }
    }
}

TEST_F(PlacementStore, WriteStoresWhatTheWindowReportsAndReadRestoresIt)
{
    FormPtr form = MakeForm();
    SetWindowPos(form->Handle(), nullptr, 150, 60, 320, 240, SWP_NOZORDER | SWP_NOACTIVATE);
    const WINDOWPLACEMENT written = PlacementOf(*form);
    // Right is 150 + 320 = 470 and bottom 60 + 240 = 300. Windows reports the normal rectangle in
    // workspace coordinates, which equal screen coordinates as long as no taskbar occupies the top
    // or left edge.
    ASSERT_EQ(written.rcNormalPosition, (RECT{150, 60, 470, 300}));

    TFormManager::WritePlacement(form.get());
    // Expected numbers come from the window itself, because flags, show command and the minimized
    // and maximized positions are the system's to report.
    const std::array<LONG, 10> expected = Fields(written);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "value " << i);
        RawValue raw = Raw(L"", PlacementNames[i]);
        EXPECT_EQ(raw.Type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(raw.Data, DwordBytes(static_cast<DWORD>(expected[i])));
    }

    // Moved away and resized first, so that the read has something to restore.
    SetWindowPos(form->Handle(), nullptr, 0, 0, 200, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    TFormManager::ReadPlacement(form.get());
    EXPECT_EQ(WindowRect(*form), (RECT{150, 60, 470, 300}));
}

TEST_F(PlacementStore, MissingKeyLeavesTheWindowAlone)
{
    // A missing key differs from an existing key without values: here no defaults apply, and the
    // window is neither moved nor shown.
    SetProgramRegistryKey(KeyPath(L"NotThere"));
    FormPtr form = MakeForm();
    const RECT before = WindowRect(*form);
    TFormManager::ReadPlacement(form.get());
    TFormManager::ReadPlacementEx(L"RunForm", form.get());
    EXPECT_EQ(WindowRect(*form), before);
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    EXPECT_FALSE(KeyPresent(HKEY_CURRENT_USER, KeyPath(L"NotThere")));
}

TEST_F(PlacementStore, ExFormsUseTheSubkeyOnly)
{
    FormPtr form = MakeForm();
    SetWindowPos(form->Handle(), nullptr, 70, 80, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    TFormManager::WritePlacementEx(L"RunForm", form.get());
    EXPECT_EQ(Raw(L"RunForm", L"WinNormPosLeft").Data, DwordBytes(70));
    // Bottom is 80 + 200 = 280; edges are stored, not width and height.
    EXPECT_EQ(Raw(L"RunForm", L"WinNormPosBottom").Data, DwordBytes(280));
    EXPECT_FALSE(Raw(L"", L"WinNormPosLeft").Exists);

    // A placement in the program key itself must not be taken for the subkey's.
    PutNormalRect(L"", RECT{10, 10, 100, 100});
    SetWindowPos(form->Handle(), nullptr, 0, 0, 50, 50, SWP_NOZORDER | SWP_NOACTIVATE);
    TFormManager::ReadPlacementEx(L"RunForm", form.get());
    EXPECT_EQ(WindowRect(*form), (RECT{70, 80, 370, 280}));

    FormPtr other = MakeForm();
    // The unrelated value serves to create the subkey. As the key exists, its missing placement
    // values take the defaults, even though the program key holds a rectangle.
    Put(L"Empty", L"Unrelated", REG_DWORD, DwordBytes(0));
    TFormManager::ReadPlacementEx(L"Empty", other.get());
    EXPECT_EQ(WindowRect(*other), (RECT{5, 5, 645, 485})) << "missing values take the defaults";
}

TEST_F(PlacementStore, EmptyProgramKeyDoesNothing)
{
    SetProgramRegistryKey(L"");
    FormPtr form = MakeForm();
    const RECT before = WindowRect(*form);
    TFormManager::WritePlacement(form.get());
    TFormManager::WritePlacementEx(L"RunForm", form.get());
    // An empty path opens the root itself, where values would land if the empty program key were
    // taken literally. Options behave differently and do use the root then.
    EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, L"", L"WinNormPosLeft").Exists);
    EXPECT_FALSE(KeyPresent(HKEY_CURRENT_USER, L"RunForm"));

    TFormManager::ReadPlacement(form.get());
    EXPECT_EQ(WindowRect(*form), before);
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
}

}  // namespace
