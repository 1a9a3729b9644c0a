/*
 * Loads the same bytes into a TFileLineList and a plain TStringList through LoadLineListFile and
 * expects both to give the same lines, although the first turns a line into text just when it is
 * asked for. A LineListFileState goes along with the load and serves as the base when
 * SaveLineListFile merges lines that another writer added meanwhile. The first test compares the
 * lists over fixed and random files; the second edits, saves over a changed file, then checks
 * bytes, list and base.
 */
#include "util/FileLineList.h"
#include "util/LineListFile.h"

#include "support/TestSupport.h"
#include "win/Exceptions.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::wstring>;

using orbtest::ItemsOf;

// Fixed cases that touch every rule of the reading, then random bytes under each mark.
std::vector<std::string> SampleFiles()
{
    // Samples with NULs state their length, since a bare literal would end at the first one. Split
    // literals such as "a\xFF" "b" keep the hex escape from swallowing the next letter.
    std::vector<std::string> files = {
        "a\r\nb\rc\nd",
        "a\r\n\r\n\n\rb\n",
        std::string("a\r\nb\0c\r\nd", 9),
        "\xEF\xBB\xBF" "a\xFF" "b\r\n\xE2\x82\xAC\n\x80",
        std::string("\xFF\xFE" "a\0\r\0\n\0\x00\xD8x\0\r\0", 14),
        std::string("\xFE\xFF\0a\0\r\0\n\0b\0", 11),
        std::string("\xFF\xFE" "a\0\0\0b\0", 8),
        "",
    };
    // The fixed seed and plain remainders give the same forty files in every run, ten under each
    // mark.
    std::mt19937 random(20261216u);
    const std::string marks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    for (int round = 0; round < 40; ++round) {
        std::string bytes = marks[round % 4];
        const int length = static_cast<int>(random() % 200);
        // Line breaks and NULs often enough that most files have several lines.
        const char often[] = {'\r', '\n', '\0', 'x'};
        for (int i = 0; i < length; ++i)
            bytes += random() % 8 == 0 ? often[random() % 4] : static_cast<char>(random() % 256);
        files.push_back(bytes);
    }
    return files;
}

TEST(FileLineList, ReadsWhatTheWholeReadingGivesAndDecodesOnlyTheLinesAskedFor)
{
    orbtest::ScratchFolder scratch;
    const std::wstring path = scratch.File(L"runfiles.dat");
    int index = 0;
    for (const std::string& bytes : SampleFiles()) {
        SCOPED_TRACE("file " + std::to_string(index++));
        orbtest::WriteFileBytes(path, bytes);
        TStringList whole;
        TFileLineList lazy;
        // A load has to replace this line; one that appended would fail the count below.
        lazy.Add(L"stale");
        LineListFileState wholeState, lazyState;
        EXPECT_EQ(LoadLineListFile(path, lazy, lazyState), LoadLineListFile(path, whole, wholeState));
        EXPECT_EQ(lazyState.Encoding, wholeState.Encoding);
        // Stops the test on a difference, because the loops below index both lists by one count.
        ASSERT_EQ(lazy.Count(), whole.Count());
        EXPECT_EQ(lazy.HeldAsText(), 0);
        // A copy keeps nothing; asking for a line keeps that one.
        std::wstring copy;
        for (int i = 0; i < lazy.Count(); ++i) {
            lazy.CopyString(i, copy);
            EXPECT_EQ(copy, whole[i]);
        }
        EXPECT_EQ(lazy.HeldAsText(), 0);
        if (lazy.Count() > 0) {
            EXPECT_EQ(lazy[lazy.Count() - 1], whole[whole.Count() - 1]);
            EXPECT_EQ(lazy.HeldAsText(), 1);
        }
        EXPECT_EQ(ItemsOf(lazy), ItemsOf(whole));
        EXPECT_EQ(BaseLines(lazyState), ItemsOf(whole));
    }
}

TEST(FileLineList, EditsSaveAndMergeAsAStringListsDo)
{
    orbtest::ScratchFolder scratch;
    const std::wstring path = scratch.File(L"runfiles.dat");
    orbtest::WriteFileBytes(path, "a\r\nb\r\nc\r\n");
    TFileLineList mine;
    LineListFileState mineState;
    ASSERT_EQ(LoadLineListFile(path, mine, mineState), LineListResult::Ok);
    // Another run appends meanwhile.
    TStringList other;
    LineListFileState otherState;
    ASSERT_EQ(LoadLineListFile(path, other, otherState), LineListResult::Ok);
    other.Add(L"d");
    ASSERT_EQ(SaveLineListFile(path, other, otherState), LineListResult::Ok);

    TObject marker;
    // The edits run from a, b, c to a, c, then a2, c, then a2, x, c, and at last the new character
    // follows.
    mine.Delete(1);
    mine.SetStrings(0, L"a2");
    mine.Insert(1, L"x", &marker);
    mine.Add(L"\u65E5");
    EXPECT_EQ(ItemsOf(mine), (Lines{L"a2", L"x", L"c", L"\u65E5"}));
    EXPECT_EQ(mine.Objects(1), &marker);
    EXPECT_EQ(mine.Objects(2), nullptr);
    EXPECT_THROW(mine.Strings(4), EListError);
    EXPECT_THROW(mine.Delete(-1), EListError);

    // The file now holds a, b, c, d while the base is still a, b, c, so d counts as the other
    // writer's line and is kept, and b stays deleted. The file had no mark; with the new character
    // it is expected as UTF-8 with one.
    ASSERT_EQ(SaveLineListFile(path, mine, mineState, WholeLineKey), LineListResult::Ok);
    const Lines merged = {L"a2", L"x", L"c", L"d", L"\u65E5"};
    EXPECT_EQ(orbtest::ReadFileBytes(path), "\xEF\xBB\xBF" "a2\r\nx\r\nc\r\nd\r\n\xE6\x97\xA5\r\n");
    EXPECT_EQ(ItemsOf(mine), merged);
    EXPECT_EQ(BaseLines(mineState), merged);
}

}  // namespace
