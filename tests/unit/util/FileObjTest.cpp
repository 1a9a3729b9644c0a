// The binary file object: typed values with their exact bytes, open modes and sharing, the
// error table, positions and sizes, time stamps, attributes, the information record and the
// checksum.
#include "support/TestSupport.h"
#include "util/FileObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace orbtest;

namespace {

// Takes int so that values such as 0xFF can stand in the braces, where a narrowing to char would
// not compile. Zero bytes count towards the length like the others.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// Gives two digits and a blank per byte, so 0xAB becomes "AB ", and a failed comparison prints
// readable bytes. The loop variable is unsigned because a negative char would index outside the
// digits.
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

// Comparing bits tells 0.0 from -0.0, which == takes as equal.
std::uint64_t BitsOf(double d)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof(bits));
    return bits;
}

class FileObj : public ::testing::Test {
protected:
    ScratchFolder Folder;
    // Declared after Folder because its initializer calls Folder; members are built in the order
    // they are declared.
    std::wstring Path = Folder.File(L"data.bin");
};

// ---- Typed values

struct TypedCase {
    const char* Name;
    // Runs on a file that has just been created, so it starts at position 0.
    std::function<void(TFile&)> Write;
    // The content of the whole file afterwards, length prefixes included.
    std::string Expected;
    // Gets a second object opened for reading, so it sees what reached the disk and not what the
    // writer still held.
    std::function<void(TFile&)> ReadAndCheck;
};

// Numbers are little-endian. A string starts with a four-byte count of characters, not bytes: "ab"
// by WriteStr is 2 followed by four bytes, while WriteAnsiStr spends one byte on a character.
// WriteFloat and WriteExt give ten bytes: -2.5 is -1.25 * 2^1, so the exponent 0x3FFF + 1 with the
// sign bit is C000 and the significand begins with A0.
TEST_F(FileObj, EveryTypedValueHasItsExactBytesAndReadsBack)
{
    const TypedCase cases[] = {
        {"Int 0x12345678", [](TFile& f) { f.WriteInt(0x12345678); }, Bytes({0x78, 0x56, 0x34, 0x12}),
         [](TFile& f) { EXPECT_EQ(f.ReadInt(), 0x12345678); }},
        {"Int -2", [](TFile& f) { f.WriteInt(-2); }, Bytes({0xFE, 0xFF, 0xFF, 0xFF}),
         [](TFile& f) { EXPECT_EQ(f.ReadInt(), -2); }},
        {"Int64 5632", [](TFile& f) { f.WriteInt64(5632); }, Bytes({0x00, 0x16, 0, 0, 0, 0, 0, 0}),
         [](TFile& f) { EXPECT_EQ(f.ReadInt64(), 5632); }},
        {"Int64 minimum", [](TFile& f) { f.WriteInt64(std::numeric_limits<std::int64_t>::min()); },
         Bytes({0, 0, 0, 0, 0, 0, 0, 0x80}),
         [](TFile& f) { EXPECT_EQ(f.ReadInt64(), std::numeric_limits<std::int64_t>::min()); }},
        {"Float 1", [](TFile& f) { f.WriteFloat(1.0); }, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}),
         [](TFile& f) { EXPECT_EQ(f.ReadFloat(), 1.0); }},
        {"Ext -2.5", [](TFile& f) { f.WriteExt(-2.5); }, Bytes({0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0}),
         [](TFile& f) { EXPECT_EQ(f.ReadExt(), -2.5); }},
        {"Float 0", [](TFile& f) { f.WriteFloat(0.0); }, std::string(10, '\0'),
         [](TFile& f) { EXPECT_EQ(BitsOf(f.ReadFloat()), 0u); }},
        {"Dbl 1", [](TFile& f) { f.WriteDbl(1.0); }, Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}),
         [](TFile& f) { EXPECT_EQ(f.ReadDbl(), 1.0); }},
        {"Dbl -0.1", [](TFile& f) { f.WriteDbl(-0.1); }, Bytes({0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0xBF}),
         [](TFile& f) { EXPECT_EQ(f.ReadDbl(), -0.1); }},
        {"Bool true", [](TFile& f) { f.WriteBool(true); }, Bytes({1}), [](TFile& f) { EXPECT_TRUE(f.ReadBool()); }},
        {"Bool false", [](TFile& f) { f.WriteBool(false); }, Bytes({0}),
         [](TFile& f) { EXPECT_FALSE(f.ReadBool()); }},
        {"Byte", [](TFile& f) { f.WriteByte(0xAB); }, Bytes({0xAB}), [](TFile& f) { EXPECT_EQ(f.ReadByte(), 0xAB); }},
        {"AnsiStr abc", [](TFile& f) { f.WriteAnsiStr(L"abc"); }, Bytes({3, 0, 0, 0, 'a', 'b', 'c'}),
         [](TFile& f) { EXPECT_EQ(f.ReadAnsiStr(), L"abc"); }},
        {"AnsiStr empty", [](TFile& f) { f.WriteAnsiStr(L""); }, Bytes({0, 0, 0, 0}),
         [](TFile& f) { EXPECT_EQ(f.ReadAnsiStr(), L""); }},
        {"Str ab", [](TFile& f) { f.WriteStr(L"ab"); }, Bytes({2, 0, 0, 0, 'a', 0, 'b', 0}),
         [](TFile& f) { EXPECT_EQ(f.ReadStr(), L"ab"); }},
        {"Str with umlaut and euro", [](TFile& f) { f.WriteStr(L"\u00E4\u20AC"); },
         Bytes({2, 0, 0, 0, 0xE4, 0x00, 0xAC, 0x20}), [](TFile& f) { EXPECT_EQ(f.ReadStr(), L"\u00E4\u20AC"); }},
        {"Str empty", [](TFile& f) { f.WriteStr(L""); }, Bytes({0, 0, 0, 0}),
         [](TFile& f) { EXPECT_EQ(f.ReadStr(), L""); }},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Opening for writing keeps an existing file's content, so without this the eight bytes of
        // "Dbl 1" would be followed by the last two of the ten written for "Float 0".
        DeleteFileW(Path.c_str());
        {
            // The scope ends the writing object before the file is read back. A file created by
            // Open is not shared whatever the mode says, so a handle still open would keep the
            // readers out.
            TFile file(Path);
            ASSERT_TRUE(file.Open(fmOpenWrite | fmShareDenyWrite));
            c.Write(file);
            EXPECT_FALSE(file.Error().IsError());
        }
        EXPECT_EQ(Hex(ReadFileBytes(Path)), Hex(c.Expected));
        TFile file(Path);
        ASSERT_TRUE(file.Open(fmOpenRead | fmShareDenyNone));
        c.ReadAndCheck(file);
        EXPECT_EQ(file.Pos(), static_cast<std::int32_t>(c.Expected.size())) << "the reader took all the bytes";
    }
}

