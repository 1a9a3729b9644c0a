#include "util/TextUtils.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using orbtest::ItemsOf;

TEST(TextUtils, BarAndCharSplitsCutAtTheFirstSeparator)
{
    struct Case {
        std::wstring Text, Before, After;
    };
    const Case cases[] = {
        {L"a|b|c", L"a", L"b|c"}, {L"abc", L"abc", L""}, {L"|x", L"", L"x"},
        {L"x|", L"x", L""},       {L"", L"", L""},       {L"||", L"", L"|"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextBeforeBar(c.Text), c.Before) << c.Text;
        EXPECT_EQ(TextAfterBar(c.Text), c.After) << c.Text;
    }
    // A link entry: the name before the first TAB, the path (which may hold TABs) after it.
    EXPECT_EQ(TextBeforeChar(L"a\tb\tc", L'\t'), L"a");
    EXPECT_EQ(TextAfterChar(L"a\tb\tc", L'\t'), L"b\tc");
    EXPECT_EQ(TextBeforeChar(L"Editor", L'\t'), L"Editor");
    EXPECT_EQ(TextAfterChar(L"Editor", L'\t'), L"");
    EXPECT_EQ(TextBeforeChar(L"a|b", L'\t'), L"a|b");
}

TEST(TextUtils, SplitNameValueCutsAtTheFirstEqualsSign)
{
    struct Case {
        std::wstring Text;
        bool Found;
        std::wstring Name, Value;
    };
    const Case cases[] = {
        {L"a=b=c", true, L"a", L"b=c"},
        {L"=v", true, L"", L"v"},
        {L"k=", true, L"k", L""},
        {L"plain", false, L"plain", L""},
        {L"", false, L"", L""},
    };
    for (const Case& c : cases) {
        std::wstring name = L"old", value = L"old";
        EXPECT_EQ(SplitNameValue(c.Text, name, value), c.Found) << c.Text;
        EXPECT_EQ(name, c.Name) << c.Text;
        EXPECT_EQ(value, c.Value) << c.Text;
    }
    std::wstring text = L"key=value", value;
    EXPECT_TRUE(SplitNameValue(text, text, value));  // the text passed as its own name output
    EXPECT_EQ(text, L"key");
    EXPECT_EQ(value, L"value");
}

TEST(TextUtils, CleanIntTextKeepsDigitsAndOneLeadingSign)
{
    struct Case {
        std::wstring Text, Expected;
    };
    const Case cases[] = {
        {L" 12a3 ", L"123"},
        {L"5-", L"5"},
        {L"x-7", L"-7"},  // the sign moves to the front when "x" goes
        {L"--3", L"-3"},
        {L"abc", L"0"},
        {L"-", L"0"},
        {L"+", L"0"},
        {L"", L"0"},
        {L" +42 ", L"+42"},
        {L"+-5", L"+5"},
        {L"a+b-", L"0"},              // only "+" is left
        {L"\t\x01 7\x1F ", L"7"},     // control characters count as blanks at both ends
        {L"1 2", L"12"},              // a blank inside is just another character to delete
        {L"1\u00B22\u0663", L"12"},   // superscript two and Arabic-Indic three are no digits
        {L"\u00A0" L"5", L"5"},       // U+00A0 is not trimmed but deleted
        {L"0042", L"0042"},
    };
    for (const Case& c : cases) EXPECT_EQ(CleanIntText(c.Text), c.Expected) << c.Text;
}

