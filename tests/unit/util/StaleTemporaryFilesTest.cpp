// What cut-off writes of a file left beside it: removed once they are a day old, and nothing
// else beside the file.
#include "util/AtomicFile.h"
#include "util/FileStamp.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace orbtest;

namespace {

constexpr std::uint64_t Hour = 60ull * 60 * 10000000;

void SetWritten(const std::wstring& path, std::uint64_t ticks)
{
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME time{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
    CloseHandle(file);
}

TEST(StaleTemporaryFiles, OnlyTheFilesTemporaryFilesADayOldAreRemoved)
{
    ScratchFolder scratch;
    const std::wstring path = scratch.File(L"links.dat");
    const std::uint64_t now = FileTimeNow();
    struct Case {
        const wchar_t* Name;
        std::uint64_t Age;
        bool Removed;
    };
    const Case cases[] = {
        {L"links.dat.1a2b-0.tmp", 25 * Hour, true},
        {L"links.dat.ff-17.tmp", 30 * 24 * Hour, true},
        // A write that may still be under way.
        {L"links.dat.1a2b-1.tmp", 23 * Hour, false},
        // Not one of ours: other names, another file's, the file itself and what is kept on purpose.
        {L"links.dat.backup.tmp", 48 * Hour, false},
        {L"links.dat.1a2b-.tmp", 48 * Hour, false},
        {L"links.dat.-3.tmp", 48 * Hour, false},
        {L"links.dat.12x4-3.tmp", 48 * Hour, false},
        {L"links.dat.1a2b-3x.tmp", 48 * Hour, false},
        {L"runfiles.dat.1a2b-0.tmp", 48 * Hour, false},
        {L"links.dat", 48 * Hour, false},
        {L"links.dat.damaged-20250101-120000", 48 * Hour, false},
        {L"$1A2B.TMP", 48 * Hour, false},
    };
    for (const Case& c : cases) {
        WriteFileBytes(scratch.File(c.Name), "x");
        SetWritten(scratch.File(c.Name), now - c.Age);
    }
    RemoveStaleTemporaryFiles(path, now);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Name, c.Name + wcslen(c.Name)));
        EXPECT_EQ(GetFileAttributesW(scratch.File(c.Name).c_str()) == INVALID_FILE_ATTRIBUTES, c.Removed);
    }
    // A folder that is gone, or a name without one: nothing to do, nothing fails.
    RemoveStaleTemporaryFiles(scratch.File(L"gone\\links.dat"), now);
    RemoveStaleTemporaryFiles(L"links.dat", now);
}

}  // namespace
