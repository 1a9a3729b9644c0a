// The texts of the directory file list: sizes in short units, the file mask and the time stamp.
#include "controls/DirFileListView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(FormatFileSize, ShortUnitsCutAtTheByteKiloMegaAndGigaBoundaries)
{
    struct Case {
        std::uint64_t Bytes;
        std::wstring Expected;
    };
    const Case cases[] = {
        {0, L"0 Byte"},
        {1, L"1 Byte"},
        {999, L"999 Byte"},
        {1000, L"0.97 KB"},  // four digits do not fit: one unit up
        {1023, L"0.99 KB"},  // cut, never rounded up
        {1024, L"1 KB"},
        {1536, L"1.5 KB"},
        {10239, L"9.99 KB"},
        {102399, L"99.9 KB"},
        {123456, L"120 KB"},  // three digits before the point: no fraction
        {1023999, L"999 KB"},
        {1024000, L"0.97 MB"},
        {1048575, L"0.99 MB"},
        {1048576, L"1 MB"},
        {1073741823, L"0.99 GB"},
        {1073741824, L"1 GB"},
        {4294967295u, L"3.99 GB"},
        // Beyond 32 bits the real size shows, not its low part.
        {5ull << 30, L"5 GB"},
        {1ull << 40, L"1 TB"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFileSize(c.Bytes), c.Expected) << c.Bytes;
}

TEST(MaskAdmits, ExtensionsAfterAnAsteriskAnywhereInTheMask)
{
    struct Case {
        std::wstring Mask, Name;
        bool Admitted;
    };
    const Case cases[] = {
        {L"*.*", L"noext", true},
        {L"*.*", L"a.txt", true},
        {L"*.txt;*.lnk", L"a.TXT", true},
        {L"*.txt;*.lnk", L"b.lnk", true},
        {L"*.txt *.lnk", L"b.lnk", true},
        {L"*.txt;*.lnk", L"c.doc", false},
        {L"*.txt", L"noext", false},
        {L"*.TXT", L"a.txt", true},
        {L"*.html", L"page.htm", true},  // a search for a part of the mask
        {L"*.htm", L"page.html", false},
        {L"*.gz", L"archive.txt.gz", true},
        {L"*.txt", L"archive.txt.gz", false},
        {L".txt", L"a.txt", false},  // no asterisk before it
        {L"*.ÄRGER", L"x.ärger", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskAdmits(c.Mask, c.Name), c.Admitted) << testing::PrintToString(c.Mask) << " "
                                                          << testing::PrintToString(c.Name);
}

FILETIME UtcOfLocal(WORD year, WORD month, WORD day, WORD hour, WORD minute)
{
    SYSTEMTIME local{};
    local.wYear = year;
    local.wMonth = month;
    local.wDay = day;
    local.wHour = hour;
    local.wMinute = minute;
    local.wSecond = 59;
    FILETIME localTime, utc;
    SystemTimeToFileTime(&local, &localTime);
    LocalFileTimeToFileTime(&localTime, &utc);
    return utc;
}

TEST(FormatFileTime, LocalDayMonthTwoDigitYearAndMinutesWithTheTimeSeparator)
{
    EXPECT_EQ(FormatFileTime(UtcOfLocal(2021, 3, 4, 5, 6), L":"), L"04.03.21 05:06");
    EXPECT_EQ(FormatFileTime(UtcOfLocal(2009, 12, 31, 23, 59), L"."), L"31.12.09 23.59");
    EXPECT_EQ(FormatFileTime(UtcOfLocal(2000, 1, 1, 0, 0), L":"), L"01.01.00 00:00");
}

}  // namespace
