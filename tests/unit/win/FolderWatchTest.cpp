// Watching folders for changes: an entry created, renamed or removed in a watched folder shows,
// and then the watch is quiet again; a folder that cannot be watched counts as changed every
// time.
#include "support/TestSupport.h"
#include "win/FolderWatch.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orbtest;

namespace {

// The change reaches the handle a moment after the file system made it.
bool ChangedWithin(TFolderWatch& watch, int ms)
{
    for (int waited = 0; waited <= ms; waited += 20) {
        if (watch.Changed()) return true;
        Sleep(20);
    }
    return false;
}

// Seen, a watch goes quiet again (a change may report in more than one piece).
bool QuietWithin(TFolderWatch& watch, int ms)
{
    for (int waited = 0; waited <= ms; waited += 100) {
        Sleep(100);
        if (!watch.Changed()) return true;
    }
    return false;
}

TEST(FolderWatch, SeesEachChangeOfTheFoldersEntries)
{
    ScratchFolder root;
    TFolderWatch watch({root.Path()});
    ASSERT_EQ(watch.Handles().size(), 1u);
    EXPECT_FALSE(watch.Changed());

    struct Change {
        const char* Name;
        std::function<void()> Make;
    } changes[] = {
        {"created", [&] { WriteFileBytes(root.File(L"Editor.lnk"), "x"); }},
        {"renamed", [&] { MoveFileW(root.File(L"Editor.lnk").c_str(), root.File(L"Notizen.lnk").c_str()); }},
        {"removed", [&] { DeleteFileW(root.File(L"Notizen.lnk").c_str()); }},
        {"folder created", [&] { CreateDirectoryW(root.File(L"Spiele").c_str(), nullptr); }},
        {"folder renamed", [&] { MoveFileW(root.File(L"Spiele").c_str(), root.File(L"Zubehör").c_str()); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.Name);
        c.Make();
        EXPECT_TRUE(ChangedWithin(watch, 2000));
        // Seen, the watch goes quiet again (a change may report in more than one piece).
        bool quiet = false;
        for (int i = 0; i < 10 && !quiet; ++i) {
            Sleep(100);
            quiet = !watch.Changed();
        }
        EXPECT_TRUE(quiet);
    }
    RemoveDirectoryW(root.File(L"Zubehör").c_str());
}

TEST(FolderWatch, AFolderThatCannotBeWatchedCountsAsChangedEveryTime)
{
    ScratchFolder root;
    TFolderWatch watch({root.File(L"fehlt"), L"", root.Path()});
    EXPECT_EQ(watch.Handles().size(), 1u);
    EXPECT_TRUE(watch.Changed());
    EXPECT_TRUE(watch.Changed());
}

}  // namespace

namespace {

BOOL WINAPI RefuseToArmAgain(HANDLE) { return FALSE; }
HANDLE WINAPI RefuseToWatch(LPCWSTR, BOOL, DWORD)
{
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return INVALID_HANDLE_VALUE;
}

// The system's calls as they were, however the test ends.
struct RealCallsAfter {
    TFolderWatchCalls Saved = FolderWatchCalls;
    ~RealCallsAfter() { FolderWatchCalls = Saved; }
};

TEST(FolderWatch, AFolderThatComesLaterIsWatchedFromThen)
{
    ScratchFolder root;
    const std::wstring later = root.File(L"Später");
    TFolderWatch watch({later});
    EXPECT_TRUE(watch.Handles().empty());
    EXPECT_TRUE(watch.Changed());
    ASSERT_TRUE(CreateDirectoryW(later.c_str(), nullptr));
    EXPECT_TRUE(watch.Changed()) << "it may have come with entries";
    EXPECT_EQ(watch.Handles().size(), 1u);
    EXPECT_TRUE(QuietWithin(watch, 2000));
    WriteFileBytes(later + L"\\Eins.lnk", "x");
    EXPECT_TRUE(ChangedWithin(watch, 2000));
    DeleteFileW((later + L"\\Eins.lnk").c_str());
    RemoveDirectoryW(later.c_str());
}

TEST(FolderWatch, AWatchThatCannotBeArmedAgainIsBegunAnewOrCountsAsChangedTillItCanBe)
{
    ScratchFolder root;
    RealCallsAfter restore;
    TFolderWatch watch({root.Path()});
    ASSERT_EQ(watch.Handles().size(), 1u);

    // Not armed again after a change: a new watch sees the next one, and is quiet meanwhile.
    FolderWatchCalls.Next = RefuseToArmAgain;
    WriteFileBytes(root.File(L"Eins.lnk"), "x");
    EXPECT_TRUE(ChangedWithin(watch, 2000));
    EXPECT_TRUE(QuietWithin(watch, 2000)) << "the spent watch goes on waking its waiter";
    WriteFileBytes(root.File(L"Zwei.lnk"), "x");
    EXPECT_TRUE(ChangedWithin(watch, 2000));
    EXPECT_TRUE(QuietWithin(watch, 2000));

    // No new watch either: changed at every look, with no handle that would wake a waiter.
    FolderWatchCalls.First = RefuseToWatch;
    WriteFileBytes(root.File(L"Drei.lnk"), "x");
    EXPECT_TRUE(ChangedWithin(watch, 2000));
    EXPECT_TRUE(watch.Handles().empty());
    EXPECT_TRUE(watch.Changed());
    EXPECT_TRUE(watch.Changed());

    // Once the system takes a watch again, the folder is watched and quiet.
    FolderWatchCalls = restore.Saved;
    EXPECT_TRUE(watch.Changed());
    EXPECT_EQ(watch.Handles().size(), 1u);
    EXPECT_TRUE(QuietWithin(watch, 2000));
    WriteFileBytes(root.File(L"Vier.lnk"), "x");
    EXPECT_TRUE(ChangedWithin(watch, 2000));
}

}  // namespace