TEST_F(FileObj, AnyNonZeroByteReadsAsTrue)
{
    // 0x02 has its lowest bit clear and 0xFF is not 1, so a reader that tested one bit or compared
    // with 1 would fail here.
    WriteFileBytes(Path, Bytes({0x00, 0x02, 0xFF}));
    TFile file(Path);
    ASSERT_TRUE(file.Open(fmOpenRead));
    EXPECT_FALSE(file.ReadBool());
    EXPECT_TRUE(file.ReadBool());
    EXPECT_TRUE(file.ReadBool());
}

// The 10-byte values against the x87 format of the compiler's long double, where it is that
// format (MinGW on x86): writing must give its bytes, reading must round as the FPU does.
TEST(ExtendedFormat, MatchesTheX87FormatBothWays)
{
    // 64 significand bits mark the x87 format; a long double that is just a double has 53. This is
    // no template, so the branch not taken is still compiled and must stay valid for either
    // format.
    if constexpr (std::numeric_limits<long double>::digits != 64) {
        GTEST_SKIP() << "long double is not the x87 format here";
    } else {
        // The edges of the double range: the largest value, the smallest normal one, several
        // subnormals, the infinities and minus zero. The subnormals are the hard ones, because the
        // wider exponent of the ten-byte form holds them as normal numbers and their significand
        // has to be shifted up.
        const double doubles[] = {
            1.0, -1.0, 0.5, 3.141592653589793, 1.0 / 3.0, 1e308, -1e-308,
            std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
            std::numeric_limits<double>::denorm_min(), -4.9e-322, 2.2250738585072009e-308,
            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), -0.0};
        for (double d : doubles) {
            SCOPED_TRACE(testing::Message() << d);
            long double ld = d;
            unsigned char expected[16] = {};
            // Ten bytes hold the value. The rest of a long double in memory is padding with no
            // defined content, so it is not compared.
            std::memcpy(expected, &ld, 10);
            unsigned char bytes[10];
            DoubleToExtended(d, bytes);
            EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(bytes), 10)),
                      Hex(std::string(reinterpret_cast<char*>(expected), 10)));
            // A double fits the wider format exactly, so the way back must return the same bits
            // with no rounding.
            EXPECT_EQ(BitsOf(ExtendedToDouble(bytes)), BitsOf(d));
        }

        // Extended values with more precision or range than a double: halfway cases, values
        // that become subnormal, zero or infinity, and a spread of exponents and significands.
        std::vector<long double> extended = {
            1.0L / 3.0L, std::sqrt(2.0L), 1.0L + std::ldexp(1.0L, -53), 1.0L + 3 * std::ldexp(1.0L, -53),
            std::ldexp(1.5L, -1075), std::ldexp(1.0L, -1075), std::ldexp(1.0L, -1076), std::ldexp(3.0L, -1076),
            std::ldexp(1.0L, -1080), std::ldexp(1.0L, 1024), std::ldexp(1.0L, -16400), std::ldexp(1.0L, 16000),
            std::ldexp(0x1.fffffffffffffffep0L, 1023), -std::ldexp(0x1.fffffffffffff7ffp0L, -1023)};
        std::uint64_t seed = 0x9E3779B97F4A7C15ull;
        for (int i = 0; i < 2000; ++i) {
            // A linear congruential step; unsigned overflow wraps modulo 2^64, which is what it
            // relies on. The fixed seed repeats the same 2000 values in every run.
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            // The ten-byte format stores the leading 1 of the significand, so the top bit must be
            // set for a normal number.
            const std::uint64_t mantissa = seed | (std::uint64_t(1) << 63);
            // Gives -1150 to 1149. Doubles end just below 2^1024 and their smallest subnormal is
            // 2^-1074, so both ends overshoot and produce infinities and zeros too.
            const int exponent = static_cast<int>((seed >> 7) % 2300) - 1150;  // around the double range
            // Dividing by 2^63 puts the significand between 1 and 2, so exponent is the real
            // binary exponent. Multiplier and increment above are odd, so the lowest bit flips
            // each round and the signs alternate.
            extended.push_back(std::ldexp(static_cast<long double>(mantissa), exponent - 63) * ((seed & 1) ? -1 : 1));
        }
        for (long double ld : extended) {
            unsigned char bytes[16] = {};
            std::memcpy(bytes, &ld, 10);
            // The compiler's own conversion is the reference, rounding halfway cases to the even
            // neighbour. 1 + 2^-53 goes down to 1, while 1 + 3 * 2^-53 goes up to 1 + 2^-51.
            // 2^-1075 is half the smallest subnormal and becomes 0, but 1.5 * 2^-1075 is rounded
            // up to 2^-1074.
            const double expected = static_cast<double>(ld);
            ASSERT_EQ(BitsOf(ExtendedToDouble(bytes)), BitsOf(expected))
                << "bytes " << Hex(std::string(reinterpret_cast<char*>(bytes), 10));
        }
    }
}

