// The launcher's pictures and the icon cache across checks and runs, without a window: a
// picture that the shell no longer gives is not drawn from the cache again, and each run of a
// launcher that stays asks the shell again and counts its own day.
#include "launcher/LauncherIcons.h"
#include "support/TestSupport.h"
#include "util/FileStamp.h"
#include "util/IconCache.h"
#include "util/ShellUtils.h"
#include "win/Handles.h"
#include "win/ShellIcons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace orbtest;

namespace {

constexpr std::uint32_t Red = 0xFFFF0000u;

struct LauncherIconRuns : ::testing::Test {
    ScratchFolder Scratch;
    std::wstring CacheFile = Scratch.File(L"icons.dat");
    std::wstring Text = Scratch.File(L"Zc Drei.txt");
    std::vector<std::wstring> Asked;
    // What the shell answers for the text file; its real answer unless set.
    int ShellAnswer = -2;

    void SetUp() override { WriteFileBytes(Text, "Text"); }
    std::unique_ptr<TLauncherIcons> Icons()
    {
        auto icons = std::make_unique<TLauncherIcons>(nullptr, CacheFile);
        auto real = icons->AskShell;
        icons->AskShell = [this, real](const std::wstring& path, PCIDLIST_ABSOLUTE item) {
            Asked.push_back(path);
            return ShellAnswer == -2 ? real(path, item) : ShellAnswer;
        };
        return icons;
    }
    // The text file cached with a red picture, drawn some days ago.
    void CacheRedText() const
    {
        const SIZE size = SystemSmallIconSize();
        TIconCache cache(size.cx, size.cy);
        const TFileStamp file = FileStampOf(Text);
        cache.Put(Text, {file.Size, file.LastWrite},
                  TIconPixels(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy), Red), IconCacheToday() - 5);
        ASSERT_TRUE(WriteIconCacheFile(CacheFile, cache, IconCacheToday()));
    }
    std::uint32_t DrawnDayInFile() const
    {
        const SIZE size = SystemSmallIconSize();
        TIconCache cache(size.cx, size.cy);
        EXPECT_EQ(ReadIconCacheFile(CacheFile, cache), IconCacheRead::Ok);
        return cache.DrawnDay(Text);
    }
    size_t TimesAsked() const { return static_cast<size_t>(std::count(Asked.begin(), Asked.end(), Text)); }
};

TEST_F(LauncherIconRuns, APictureThatTheShellNoLongerGivesIsNotDrawnFromTheCacheAgain)
{
    CacheRedText();
    const TIconSubject text = TIconSubject::OfPath(Text);
    {
        auto icons = Icons();
        const int served = icons->Cached(text);
        ASSERT_NE(served, NoIconIndex);
        ASSERT_FALSE(icons->Pixels(served).empty());
        EXPECT_EQ(icons->Pixels(served)[0], Red);
        // The check after the first paint: the shell has no icon for the file now.
        ShellAnswer = NoIconIndex;
        bool changed = false;
        icons->OnChanged = [&changed](TObject*) { changed = true; };
        icons->CheckSome(10000);
        EXPECT_FALSE(icons->CheckPending());
        EXPECT_TRUE(changed) << "the windows were not told to draw the icon anew";
        EXPECT_EQ(icons->Cached(text), NoIconIndex);
        EXPECT_EQ(icons->IconOf(text), NoIconIndex);
        icons->Save();
    }
    // Nor at the next start.
    auto next = Icons();
    EXPECT_EQ(next->Cached(text), NoIconIndex);
}

TEST_F(LauncherIconRuns, EachRunAsksTheShellAgainOnceAndDrawsOnItsOwnDay)
{
    const TIconSubject text = TIconSubject::OfPath(Text);
    auto icons = Icons();
    ASSERT_NE(icons->IconOf(text), NoIconIndex);
    EXPECT_EQ(TimesAsked(), 1u);
    // The same run: the shell's picture stands.
    icons->IconOf(text);
    icons->CheckSome(10000);
    EXPECT_EQ(TimesAsked(), 1u);

    // Two days later, the next showing: drawn from the cache, checked once after.
    const std::uint32_t later = IconCacheToday() + 2;
    bool askAnew = false;
    icons->OnChanged = [&askAnew](TObject*) { askAnew = true; };
    icons->BeginRun(later);
    EXPECT_TRUE(askAnew) << "the windows keep the pictures they were given";
    ASSERT_NE(icons->Cached(text), NoIconIndex);
    EXPECT_EQ(TimesAsked(), 1u);
    EXPECT_TRUE(icons->CheckPending());
    icons->CheckSome(10000);
    EXPECT_EQ(TimesAsked(), 2u);
    icons->Cached(text);
    icons->CheckSome(10000);
    EXPECT_EQ(TimesAsked(), 2u) << "asked twice in one run";
    icons->Save();
    EXPECT_EQ(DrawnDayInFile(), later);
}

TEST_F(LauncherIconRuns, ACacheFileThatCouldNotBeReadIsReadAtTheNextRunOrBeforeItIsWritten)
{
    const std::wstring other = Scratch.File(L"Zc Vier.txt");
    WriteFileBytes(other, "Text");
    const TIconSubject text = TIconSubject::OfPath(Text);
    for (bool nextRun : {true, false}) {
        SCOPED_TRACE(nextRun ? "a next run" : "the save");
        CacheRedText();
        {
            auto icons = Icons();
            {
                // Another program has the file open for itself while the launcher starts.
                UniqueFile holder(CreateFileW(CacheFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
                ASSERT_TRUE(holder);
                EXPECT_EQ(icons->Cached(text), NoIconIndex);
            }
            // Drawn meanwhile: another entry, with the shell's picture.
            ASSERT_NE(icons->IconOf(TIconSubject::OfPath(other)), NoIconIndex);
            if (nextRun) {
                icons->BeginRun(IconCacheToday());
                const int served = icons->Cached(text);
                ASSERT_NE(served, NoIconIndex);
                EXPECT_EQ(icons->Pixels(served)[0], Red);
            }
            icons->Save();
        }
        const SIZE size = SystemSmallIconSize();
        TIconCache written(size.cx, size.cy);
        ASSERT_EQ(ReadIconCacheFile(CacheFile, written), IconCacheRead::Ok);
        ASSERT_NE(written.FindAny(Text), nullptr) << "the file's picture was written over";
        EXPECT_EQ((*written.FindAny(Text))[0], Red);
        EXPECT_NE(written.FindAny(other), nullptr);
    }
}

}  // namespace