TEST(TextUtils, FloatToTextSepWritesTheShortestFormWithFifteenDigits)
{
    struct Case {
        wchar_t Separator;
        long double Value;
        std::wstring Expected;
    };
    const Case cases[] = {
        {L'.', 0.0L, L"0"},
        {L'.', -0.0L, L"0"},
        {L'.', 1.5L, L"1.5"},
        {L',', 1.5L, L"1,5"},
        {L'.', -2.25L, L"-2.25"},
        {L',', 1234567.25L, L"1234567,25"},  // no thousands separators
        {L'.', 1048576.0L, L"1048576"},
        {L'.', 0.1, L"0.1"},                 // the double's binary error is below 15 digits
        {L'.', 0.1 + 0.2, L"0.3"},
        {L'.', 1.0L / 3, L"0.333333333333333"},
        {L'.', 2.0L / 3, L"0.666666666666667"},
        {L'.', 9.9999999999999999L, L"10"},  // rounding carries into a new digit
        {L'.', 123456789012345.0L, L"123456789012345"},
        {L'.', 1e15L, L"1E15"},
        {L'.', 1234567890123456.0L, L"1.23456789012346E15"},
        {L'.', 0.00001L, L"0.00001"},
        {L'.', 0.0000125L, L"0.0000125"},
        {L'.', 0.0000012L, L"1.2E-6"},
        {L',', -1.5e-7L, L"-1,5E-7"},
        {L'.', 1e300L, L"1E300"},
        {L'.', 1e4000L, L"1E4000"},  // beyond the range of a double
        {L'.', std::numeric_limits<long double>::infinity(), L"INF"},
        {L'.', -std::numeric_limits<long double>::infinity(), L"-INF"},
        {L'.', std::numeric_limits<long double>::quiet_NaN(), L"NAN"},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatToTextSep(c.Separator, c.Value), c.Expected) << c.Expected;
}

TEST(TextUtils, FloatToTextSepIgnoresAndKeepsTheCLocale)
{
    // A locale whose decimal point is a comma must not leak into the result.
    const char* german = std::setlocale(LC_NUMERIC, "German_Germany.1252");
    if (!german) german = std::setlocale(LC_NUMERIC, "de-DE");
    if (!german) GTEST_SKIP() << "no German locale to switch to";
    const std::string before = german;
    const std::wstring text = FloatToTextSep(L'.', 2.5L);
    const std::string after = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(text, L"2.5");
    EXPECT_EQ(after, before);
}

TEST(TextUtils, PosFromFindsTheFirstOccurrenceAtOrAfterStart)
{
    struct Case {
        int Start;
        std::wstring Text, Sought;
        int Expected;
    };
    const Case cases[] = {
        {1, L"abcabc", L"bc", 2}, {2, L"abcabc", L"bc", 2}, {3, L"abcabc", L"bc", 5},
        {6, L"abcabc", L"bc", 0}, {6, L"abcabc", L"c", 6},  {7, L"abcabc", L"c", 0},
        {0, L"abcabc", L"bc", 2}, {-5, L"abc", L"a", 1},    {1, L"abc", L"", 0},
        {1, L"", L"a", 0},        {2, L"aaa", L"aa", 2},    {1, L"ab", L"abc", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PosFrom(c.Start, c.Text, c.Sought), c.Expected) << c.Start << " " << testing::PrintToString(c.Text);
}

TEST(TextUtils, SplitTextReplacesTheListWithTheItems)
{
    struct Case {
        std::wstring Text, Separator;
        std::vector<std::wstring> Expected;
    };
    const Case cases[] = {
        {L"\\a\\b", L"\\", {L"", L"a", L"b"}},
        {L"a", L"\\", {L"a"}},
        {L"a\\b\\", L"\\", {L"a", L"b"}},
        {L"a\\\\b", L"\\", {L"a", L"", L"b"}},
        {L"\\", L"\\", {L""}},
        {L"", L"\\", {}},
        {L"C:\\Tools|Editor", L"|", {L"C:\\Tools", L"Editor"}},
        // Overlapping two-character separators are all found; the item between them would end
        // before it starts and comes out empty.
        {L"xaaay", L"aa", {L"x", L"", L"y"}},
        {L"x--y--", L"--", {L"x", L"y"}},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.Add(L"stale");
        SplitText(c.Text, c.Separator, list);
        EXPECT_EQ(ItemsOf(list), c.Expected) << testing::PrintToString(c.Text);
    }
}

TEST(TextUtils, SplitNumberRunsCutsDigitAndOtherRuns)
{
    struct Case {
        std::wstring Text;
        std::vector<std::wstring> Expected;
    };
    const Case cases[] = {
        {L"file12b003", {L"file", L"12", L"b", L"003"}},
        {L"", {}},
        {L"123", {L"123"}},
        {L"12ab", {L"12", L"ab"}},
        {L"1 2", {L"1", L" ", L"2"}},
        {L"x\u0663y\uFF11", {L"x\u0663y\uFF11"}},  // only ASCII digits make a digit run
    };
    for (const Case& c : cases) {
        TStringList list;
        list.Add(L"stale");
        SplitNumberRuns(c.Text, list);
        EXPECT_EQ(ItemsOf(list), c.Expected) << testing::PrintToString(c.Text);
    }
}

}  // namespace