TEST(ExtendedFormat, NaNStaysNaN)
{
    unsigned char bytes[10];
    DoubleToExtended(std::numeric_limits<double>::quiet_NaN(), bytes);
    // Byte 9 holds the sign and the upper seven exponent bits, byte 8 the lower eight. The mask
    // drops the sign, which has no meaning for a NaN. Infinity has the same exponent bits, so
    // isnan below has to tell the two apart.
    EXPECT_EQ(bytes[9] & 0x7F, 0x7F);
    EXPECT_EQ(bytes[8], 0xFF);
    EXPECT_TRUE(std::isnan(ExtendedToDouble(bytes)));
}

// ---- Strings with damaged counts

TEST_F(FileObj, StringCountsOfZeroOrLessGiveEmptyTextAndConsumeOnlyTheCount)
{
    for (int count : {0, -1, -100000}) {
        SCOPED_TRACE(count);
        std::string bytes(4, '\0');
        std::memcpy(&bytes[0], &count, 4);
        // The four letters behind the count would be taken as text if a negative count were read
        // as a large unsigned one; the position after reading shows that they were left alone.
        WriteFileBytes(Path, bytes + "xyzw");
        TFile file(Path);
        ASSERT_TRUE(file.Open(fmOpenRead));
        EXPECT_EQ(file.ReadStr(), L"");
        EXPECT_EQ(file.Pos(), 4);
        file.SetPos(0);
        EXPECT_EQ(file.ReadAnsiStr(), L"");
        EXPECT_EQ(file.Pos(), 4);
    }
}

