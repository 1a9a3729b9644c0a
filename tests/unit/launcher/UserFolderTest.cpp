// The user's own folder: found below the local application data folder, and the files that
// earlier versions kept in the data folder taken over into it (moved, or merged with the user's
// where both are there) and removed from the data folder.
#include "launcher/DataFolder.h"
#include "launcher/Globals.h"
#include "launcher/UserFolder.h"
#include "support/TestSupport.h"
#include "util/IconCache.h"
#include "util/LineListFile.h"
#include "util/SearchHistory.h"
#include "util/ShellUtils.h"
#include "win/Handles.h"
#include "win/ShellIcons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orbtest;

namespace {

// As ARGB values all three have the top byte FF, so none equals the 0 that ColourIn returns for a
// missing picture.
constexpr std::uint32_t Red = 0xFFFF0000u, Green = 0xFF00FF00u, Blue = 0xFF0000FFu;

// One value per pixel, cx times cy of them, in the same size that IconFile and ColourIn give their
// caches; at 16 x 16 that is 256 values.
TIconPixels Solid(std::uint32_t argb)
{
    const SIZE size = SystemSmallIconSize();
    return TIconPixels(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy), argb);
}

// The bytes of a cache file built in memory. Every entry gets the same stamp {1, 2}, so two files
// made here differ only in their keys and colours.
std::string IconFile(const std::vector<std::pair<std::wstring, std::uint32_t>>& entries)
{
    const SIZE size = SystemSmallIconSize();
    TIconCache cache(size.cx, size.cy);
    for (const auto& [key, colour] : entries) cache.Put(key, {1, 2}, Solid(colour), IconCacheToday());
    return cache.Encode(IconCacheToday());
}

// The colour of each key's picture in the file; 0 for a key it lacks.
std::uint32_t ColourIn(const std::wstring& file, const std::wstring& key)
{
    const SIZE size = SystemSmallIconSize();
    TIconCache cache(size.cx, size.cy);
    // A file that cannot be read also gives 0, so an expected colour proves both that the file is
    // readable and that the key is in it.
    if (ReadIconCacheFile(file, cache) != IconCacheRead::Ok) return 0;
    // Looked up by key alone, without a stamp. Solid fills a picture with one colour, so the first
    // pixel stands for the whole.
    const TIconPixels* pixels = cache.FindAny(key);
    return pixels && !pixels->empty() ? (*pixels)[0] : 0;
}

std::string HistoryFile(const std::vector<std::wstring>& lines)
{
    TStringList list;
    for (const std::wstring& line : lines) list.Add(line);
    return EncodeLineList(list, TextEncoding::Utf8);
}

// Old plays the data folder and New the user's. The contents are made once per test and overlap on
// purpose: one choice is in both histories with different counts, the starts differ, and B.lnk is
// in both icon files with different colours.
struct UserFolderFiles : ::testing::Test {
    ScratchFolder Old, New;
    const std::string OldHistory = HistoryFile(
        {L"choice\tei\t3\t20250101000000\tC:\\Eins.lnk", L"start\t1\t20250101000000\tC:\\Alt.lnk"});
    const std::string NewHistory = HistoryFile(
        {L"choice\tei\t2\t20250201000000\tC:\\Eins.lnk", L"start\t4\t20250201000000\tC:\\Neu.lnk"});
    const std::string OldIcons = IconFile({{L"C:\\A.lnk", Red}, {L"C:\\B.lnk", Blue}});
    const std::string NewIcons = IconFile({{L"C:\\B.lnk", Green}, {L"C:\\C.lnk", Green}});

    std::wstring OldFile(const wchar_t* name) const { return Old.File(name); }
    std::wstring NewFile(const wchar_t* name) const { return New.File(name); }
    // One test sets the global DataFolder and has UserFolder set; neither may reach the next test.
    void TearDown() override { ResetProgramState(); }
};

TEST_F(UserFolderFiles, InOnePlaceOnlyTheFilesEndInTheUsersFolderAsTheyAre)
{
    struct Case {
        const char* What;
        bool InDataFolder;  // else in the user's folder
    };
    for (const Case& c : {Case{"only in the data folder: moved", true}, Case{"only the user's: left", false}}) {
        SCOPED_TRACE(c.What);
        for (const wchar_t* name : {SearchHistoryFileName, IconCacheFileName}) {
            // Both cases share the two folders, so each begins by clearing both names in both
            // places. A name that is not there makes the call fail, which does not matter here.
            DeleteFileW(OldFile(name).c_str());
            DeleteFileW(NewFile(name).c_str());
        }
        const std::string history = c.InDataFolder ? OldHistory : NewHistory, icons = c.InDataFolder ? OldIcons : NewIcons;
        WriteFileBytes(c.InDataFolder ? OldFile(SearchHistoryFileName) : NewFile(SearchHistoryFileName), history);
        WriteFileBytes(c.InDataFolder ? OldFile(IconCacheFileName) : NewFile(IconCacheFileName), icons);
        TakeOverUserFiles(Old.Path(), New.Path());
        // Compared byte for byte: a file that is in one place only must not come out re-encoded.
        EXPECT_EQ(ReadFileBytes(NewFile(SearchHistoryFileName)), history);
        EXPECT_EQ(ReadFileBytes(NewFile(IconCacheFileName)), icons);
        EXPECT_FALSE(FileExists(OldFile(SearchHistoryFileName)));
        EXPECT_FALSE(FileExists(OldFile(IconCacheFileName)));
    }
}

