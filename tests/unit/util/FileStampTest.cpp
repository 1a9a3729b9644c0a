// A file's stamp tells a change on disk: a new size, a new write time, a file that came or went.
#include "support/TestSupport.h"
#include "util/FileStamp.h"

#include <gtest/gtest.h>

using namespace orbtest;

namespace {

void SetWriteTime(const std::wstring& path, std::uint64_t time)
{
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME ft{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &ft));
    CloseHandle(file);
}

TEST(FileStamp, ChangesWithTheFileAndOnlyThen)
{
    ScratchFolder folder;
    const std::wstring path = folder.File(L"links.dat");
    const TFileStamp missing = FileStampOf(path);
    EXPECT_FALSE(missing.Exists);

    WriteFileBytes(path, "abc");
    SetWriteTime(path, 132000000000000000ull);
    const TFileStamp first = FileStampOf(path);
    EXPECT_TRUE(first.Exists);
    EXPECT_EQ(first.Size, 3u);
    EXPECT_EQ(first.LastWrite, 132000000000000000ull);
    EXPECT_NE(first, missing);
    EXPECT_EQ(FileStampOf(path), first) << "looking changes nothing";

    // The same size written at another time, and another size at the same time.
    WriteFileBytes(path, "xyz");
    SetWriteTime(path, 132000000000000001ull);
    EXPECT_NE(FileStampOf(path), first);
    WriteFileBytes(path, "abcd");
    SetWriteTime(path, 132000000000000000ull);
    EXPECT_NE(FileStampOf(path), first);

    DeleteFileW(path.c_str());
    EXPECT_EQ(FileStampOf(path), missing);
}

}  // namespace
