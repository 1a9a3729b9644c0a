// What the Start menu's entries start: shortcuts of the test's own read a few at a time, kept
// with their stamps, read again once changed, and kept between runs.
#include "launcher/ProgramEntries.h"
#include "launcher/ShortcutTargets.h"
#include "support/TestSupport.h"
#include "util/ShellUtils.h"
#include "win/Component.h"

#include <gtest/gtest.h>


using orbtest::ScratchFolder;

namespace {

std::wstring Upper(std::wstring text)
{
    CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::vector<TProgramEntry> Listed(const std::wstring& folder)
{
    TProgramEntryLister lister;
    lister.AddProgramsFolder(folder, true);
    return lister.Entries();
}

const TProgramEntry& Named(const std::vector<TProgramEntry>& entries, const std::wstring& name)
{
    for (const TProgramEntry& e : entries)
        if (e.Name == name) return e;
    static const TProgramEntry none;
    ADD_FAILURE() << "no entry " << testing::PrintToString(name);
    return none;
}

TEST(ShortcutTargets, ReadAFewAtATimeKeptWithTheirStampsAndReadAgainWhenChanged)
{
    ScratchFolder menu, programs;
    const std::wstring one = programs.File(L"zqeins.exe"), two = programs.File(L"zqzwei.exe");
    orbtest::WriteFileBytes(one, "MZ");
    orbtest::WriteFileBytes(two, "MZ");
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(orbtest::CreateShortcut(menu.File(L"Zq " + std::to_wstring(i) + L".lnk"), one));
    ASSERT_TRUE(orbtest::CreateShortcut(menu.File(L"Zq Zwei.lnk"), two));
    orbtest::WriteFileBytes(menu.File(L"Zq Selbst.exe"), "MZ");
    orbtest::WriteFileBytes(menu.File(L"Zq Kaputt.lnk"), "no link");
    const std::vector<TProgramEntry> entries = Listed(RemoveBackslash(menu.Path()));

    TShortcutTargets targets;
    EXPECT_EQ(targets.TargetOf(Named(entries, L"Zq Zwei")), L"") << "not read yet";
    EXPECT_EQ(targets.TargetOf(Named(entries, L"Zq Selbst.exe")), Upper(menu.File(L"Zq Selbst.exe")))
        << "a file that is no shortcut starts itself";
    size_t next = 0;
    // No time at all: at most one is read in a turn.
    EXPECT_FALSE(targets.ReadSome(entries, next, -1));
    EXPECT_LT(next, entries.size());
    while (!targets.ReadSome(entries, next, 1000)) {
    }
    EXPECT_EQ(next, entries.size());
    EXPECT_EQ(targets.TargetOf(Named(entries, L"Zq Zwei")), Upper(two));
    EXPECT_EQ(targets.TargetOf(Named(entries, L"Zq 7")), Upper(one));
    EXPECT_EQ(targets.TargetOf(Named(entries, L"Zq Kaputt")), L"") << "a damaged shortcut names nothing";
    EXPECT_TRUE(targets.Changed());

    // The cache keeps them for the next run.
    std::vector<TTextRecord> records;
    targets.Save(records);
    EXPECT_FALSE(targets.Changed());
    TShortcutTargets loaded;
    ASSERT_TRUE(loaded.Load(records));
    EXPECT_EQ(loaded.TargetOf(Named(entries, L"Zq Zwei")), Upper(two));
    next = 0;
    EXPECT_TRUE(loaded.ReadSome(entries, next, -1)) << "all read before: nothing to read";
    EXPECT_FALSE(loaded.Changed());

    // A shortcut made anew for another target has another stamp: unknown until read again.
    Sleep(20);
    ASSERT_TRUE(orbtest::CreateShortcut(menu.File(L"Zq Zwei.lnk"), one));
    const std::vector<TProgramEntry> changed = Listed(RemoveBackslash(menu.Path()));
    EXPECT_EQ(loaded.TargetOf(Named(changed, L"Zq Zwei")), L"");
    next = 0;
    EXPECT_TRUE(loaded.ReadSome(changed, next, 1000));
    EXPECT_EQ(loaded.TargetOf(Named(changed, L"Zq Zwei")), Upper(one));
    // Those no longer in the menu are forgotten.
    DeleteFileW(menu.File(L"Zq 3.lnk").c_str());
    loaded.KeepOnly(Listed(RemoveBackslash(menu.Path())));
    EXPECT_TRUE(loaded.Changed());
    records.clear();
    loaded.Save(records);
    EXPECT_EQ(records.size(), 41u) << "40 shortcuts and a damaged one, one of them removed";
}

}  // namespace
