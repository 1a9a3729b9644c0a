/*
 * Runs stored option numbers through the clamps and compares the results, then uses the clamped
 * folder index to look up the name of the root folder.
 */
#include "launcher/Startup.h"

#include <gtest/gtest.h>

namespace {

TEST(Options, FolderSizeIsClampedToEightTenOrTwelve)
{
    // A number between two sizes goes down, so 9 gives 8 and 11 gives 10; the int limits end at 8
    // and 12.
    struct Case {
        int Stored, Used;
    } cases[] = {{8, 8}, {9, 8}, {10, 10}, {11, 10}, {12, 12}, {13, 12}, {1000, 12},
                 {7, 8}, {0, 8}, {-3, 8}, {INT32_MIN, 8}, {INT32_MAX, 12}};
    for (const Case& c : cases) EXPECT_EQ(ClampFolderSize(c.Stored), c.Used) << "stored " << c.Stored;
}

TEST(Options, FolderIndexIsClampedAndSelectsTheRoot)
{
    struct Case {
        int Stored, Used;
        const wchar_t* Root;
    } cases[] = {{0, 0, L"rfPrograms"}, {1, 1, L"rfCommonPrograms"}, {5, 1, L"rfCommonPrograms"},
                 {-3, 0, L"rfPrograms"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ClampFolderIndex(c.Stored), c.Used) << "stored " << c.Stored;
        EXPECT_EQ(RootForFolderIndex(ClampFolderIndex(c.Stored)), c.Root);
    }
    // Only 0 picks the current user's folder.
    EXPECT_EQ(RootForFolderIndex(7), L"rfCommonPrograms");
}

}  // namespace
