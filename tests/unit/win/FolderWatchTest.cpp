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
