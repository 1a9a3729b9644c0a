/*
 * Checks that owning wrappers give back what they hold exactly once, first with a fake handle type
 * that logs each close, then with real GDI, registry, notification and window handles. The
 * real-handle tests keep a raw copy, reset or destroy the owner, and then ask Windows whether the
 * raw value still works. The later tests cover restoring what was selected in a device context,
 * and copying bitmap pixels.
 */
#include "win/Graphics.h"
#include "win/Handles.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Shared log of closed handles, global because the static close() receives nothing but the handle.
// A test using it must clear it first.
std::vector<int> closed;

struct CountingTraits {
    using handle_type = int;
    // 0 marks an empty wrapper, so the moved-from ones in the test below add no 0 to the log.
    static int invalid() noexcept { return 0; }
    static void close(int h) noexcept { closed.push_back(h); }
};
using Counted = UniqueHandle<CountingTraits>;

TEST(UniqueHandle, ClosesExactlyOnceAcrossMovesAndResets)
{
    closed.clear();
    {
        Counted a(7);
        Counted b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(b.get(), 7);
        Counted c;
        c = std::move(b);
        c = std::move(c);  // self-move keeps the handle
        EXPECT_EQ(c.get(), 7);
        // The held 7 is closed when 8 replaces it, making the log {7}.
        c.reset(8);
        EXPECT_EQ(closed, std::vector<int>{7});
        int released = c.release();
        EXPECT_EQ(released, 8);
    }
    EXPECT_EQ(closed, std::vector<int>{7});  // a released handle is the caller's
}

TEST(UniqueHandle, OwnsRealGdiAndRegistryHandles)
{
    UniqueBrush brush(CreateSolidBrush(RGB(1, 2, 3)));
    // Copied before the reset, since the wrapper no longer gives the old value afterwards.
    HBRUSH raw = brush.get();
    ASSERT_NE(GetObjectType(raw), 0u);
    brush.reset();
    EXPECT_EQ(GetObjectType(raw), 0u);

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key), ERROR_SUCCESS);
    {
        UniqueRegKey owned(key);
    }
    DWORD subkeys = 0;
    EXPECT_NE(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
}

TEST(UniqueHandle, ClosesChangeNotificationsAndDestroysWindows)
{
    wchar_t temp[MAX_PATH] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    UniqueChangeNotification watch(FindFirstChangeNotificationW(temp, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME));
    ASSERT_TRUE(watch);
    HANDLE raw = watch.get();
    // A zero timeout polls: WAIT_TIMEOUT means the handle is valid but nothing has changed yet,
    // while a closed handle gives WAIT_FAILED.
    EXPECT_EQ(WaitForSingleObject(raw, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    watch.reset();
    EXPECT_EQ(WaitForSingleObject(raw, 0), WAIT_FAILED);

    UniqueWindow window(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    HWND wnd = window.get();
    ASSERT_TRUE(IsWindow(wnd));
    window.reset();
    EXPECT_FALSE(IsWindow(wnd));
}

TEST(SelectGuard, PutsTheOldObjectBack)
{
    UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_BRUSH);
    // Declared after the DC, so it is deleted first; by then the guard's block has ended and the
    // brush is no longer selected.
    UniqueBrush brush(CreateSolidBrush(RGB(10, 20, 30)));
    {
        SelectGuard guard(dc.get(), brush.get());
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), brush.get());
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), original);
}

TEST(Canvas, ReleasingAContextRestoresItsObjectsAndFontChangesFreeTheOldFont)
{
    UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    HGDIOBJ originalFont = GetCurrentObject(dc.get(), OBJ_FONT);
    {
        TCanvas canvas;
        canvas.SetHandle(dc.get());
        // Measuring text makes the canvas select its font into the DC, which the comparison below
        // relies on.
        canvas.TextWidth(L"x");
        HFONT first = canvas.Font().Handle();
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), first);
        canvas.Font().SetHeight(-20);  // the selected font is deselected before it is freed
        EXPECT_EQ(GetObjectType(first), 0u);
        canvas.TextWidth(L"x");
        canvas.SetHandle(nullptr);
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), originalFont);
}

TEST(Bitmap, AssignCopiesPixelsAndTopLeftIsReadable)
{
    TBitmap source(4, 3);
    source.Canvas().SetPixel(0, 0, 0x00FF00FF);
    // (3, 2) is the last pixel of a 4 by 3 bitmap, so both opposite corners are checked.
    source.Canvas().SetPixel(3, 2, 0x00123456);
    TBitmap copy;
    copy.Assign(source);
    ASSERT_EQ(copy.Width(), 4);
    ASSERT_EQ(copy.Height(), 3);
    EXPECT_EQ(copy.PixelColor(0, 0), 0x00FF00FFu);
    EXPECT_EQ(copy.PixelColor(3, 2), 0x00123456u);
    copy.Assign(TBitmap());
    EXPECT_TRUE(copy.Empty());
}

}  // namespace
