// Packed lines come back exactly as they went in, whatever the text: a table of lines at the
// edges of each byte length, surrogates alone and in pairs, and the characters that end lines
// elsewhere.
#include "util/PackedLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PackedLines, EveryLineComesBackUnchanged)
{
    const std::vector<std::wstring> lines{
        L"",
        L"C:\\Programme\\Editor\\notepad.exe",
        std::wstring(1, wchar_t(0x7F)) + wchar_t(0x80) + wchar_t(0x7FF) + wchar_t(0x800) + wchar_t(0xFFFF),
        L"Übersicht ßäöü",
        L"\u65E5\u672C\u8A9E",
        L"\U0001F600 laughing",                              // a surrogate pair
        std::wstring(L"lone high ") + wchar_t(0xD83D),        // not valid UTF-16, kept all the same
        std::wstring(1, wchar_t(0xDE00)) + L" lone low",
        std::wstring(L"nul\0inside", 10),
        L"line\nbreak\r\ninside",
        L"",
    };
    TPackedLines packed(lines);
    EXPECT_EQ(packed.Count(), lines.size());
    EXPECT_EQ(packed.Unpacked(), lines);

    TPackedLines added;
    for (const std::wstring& line : lines) added.Add(line);
    EXPECT_EQ(added.Unpacked(), lines);
    EXPECT_TRUE(TPackedLines().Unpacked().empty());
}

}  // namespace
