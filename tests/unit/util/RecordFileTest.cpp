// The file of records of texts that caches are kept in: what is written comes back, and what is
// not such a file whole (another kind, another version, damaged anywhere, cut short) gives no
// records at all.
#include "util/RecordFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

const char Magic[8] = {'O', 'R', 'B', 'T', 'E', 'S', 'T', 'S'};

const std::vector<TTextRecord> Sample = {
    {L"path", L"C:\\windows\\system32;C:\\windows", L".COM;.EXE"},
    {},
    {L"", L"\u00DF\u4E2D", std::wstring(1, L'\xD800'), std::wstring(L"a\0b", 3)},
    {std::wstring(70000, L'x')},
};

TEST(RecordFile, WhatIsWrittenIsReadBackAsItWas)
{
    std::vector<TTextRecord> read;
    EXPECT_EQ(DecodeRecords(EncodeRecords(Magic, 3, Sample), Magic, 3, read), RecordFileRead::Ok);
    EXPECT_EQ(read, Sample);
    EXPECT_EQ(DecodeRecords(EncodeRecords(Magic, 3, {}), Magic, 3, read), RecordFileRead::Ok);
    EXPECT_TRUE(read.empty());

    orbtest::ScratchFolder folder;
    const std::wstring path = folder.File(L"quellen.dat");
    EXPECT_EQ(ReadRecordFile(path, Magic, 3, 1 << 20, read), RecordFileRead::NotFound);
    ASSERT_TRUE(WriteRecordFile(path, Magic, 3, Sample));
    EXPECT_EQ(ReadRecordFile(path, Magic, 3, 1 << 20, read), RecordFileRead::Ok);
    EXPECT_EQ(read, Sample);
    EXPECT_EQ(ReadRecordFile(path, Magic, 3, 1000, read), RecordFileRead::TooLarge);
    EXPECT_TRUE(read.empty());
}

TEST(RecordFile, AFileNotWholeOrOfAnotherKindGivesNothing)
{
    const std::string bytes = EncodeRecords(Magic, 3, {{L"ab", L"c"}, {L"d"}});
    std::vector<TTextRecord> read;
    const char other[8] = {'O', 'R', 'B', 'I', 'C', 'O', 'N', 'S'};
    EXPECT_EQ(DecodeRecords(bytes, other, 3, read), RecordFileRead::Foreign);
    EXPECT_EQ(DecodeRecords(bytes, Magic, 4, read), RecordFileRead::OtherVersion);
    EXPECT_EQ(DecodeRecords("", Magic, 3, read), RecordFileRead::Foreign);
    EXPECT_EQ(DecodeRecords(bytes + "x", Magic, 3, read), RecordFileRead::Damaged);
    for (size_t length = 8; length < bytes.size(); ++length) {
        read = {{L"left over"}};
        EXPECT_EQ(DecodeRecords(bytes.substr(0, length), Magic, 3, read), RecordFileRead::Damaged) << length;
        EXPECT_TRUE(read.empty());
    }
    // Any one byte changed after the header's version.
    for (size_t at = 12; at < bytes.size(); ++at) {
        std::string changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ 0x21);
        EXPECT_EQ(DecodeRecords(changed, Magic, 3, read), RecordFileRead::Damaged) << at;
    }
}

}  // namespace