TEST_F(UserFolderFiles, InBothPlacesTheyAreMergedIntoTheUsersAndRemovedFromTheDataFolder)
{
    WriteFileBytes(OldFile(SearchHistoryFileName), OldHistory);
    WriteFileBytes(OldFile(IconCacheFileName), OldIcons);
    WriteFileBytes(NewFile(SearchHistoryFileName), NewHistory);
    WriteFileBytes(NewFile(IconCacheFileName), NewIcons);
    TakeOverUserFiles(Old.Path(), New.Path());

    const TSearchHistory history = SearchHistoryIn(NewFile(SearchHistoryFileName));
    ASSERT_EQ(history.Choices().size(), 1u);
    // 3 uses in the data folder's file and 2 in the user's make 5.
    EXPECT_EQ(history.Choices()[0].Count, 5u) << "the uses of both files";
    // The later of the two stamps, 1 January and 1 February 2025, stays.
    EXPECT_EQ(history.Choices()[0].Stamp, 20250201000000u);
    // Alt.lnk comes from one file and Neu.lnk from the other, so both remain.
    ASSERT_EQ(history.Starts().size(), 2u);
    // The merged history still begins with the UTF-8 byte order mark.
    EXPECT_EQ(ReadFileBytes(NewFile(SearchHistoryFileName)).substr(0, 3), "\xEF\xBB\xBF");
    // The user's own picture of an entry both have stays; the data folder's others join it.
    EXPECT_EQ(ColourIn(NewFile(IconCacheFileName), L"C:\\A.lnk"), Red);
    // Blue here would mean that the data folder's picture had replaced the user's.
    EXPECT_EQ(ColourIn(NewFile(IconCacheFileName), L"C:\\B.lnk"), Green);
    EXPECT_EQ(ColourIn(NewFile(IconCacheFileName), L"C:\\C.lnk"), Green);
    EXPECT_FALSE(FileExists(OldFile(SearchHistoryFileName)));
    EXPECT_FALSE(FileExists(OldFile(IconCacheFileName)));

    // Taken over once: a second start adds nothing again.
    TakeOverUserFiles(Old.Path(), New.Path());
    // Counting the old file's 3 uses a second time would give 8.
    EXPECT_EQ(SearchHistoryIn(NewFile(SearchHistoryFileName)).Choices()[0].Count, 5u);
}

TEST_F(UserFolderFiles, AFileThatCannotBeReadNowWaitsForTheNextStart)
{
    WriteFileBytes(OldFile(SearchHistoryFileName), OldHistory);
    WriteFileBytes(NewFile(SearchHistoryFileName), NewHistory);
    {
        // Another program has the old file open for itself.
        UniqueFile holder(
            CreateFileW(OldFile(SearchHistoryFileName).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        // Share mode 0 makes every other open of the file fail while the holder lives. Its block
        // must end before the old file is read below, as that read would fail too.
        ASSERT_TRUE(holder);
        TakeOverUserFiles(Old.Path(), New.Path());
    }
    // Neither file may have changed: uses already added to the user's file while the old one
    // stayed would be counted again next time.
    EXPECT_EQ(ReadFileBytes(OldFile(SearchHistoryFileName)), OldHistory);
    EXPECT_EQ(ReadFileBytes(NewFile(SearchHistoryFileName)), NewHistory);
    // With the handle closed, the same call now merges as usual, again 3 + 2.
    TakeOverUserFiles(Old.Path(), New.Path());
    EXPECT_EQ(SearchHistoryIn(NewFile(SearchHistoryFileName)).Choices()[0].Count, 5u);
    EXPECT_FALSE(FileExists(OldFile(SearchHistoryFileName)));
}

TEST_F(UserFolderFiles, TheUsersFolderIsMadeBelowTheBaseAndTakesTheDataFoldersFiles)
{
    ResetProgramState();
    DataFolder = Old.Path();
    WriteFileBytes(OldFile(SearchHistoryFileName), OldHistory);
    // New.Path() ends in a backslash, while the base handed over has had it removed; the result
    // has to end in one again.
    const std::wstring expected = New.Path() + L"Corvalin\\Orbelle\\1.0\\";
    EXPECT_EQ(ResolveUserFolder(RemoveBackslash(New.Path())), expected);
    EXPECT_EQ(UserFolder, expected);
    EXPECT_TRUE(FolderExists(expected));
    // The name is spelled out here, so changing the constant, which would leave existing files
    // unfound, fails the test.
    EXPECT_EQ(UserFilePath(SearchHistoryFileName), expected + L"suchverlauf.dat");
    EXPECT_EQ(ReadFileBytes(expected + SearchHistoryFileName), OldHistory);
    EXPECT_FALSE(FileExists(OldFile(SearchHistoryFileName)));

    // A data folder that is the user's folder itself (chosen so) keeps its files.
    DataFolder = expected;
    EXPECT_EQ(ResolveUserFolder(RemoveBackslash(New.Path())), expected);
    // Source and target are one file here: merging it with itself would double the counts, and
    // removing the old one would lose the history.
    EXPECT_EQ(ReadFileBytes(expected + SearchHistoryFileName), OldHistory);

    // No base: no folder, and the files have no path.
    EXPECT_EQ(ResolveUserFolder(L""), L"");
    // The folder set by the calls before must be cleared, not left standing.
    EXPECT_EQ(UserFolder, L"");
    // A bare file name would be a relative path and land in whatever directory is current.
    EXPECT_EQ(UserFilePath(SearchHistoryFileName), L"");
    // The system's own base is there.
    EXPECT_TRUE(FolderExists(LocalAppDataFolder())) << testing::PrintToString(LocalAppDataFolder());
}

}  // namespace