TEST_F(FileObj, ACountBeyondTheEndGivesWhatIsThere)
{
    // A count of 2^31 - 1 would ask for 4 GiB if taken at its word.
    WriteFileBytes(Path, Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a', 0, 'b', 0, 'c'}));
    TFile file(Path);
    ASSERT_TRUE(file.Open(fmOpenRead));
    EXPECT_EQ(file.ReadStr(), L"ab");  // the dangling odd byte is dropped
    file.SetPos(0);
    // Here the count is in bytes, so the five that remain all become characters, NULs included.
    // The explicit length keeps the expected text from ending at the first NUL.
    EXPECT_EQ(file.ReadAnsiStr(), std::wstring(L"a\0b\0c", 5));
}

TEST_F(FileObj, AValueCutByTheEndOfTheFileKeepsTheBytesThatCame)
{
    WriteFileBytes(Path, Bytes({0x34, 0x12}));
    TFile file(Path);
    ASSERT_TRUE(file.Open(fmOpenRead));
    // The two bytes fill the low end of the value and the missing six count as zero, so 34 12
    // gives 0x1234. With nothing left at all, the next read gives 0.
    EXPECT_EQ(file.ReadInt64(), 0x1234);
    EXPECT_EQ(file.Pos(), 2);
    EXPECT_EQ(file.ReadInt(), 0);
    EXPECT_FALSE(file.Error().IsError()) << "a short read at the end is no failure";
}

// ---- Opening

TEST_F(FileObj, WriteModeCreatesAMissingFileAndNeverTruncatesAnExistingOne)
{
    {
        TFile file(Path);
        // 33 is 0x21: write access in the low hex digit, and in the high one the sharing that lets
        // others read but not write.
        ASSERT_TRUE(file.Open(33));
        EXPECT_TRUE(file.IsOpen());
        file.WriteStr(L"0123456789");
    }
    // Four bytes of count and ten characters of two bytes each.
    ASSERT_EQ(ReadFileBytes(Path).size(), 24u);
    {
        TFile file(Path);
        ASSERT_TRUE(file.Open(33));
        // Eight bytes replace the count and the characters 0 and 1, so what is left begins with 2.
        file.WriteInt64(5632);
    }
    const std::string bytes = ReadFileBytes(Path);
    ASSERT_EQ(bytes.size(), 24u) << "the rest of the file stays";
    EXPECT_EQ(Hex(bytes.substr(0, 8)), Hex(Bytes({0x00, 0x16, 0, 0, 0, 0, 0, 0})));
    // The literals are split because "\0" directly followed by a digit would be read as one octal
    // escape.
    EXPECT_EQ(bytes.substr(8), std::string("2\0" "3\0" "4\0" "5\0" "6\0" "7\0" "8\0" "9\0", 16));
}

TEST_F(FileObj, OpenFailuresHaveTheirNumbersAndLeaveTheObjectClosed)
{
    CreateDirectoryW(Folder.File(L"sub").c_str(), nullptr);
    // The last two modes each break one digit: 0x51 has a valid access but sharing above 4, 0x43
    // valid sharing but access 3. Both must fail as error 2 before the file is created, which the
    // check after the loop confirms for the first of them.
    struct Case {
        const char* What;
        std::wstring Name;
        std::uint32_t Mode;
        std::int32_t Number;
        const wchar_t* Text;
    } cases[] = {
        {"empty name", L"", 64, 1, L"No valid file name."},
        {"missing file for reading", Folder.File(L"missing.bin"), 64, 2, L"Cannot open file."},
        {"missing folder", Folder.File(L"no\\such.bin"), 33, 2, L"Cannot open file."},
        {"directory for writing", Folder.File(L"sub"), 33, 2, L"Cannot open file."},
        {"mode above 0x4F", Folder.File(L"new1.bin"), 0x51, 2, L"Cannot open file."},
        {"access 3", Folder.File(L"new2.bin"), 0x43, 2, L"Cannot open file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TFile file(c.Name);
        EXPECT_FALSE(file.Open(c.Mode));
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.Handle(), INVALID_HANDLE_VALUE);
        EXPECT_EQ(file.Error().Number(), c.Number);
        EXPECT_TRUE(file.Error().IsError());
        EXPECT_EQ(file.Error().GetLastError(), c.Text);
    }
    EXPECT_EQ(GetFileAttributesW(Folder.File(L"new1.bin").c_str()), INVALID_FILE_ATTRIBUTES)
        << "an invalid mode creates nothing";
}

TEST_F(FileObj, SharingBitsDecideWhoElseMayOpen)
{
    // The file has to exist beforehand, since an object that creates it gets it unshared and the
    // sharing bits would decide nothing.
    WriteFileBytes(Path, "content");
    struct Case {
        // Windows checks both directions: the second mode must be allowed by the first one's
        // sharing, and the second one's sharing must allow the access the first already has. That
        // is why the second modes that succeed share everything.
        std::uint32_t First, Second;
        bool SecondOpens;
    } cases[] = {
        {33, 64, true},     // write, others may read; then a reader that shares everything
        {33, 0x22, false},  // a second writer is refused
        {0x10, 64, false},  // exclusive
        {0x00, 64, false},  // 0 is exclusive too
        {0x30, 0x41, true}, // others may write; a writer that shares everything
        {0x30, 0x40, false},// ... but not read
        {64, 0x42, true},   // read, others may do everything
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first " << c.First << ", second " << c.Second);
        // Both objects end with the round, so no handle of one case can influence the next.
        TFile first(Path), second(Path);
        ASSERT_TRUE(first.Open(c.First));
        EXPECT_EQ(second.Open(c.Second), c.SecondOpens);
    }
}

TEST_F(FileObj, ACreatedFileIsNotSharedWhateverTheMode)
{
    TFile first(Path), second(Path);
    // This call creates the file, so the request to share everything has no effect yet. After
    // Close the file exists, and the second object opens it as asked.
    ASSERT_TRUE(first.Open(fmOpenWrite | fmShareDenyNone));
    EXPECT_FALSE(second.Open(fmOpenRead | fmShareDenyNone));
    first.Close();
    EXPECT_TRUE(second.Open(fmOpenRead | fmShareDenyNone));
}

// ---- Reading, writing and their errors

TEST_F(FileObj, ReadAndWriteErrorsHaveTheirNumbersAndTexts)
{
    WriteFileBytes(Path, "abc");
    TFile file(Path);
    char buffer[8] = {};
    // Starts at a value that no successful read gives, so the 3 and 0 expected below must have
    // been set by the calls.
    std::int32_t bytes = -1;

    EXPECT_FALSE(file.Read(buffer, 3, bytes)) << "closed";
    EXPECT_EQ(file.Error().Number(), 3);
    EXPECT_EQ(file.Error().GetLastError(), L"Cannot read file.");

    ASSERT_TRUE(file.Open(fmOpenRead | fmShareDenyNone));
    EXPECT_FALSE(file.Write("x", 1, bytes)) << "opened for reading";
    EXPECT_EQ(file.Error().Number(), 4);
    EXPECT_EQ(file.Error().GetLastError(), L"Cannot write file");

    EXPECT_TRUE(file.Read(buffer, 8, bytes)) << "a short read is a success";
    EXPECT_EQ(bytes, 3);
    EXPECT_EQ(file.Error().Number(), 0) << "every call starts with no error";
    EXPECT_EQ(file.Error().GetLastError(), L"No error.");
    EXPECT_TRUE(file.Read(buffer, 8, bytes)) << "past the end";
    EXPECT_EQ(bytes, 0);
    EXPECT_FALSE(file.Error().IsError());

    file.WriteInt(7);  // a typed write shows its failure only in the error object
    EXPECT_EQ(file.Error().Number(), 4);
    EXPECT_EQ(ReadFileBytes(Path), "abc");
}

TEST(FileError, MessageTable)
{
    // 6 and -1 lie just outside the table and give empty text. They still differ in IsError, which
    // goes by the sign alone: 6 is an error, -1 is none.
    const std::pair<std::int32_t, const wchar_t*> table[] = {
        {0, L"No error."},        {1, L"No valid file name."}, {2, L"Cannot open file."},
        {3, L"Cannot read file."}, {4, L"Cannot write file"},   {5, L"Cannot read information."},
        {6, L""},                 {-1, L""},
    };
    TFileError error;
    EXPECT_EQ(error.Number(), 0);
    for (const auto& [number, text] : table) {
        error.SetNumber(number);
        EXPECT_EQ(error.GetLastError(), text) << number;
        EXPECT_EQ(error.IsError(), number > 0) << number;
    }
}

// ---- Position, size, closing

TEST_F(FileObj, PositionAndClosing)
{
    WriteFileBytes(Path, "0123456789");
    TFile file(Path);
    EXPECT_EQ(file.Pos(), -1);
    EXPECT_FALSE(file.Close());
    // Must not be remembered for later: the position after the following Open is 0, not 5.
    file.SetPos(5);  // closed: nothing
    ASSERT_TRUE(file.Open(fmOpenRead));
    EXPECT_EQ(file.Pos(), 0);
    file.SetPos(6);
    EXPECT_EQ(file.ReadByte(), '6');
    EXPECT_EQ(file.Pos(), 7);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(file.Handle(), INVALID_HANDLE_VALUE);
}

TEST_F(FileObj, SizeOfAClosedObjectOpensAndClosesAgainAndOfAnOpenOneLeavesItAlone)
{
    WriteFileBytes(Path, std::string(1500, 'x'));
    TFile file(Path);
    EXPECT_EQ(file.Size(), 1500);
    EXPECT_FALSE(file.IsOpen());

    ASSERT_TRUE(file.Open(fmOpenRead));
    // The same handle and position afterwards show that Size used the open file and did not close
    // and reopen it.
    const HANDLE handle = file.Handle();
    file.SetPos(700);
    EXPECT_EQ(file.Size(), 1500);
    EXPECT_EQ(file.Handle(), handle);
    EXPECT_EQ(file.Pos(), 700);

    TFile missing(Folder.File(L"missing"));
    // -1 tells a failure from an empty file, whose size is 0. The number left behind is the one of
    // the failed opening.
    EXPECT_EQ(missing.Size(), -1);
    EXPECT_EQ(missing.Error().Number(), 2);
    EXPECT_FALSE(missing.IsOpen());
}

// ---- Time stamps, attributes and the information record

TEST(DateTime, DaysSinceTheEpochWithTheTimeAsFraction)
{
    // The time of day moves the value away from zero on both sides of the epoch: 29 December 1899
    // at 6:00 is day -1 and a quarter, written -1.25 and not -0.75. Decoding has to split off the
    // fraction by its absolute value to get 6:00 back.
    struct Case {
        int Y, M, D, h, m, s;
        double Value;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},   {1900, 1, 1, 12, 0, 0, 2.5},     {2000, 1, 1, 0, 0, 0, 36526.0},
        {2000, 1, 1, 6, 0, 0, 36526.25}, {1899, 12, 29, 6, 0, 0, -1.25}, {1980, 1, 1, 0, 0, 0, 29221.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_DOUBLE_EQ(EncodeDateTime(c.Y, c.M, c.D, c.h, c.m, c.s), c.Value);
        SYSTEMTIME st;
        ASSERT_TRUE(DecodeDateTime(c.Value, st));
        EXPECT_EQ(st.wYear, c.Y);
        EXPECT_EQ(st.wMonth, c.M);
        EXPECT_EQ(st.wDay, c.D);
        EXPECT_EQ(st.wHour, c.h);
        EXPECT_EQ(st.wMinute, c.m);
        EXPECT_EQ(st.wSecond, c.s);
    }
    SYSTEMTIME st;
    EXPECT_FALSE(DecodeDateTime(std::numeric_limits<double>::quiet_NaN(), st));
    // A thousand million days is more than two million years, far beyond the years a Windows file
    // time can express.
    EXPECT_FALSE(DecodeDateTime(1e9, st));
}

TEST_F(FileObj, TimesAreWrittenInTwoSecondStepsAndReadBackInLocalTime)
{
    WriteFileBytes(Path, "x");
    // (The creation stamp is written too, but the Linux file systems under Wine keep none of
    // their own: Wine reports another stamp for it, so only the other two are compared.)
    const double creation = EncodeDateTime(2001, 2, 3, 4, 5, 7);
    // MS-DOS times count seconds in twos and the odd one is dropped, not rounded up: 12:30:01
    // comes back as 12:30:00, and 23:59:59 as 23:59:58 without running into the next day.
    const double access = EncodeDateTime(2010, 6, 15, 12, 30, 1);
    const double write = EncodeDateTime(2021, 12, 31, 23, 59, 59);
    TFile file(Path);
    file.SetTimes(TFileTimes{creation, access, write});
    EXPECT_FALSE(file.Error().IsError());
    EXPECT_FALSE(file.IsOpen());

    const TFileTimes times = file.Times();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_DOUBLE_EQ(times.LastAccessTime, EncodeDateTime(2010, 6, 15, 12, 30, 0));
    EXPECT_DOUBLE_EQ(times.LastWriteTime, EncodeDateTime(2021, 12, 31, 23, 59, 58));

    // Info must report the same stamps as Times, and it too works on a closed object.
    const TFileInfo info = file.Info();
    EXPECT_FALSE(file.Error().IsError());
    EXPECT_DOUBLE_EQ(info.Times.LastWriteTime, times.LastWriteTime);
    EXPECT_DOUBLE_EQ(info.Times.CreationTime, times.CreationTime);
    EXPECT_EQ(info.Size, 1u);
    EXPECT_EQ(info.Attr & FILE_ATTRIBUTE_DIRECTORY, 0u);

    // A stamp that the MS-DOS form cannot hold is left as it was.
    file.SetTimes(TFileTimes{creation, EncodeDateTime(1970, 1, 1, 0, 0, 0), EncodeDateTime(2200, 1, 1, 0, 0, 0)});
    // MS-DOS dates cover 1980 to 2107, so neither 1970 nor 2200 fits. Both stamps keep their
    // former values and are not moved to the nearest date possible.
    const TFileTimes after = file.Times();
    EXPECT_DOUBLE_EQ(after.LastAccessTime, times.LastAccessTime);
    EXPECT_DOUBLE_EQ(after.LastWriteTime, times.LastWriteTime);

    // An open object writes through its own handle.
    ASSERT_TRUE(file.Open(fmOpenReadWrite | fmShareDenyNone));
    file.SetTimes(TFileTimes{creation, access, EncodeDateTime(2005, 5, 5, 5, 5, 5)});
    EXPECT_DOUBLE_EQ(file.Times().LastWriteTime, EncodeDateTime(2005, 5, 5, 5, 5, 4));
    file.Close();

    TFile missing(Folder.File(L"missing"));
    missing.SetTimes(times);
    EXPECT_EQ(missing.Error().Number(), 2);
    missing.Times();
    EXPECT_EQ(missing.Error().Number(), 2);
}

TEST_F(FileObj, AttributesAreReadAndSetByName)
{
    WriteFileBytes(Path, "x");
    TFile file(Path);
    file.SetAttr(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    // The mask is needed because the system may set further attributes on a new file, such as the
    // archive one.
    EXPECT_EQ(file.Attr() & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
              static_cast<std::int32_t>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(static_cast<DWORD>(file.Attr()), GetFileAttributesW(Path.c_str()));
    file.SetAttr(FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(file.Attr() & FILE_ATTRIBUTE_READONLY, 0);

    TFile missing(Folder.File(L"missing"));
    // The two failures differ: a missing file gives -1, while an empty name gives 0 and error 1.
    EXPECT_EQ(missing.Attr(), -1);
    TFile unnamed(L"");
    EXPECT_EQ(unnamed.Attr(), 0);
    EXPECT_EQ(unnamed.Error().Number(), 1);
    unnamed.SetAttr(0);
    EXPECT_EQ(unnamed.Error().Number(), 1);
}

TEST_F(FileObj, InfoAcceptsADirectoryAndReportsWhatItCannotFind)
{
    const std::wstring sub = Folder.File(L"sub");
    CreateDirectoryW(sub.c_str(), nullptr);
    TFile directory(sub);
    EXPECT_NE(directory.Info().Attr & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_FALSE(directory.Error().IsError());

    // "s*" would match the folder "sub" if the name were used as a search pattern; it has to count
    // as not found.
    for (const std::wstring& name : {Folder.File(L"missing"), Folder.File(L"s*"), std::wstring()}) {
        TFile file(name);
        const TFileInfo info = file.Info();
        EXPECT_EQ(file.Error().Number(), 5);
        EXPECT_EQ(file.Error().GetLastError(), L"Cannot read information.");
        EXPECT_EQ(info.Size, 0u);
    }
}

// ---- Checksum

// The checksum bit by bit, as a reference independent of the table.
std::uint32_t BitwiseCrc(const std::string& data)
{
    std::uint32_t crc = 0;
    for (unsigned char b : data) {
        // The byte enters at the low end because this form of the checksum is bit-reflected. Eight
        // shifts follow, and the polynomial is mixed in when the bit shifted out was 1. Starting
        // from 0 with no inversion, an empty input gives 0.
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

TEST_F(FileObj, ChecksumOfKnownContents)
{
    std::string large;
    // i * 7 alone repeats every 256 bytes; adding i / 256 makes the runs differ, so a block read
    // twice or in the wrong order would change the sum.
    for (int i = 0; i < 3000; ++i) large += static_cast<char>(i * 7 + i / 256);  // two full blocks and a rest
    struct Case {
        const char* What;
        std::string Content;
        std::uint32_t Crc;
    } cases[] = {
        {"empty", "", 0},
        {"abc", "abc", 0xCA6598D0u},
        // Register from 0, no final inversion: not the common check value CBF43926.
        {"123456789", "123456789", 0x2DFD2D88u},
        {"3000 bytes", large, BitwiseCrc(large)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The same content goes through the function on memory and, below, through the object
        // reading from disk; both must give the one value.
        EXPECT_EQ(FileCrc32(c.Content.data(), c.Content.size()), c.Crc);
        WriteFileBytes(Path, c.Content);
        TFile file(Path);
        EXPECT_EQ(file.CRC32(), c.Crc);
        EXPECT_FALSE(file.Error().IsError());
    }
}

TEST_F(FileObj, ChecksumClosesTheObjectAndKnowsMissingFiles)
{
    WriteFileBytes(Path, "abc");
    TFile file(Path);
    ASSERT_TRUE(file.Open(fmOpenRead));
    file.SetPos(2);
    EXPECT_EQ(file.CRC32(), 0xCA6598D0u) << "from the start, whatever the position";
    EXPECT_FALSE(file.IsOpen());

    TFile missing(Folder.File(L"missing"));
    EXPECT_EQ(missing.CRC32(), 0u);
    // A missing file is error 1 here, unlike the 2 that Size and Times leave for it. The sum 0
    // alone would not tell it from an empty file.
    EXPECT_EQ(missing.Error().Number(), 1);

    CreateDirectoryW(Folder.File(L"sub").c_str(), nullptr);
    TFile directory(Folder.File(L"sub"));
    EXPECT_EQ(directory.CRC32(), 0u);
    EXPECT_EQ(directory.Error().Number(), 1) << "a directory is no file";

    // A file that exists but cannot be opened: 0, and no error number.
    TFile holder(Path);
    // The exclusive handle stays open until the test ends, so the next object finds the file but
    // cannot open it.
    ASSERT_TRUE(holder.Open(fmOpenReadWrite | fmShareExclusive));
    TFile locked(Path);
    EXPECT_EQ(locked.CRC32(), 0u);
    EXPECT_EQ(locked.Error().Number(), 0);
}

}  // namespace
