/*
 * Reads and writes a named file through one operating-system handle, as raw blocks or as typed
 * values in a fixed little-endian layout, and answers queries about its attributes, size, times
 * and checksum. A typed value is turned into bytes by the helpers at the top and passes through
 * the block Read or Write, which needs an earlier successful Open. Errors are kept as a number on
 * the object, cleared when the next operation starts, so a caller must look at it before calling
 * anything else. Size and times also work on a closed object through a short-lived handle, while
 * the checksum closes and reopens the object's own.
 */
#include "util/FileObj.h"

#include "util/ShellUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// ---- Little-endian bytes

template <class T>
void PutLittleEndian(T value, unsigned char* bytes)
{
    using U = std::make_unsigned_t<T>;
    // The shift is done on the unsigned form, so a negative value gives its two's complement
    // bytes: -2 as 32 bits becomes FE FF FF FF.
    U u = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(u >> (8 * i));
}

template <class T>
T GetLittleEndian(const unsigned char* bytes)
{
    using U = std::make_unsigned_t<T>;
    U u = 0;
    // The inner cast widens the byte before the shift; as a plain int it could not be shifted by
    // 32 or more for the 8-byte types. The outer cast brings the promoted result back to U for the
    // 2-byte type.
    for (std::size_t i = 0; i < sizeof(T); ++i) u |= static_cast<U>(static_cast<U>(bytes[i]) << (8 * i));
    return static_cast<T>(u);
}

// Only the upper end is limited, since the callers pass file sizes and positions, which are not
// negative. A size of 3000000000 comes back as 2147483647.
std::int32_t Saturate32(long long value)
{
    return value > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                             : static_cast<std::int32_t>(value);
}

// ---- Files

// A file, not a directory, of that name exists (links followed: a dangling one does not count).
bool FileExistsNoDir(const std::wstring& name) { return FileExists(name); }

// The two tests keep the table lookups of OpenExisting in range: at most 0x4F gives a sharing
// index up to 4, and access 3 has no entry. Bits 2 and 3 are let through and ignored, so 0x44
// opens like 0x40.
bool ValidMode(std::uint32_t mode) { return mode <= 0x4F && (mode & 3) != 3; }

// Opens an existing file with the access and sharing of a valid mode.
HANDLE OpenExisting(const std::wstring& name, std::uint32_t mode)
{
    static const DWORD access[3] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
    static const DWORD share[5] = {0, 0, FILE_SHARE_READ, FILE_SHARE_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE};
    // The mode must have passed ValidMode, because the indexes are not checked here. OPEN_EXISTING
    // makes a missing file a failure instead of creating it.
    return CreateFileW(name.c_str(), access[mode & 3], share[(mode >> 4) & 7], nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Sharing both ways lets a query open a file that others already hold open for reading or writing,
// provided their own sharing allows a reader.
constexpr std::uint32_t QueryMode = fmOpenRead | fmShareDenyNone;  // 64

// ---- Date-time values

constexpr long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // Years are counted from March, so that the leap day is the last day of its year and the month
    // lengths follow one formula. January and February therefore belong to the year before.
    y -= m <= 2;
    // Subtracting 399 first makes the division round down for negative years too, which keeps yoe
    // within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 moves day 0 to 1970-01-01. For 1899-12-30:
    // era 4, yoe 299, doy 304, doe 109511, so the result is 584388 + 109511 - 719468 = -25569.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same years starting in March. Day 0 gives era 4, doe
// 135080, yoe 369, doy 306 and mp 10, hence 1970-01-01.
void CivilFromDays(long long z, int& year, int& month, int& day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days passed so far within the era, so that dividing by 365 gives the
    // right year even on its last day.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted with the year before, so they get the one back.
    year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2));
}

// Comes to -25569, the distance between the 1970 day count used above and day 0 of the date-time
// values.
constexpr long long DateTimeEpoch = DaysFromCivil(1899, 12, 30);
constexpr long long MSecsPerDay = 86400000;

// A file time of the system (UTC) as a local date-time value, milliseconds dropped.
double FileTimeToDateTime(const FILETIME& utc)
{
    FILETIME local;
    SYSTEMTIME st;
    // A failed conversion gives 0, which is also the value of 1899-12-30 at midnight. The system's
    // local conversion applies the daylight saving state of now, not that of the stamp's own date.
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) return 0;
    return EncodeDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

// A local date-time value as a file time of the system, through the MS-DOS form (2-second
// steps); false outside the years that form can hold.
bool DateTimeToFileTime(double value, FILETIME& utc)
{
    SYSTEMTIME st;
    // The year has seven bits in the MS-DOS date, counted from 1980, so anything outside 1980 to
    // 2107 would spill out of its field.
    if (!DecodeDateTime(value, st) || st.wYear < 1980 || st.wYear > 2107) return false;
    // 2024-03-15 packs as 44 << 9 | 3 << 5 | 15 = 0x586F.
    const WORD date = static_cast<WORD>(((st.wYear - 1980) << 9) | (st.wMonth << 5) | st.wDay);
    // Seconds are stored halved to fit five bits, so 59 is kept as 29 and reads back as 58.
    const WORD time = static_cast<WORD>((st.wHour << 11) | (st.wMinute << 5) | (st.wSecond / 2));
    FILETIME local;
    return DosDateTimeToFileTime(date, time, &local) && LocalFileTimeToFileTime(&local, &utc);
}

TFileTimes TimesOf(const FILETIME& creation, const FILETIME& access, const FILETIME& write)
{
    return TFileTimes{FileTimeToDateTime(creation), FileTimeToDateTime(access), FileTimeToDateTime(write)};
}

// ---- Checksum

std::array<std::uint32_t, 256> MakeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        // Each step handles one bit, lowest first. For i = 128 seven plain shifts leave 1, and the
        // eighth step shifts that out and puts in the polynomial, so table[128] is 0xEDB88320.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[i] = c;
    }
    return table;
}

}  // namespace

// ---- Free functions

std::uint32_t FileCrc32(const void* data, std::size_t size, std::uint32_t crc)
{
    // Built on the first call and kept for later ones; the language makes this initialisation
    // happen once even with several threads.
    static const std::array<std::uint32_t, 256> table = MakeCrcTable();
    const unsigned char* p = static_cast<const unsigned char*>(data);
    // The register is returned as it stands, so passing it to the next call gives the same result
    // as one call over the joined data. CRC32 relies on this to work block by block.
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

// Every double fits exactly, since the extended format has more bits for both exponent and
// significand; no rounding takes place here.
void DoubleToExtended(double value, unsigned char bytes[10])
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const unsigned sign = static_cast<unsigned>(bits >> 63);
    const unsigned exponent = static_cast<unsigned>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    std::uint64_t mantissa = 0;
    unsigned extExponent = 0;
    if (exponent == 0x7FF) {
        // Infinity keeps only the integer bit; a NaN keeps its payload and is made quiet.
        extExponent = 0x7FFF;
        mantissa = (std::uint64_t(1) << 63) | (fraction << 11);
        if (fraction != 0) mantissa |= std::uint64_t(1) << 62;
    } else if (exponent == 0) {
        // A zero falls through with mantissa and exponent both 0; its sign is still added at the
        // end, so -0.0 survives.
        if (fraction != 0) {
            // A subnormal double is a normal extended value: shift its highest bit to bit 63.
            int top = 63;
            while (!(fraction >> top)) --top;
            mantissa = fraction << (63 - top);
            // The fraction counts units of 2^-1074, so its top bit is worth 2^(top - 1074). The
            // smallest double has top 0 and gets exponent 15309.
            extExponent = static_cast<unsigned>(16383 - 1074 + top);
        }
    } else {
        // The implicit leading one of a double becomes the explicit bit 63, with the 52 fraction
        // bits directly below it. 1.0 gives mantissa 0x8000000000000000 and exponent 16383, stored
        // as seven 00 bytes, then 80 FF 3F.
        mantissa = (std::uint64_t(1) << 63) | (fraction << 11);
        extExponent = exponent - 1023 + 16383;
    }
    PutLittleEndian<std::uint64_t>(mantissa, bytes);
    PutLittleEndian<std::uint16_t>(static_cast<std::uint16_t>((sign << 15) | extExponent), bytes + 8);
}

double ExtendedToDouble(const unsigned char bytes[10])
{
    std::uint64_t mantissa = GetLittleEndian<std::uint64_t>(bytes);
    const unsigned word = GetLittleEndian<std::uint16_t>(bytes + 8);
    const std::uint64_t sign = std::uint64_t(word >> 15) << 63;
    const int exponent = static_cast<int>(word & 0x7FFF);
    std::uint64_t bits;
    if (exponent == 0x7FFF) {
        // The integer bit is left out of the test, so infinity is recognised whether or not that
        // bit is set. Any other set bit makes the value a NaN, which comes out quiet.
        const std::uint64_t payload = mantissa & ~(std::uint64_t(1) << 63);
        bits = payload == 0 ? 0x7FF0000000000000ull : 0x7FF8000000000000ull | (payload >> 11);
    } else if (mantissa == 0) {
        // This case must come before the normalising loop, which would never end without a set
        // bit. A zero mantissa counts as zero whatever its exponent.
        bits = 0;
    } else {
        // value = mantissa * 2^(e - 16383 - 63), with e = 1 for the denormal exponent 0.
        // Normalise so that bit 63 is set; u is then the power of two of that bit.
        long long u = static_cast<long long>(exponent == 0 ? 1 : exponent) - 16383;
        while (!(mantissa >> 63)) {
            mantissa <<= 1;
            --u;
        }
        // Bits to drop: 11 for a normal double, more below its smallest exponent.
        const long long drop = u >= -1022 ? 11 : 11 + (-1022 - u);
        std::uint64_t kept = 0;
        // A shift by 64 or more is undefined, so those cases are kept apart. At exactly 64 the
        // value lies between half the smallest subnormal and that subnormal itself: above the half
        // it rounds to 1 unit, at the half to the even 0. Beyond 64 it stays 0.
        if (drop < 64) {
            kept = mantissa >> drop;
            const std::uint64_t rest = mantissa & ((std::uint64_t(1) << drop) - 1);
            const std::uint64_t half = std::uint64_t(1) << (drop - 1);
            // Rounds to nearest; a tie goes up only when the kept value is odd, which makes the
            // result even.
            if (rest > half || (rest == half && (kept & 1))) ++kept;
        } else if (drop == 64 && mantissa > (std::uint64_t(1) << 63)) {
            kept = 1;
        }
        if (u >= -1022) {
            // Happens when all 53 kept bits were ones and the rest rounded up: kept is then 2^53,
            // so it is halved and the exponent raised by one.
            if (kept >> 53) {  // rounding carried into a new bit
                kept >>= 1;
                ++u;
            }
            // The exponent is tested after the rounding, because a carry can push the largest
            // values over to infinity. Bit 52 is masked off as a double does not store it.
            bits = u > 1023 ? 0x7FF0000000000000ull
                            : (static_cast<std::uint64_t>(u + 1023) << 52) | (kept & ((std::uint64_t(1) << 52) - 1));
        } else {
            bits = kept;  // subnormal; a carry into bit 52 gives the smallest normal exactly
        }
    }
    // Added last so that it applies to zeros, infinities and NaNs as well.
    bits |= sign;
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The fields are not checked; the caller must pass a real calendar date and time.
double EncodeDateTime(int year, int month, int day, int hour, int minute, int second)
{
    const double days = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                                            DateTimeEpoch);
    const double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // Before day 0 the time is subtracted, so the fraction's size is still the time since
    // midnight: 1899-12-29 06:00 is -1 - 0.25 = -1.25, not -0.75.
    return days >= 0 ? days + time : days - time;
}

bool DecodeDateTime(double value, SYSTEMTIME& fields)
{
    // Cleared before the range test, so a failed call leaves all fields zero. The test below is
    // written as a negation because a NaN fails both comparisons and is then refused too.
    fields = SYSTEMTIME{};
    // Years 1 to 9999 lie between these day numbers.
    if (!(value > -693594.0 && value < 2958466.0)) return false;
    // Truncating toward zero splits off the day for both signs: -1.25 gives day -1 and, through
    // the absolute value, 0.25 of a day.
    const double whole = std::trunc(value);
    // Rounding to whole milliseconds absorbs the error of the binary fraction; cutting it off
    // could show a time one second early. 1.75 gives 64800000, which is 18:00 on 1899-12-31.
    long long msecs = std::llround(std::fabs(value - whole) * MSecsPerDay);
    // A fraction just below one can round up to a full day, which would give hour 24. It is held
    // at 23:59:59 of the same day.
    if (msecs >= MSecsPerDay) msecs = MSecsPerDay - 1;
    int year, month, day;
    CivilFromDays(static_cast<long long>(whole) + DateTimeEpoch, year, month, day);
    if (year < 1 || year > 9999) return false;
    fields.wYear = static_cast<WORD>(year);
    fields.wMonth = static_cast<WORD>(month);
    fields.wDay = static_cast<WORD>(day);
    fields.wHour = static_cast<WORD>(msecs / 3600000);
    fields.wMinute = static_cast<WORD>(msecs / 60000 % 60);
    fields.wSecond = static_cast<WORD>(msecs / 1000 % 60);
    return true;
}

// ---- TFileError

std::wstring TFileError::GetLastError() const
{
    static const wchar_t* const messages[] = {
        L"No error.",      L"No valid file name.", L"Cannot open file.", L"Cannot read file.",
        L"Cannot write file", L"Cannot read information.",
    };
    // The number can be set from outside, so it is checked before it indexes the table. The bound
    // must grow along with the messages.
    if (FNumber < 0 || FNumber > 5) return std::wstring();
    return messages[FNumber];
}

// ---- TFile: opening and closing

TFile::TFile(const std::wstring& AFileName) : FFileName(AFileName) {}

TFile::~TFile() { Close(); }

bool TFile::Open(std::uint32_t Mode)
{
    ClearError();
    // Closing comes before the checks, so a failed Open leaves the object closed even if it was
    // open before.
    Close();
    if (FFileName.empty()) {
        FFileError.SetNumber(1);
        return false;
    }
    // An invalid mode opens nothing and ends in error 2 below, the same as a file the system
    // refuses.
    if (ValidMode(Mode)) {
        const std::uint32_t access = Mode & 3;
        // Only a missing file opened for writing takes the creating branch; a missing file opened
        // for reading goes to OpenExisting and fails there.
        if ((access == fmOpenWrite || access == fmOpenReadWrite) && !FileExistsNoDir(FFileName))
            FFileHandle.reset(CreateFileW(FFileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
        else
            FFileHandle.reset(OpenExisting(FFileName, Mode));
    }
    if (!FFileHandle) {
        FFileError.SetNumber(2);
        return false;
    }
    return true;
}

bool TFile::Close()
{
    // Closing also resets the error number, so callers that want to report an error must set it
    // after Close, as Open does.
    ClearError();
    if (!FFileHandle) return false;
    FFileHandle.reset();
    return true;
}

// ---- Blocks

bool TFile::Read(void* Buffer, std::int32_t Count)
{
    std::int32_t bytes = 0;
    return Read(Buffer, Count, bytes);
}

bool TFile::Read(void* Buffer, std::int32_t Count, std::int32_t& Bytes)
{
    ClearError();
    // Set first, so a failed call reports 0 bytes and not the caller's old value.
    Bytes = 0;
    DWORD got = 0;
    // A negative count is refused before the cast, which would turn it into a huge unsigned
    // length.
    if (!FFileHandle || Count < 0 ||
        !ReadFile(FFileHandle.get(), Buffer, static_cast<DWORD>(Count), &got, nullptr)) {
        FFileError.SetNumber(3);
        return false;
    }
    Bytes = static_cast<std::int32_t>(got);
    return true;
}

bool TFile::Write(const void* Buffer, std::int32_t Count)
{
    std::int32_t bytes = 0;
    return Write(Buffer, Count, bytes);
}

bool TFile::Write(const void* Buffer, std::int32_t Count, std::int32_t& Bytes)
{
    ClearError();
    Bytes = 0;
    DWORD written = 0;
    if (!FFileHandle || Count < 0 ||
        !WriteFile(FFileHandle.get(), Buffer, static_cast<DWORD>(Count), &written, nullptr)) {
        FFileError.SetNumber(4);
        return false;
    }
    Bytes = static_cast<std::int32_t>(written);
    return true;
}

void TFile::ReadBytes(void* buffer, std::int32_t count)
{
    // Filling with zeros first is what makes missing bytes read as zero, since the outcome of Read
    // is not looked at. With only 34 12 left in the file, ReadInt returns 0x1234. The end of the
    // file is no error, so the number stays 0.
    std::memset(buffer, 0, static_cast<std::size_t>(count));
    Read(buffer, count);
}

void TFile::WriteBytes(const void* buffer, std::int32_t count) { Write(buffer, count); }

std::string TFile::ReadCounted(std::int64_t count)
{
    // The count comes from the file: the buffer grows with the data that really arrives, so a
    // damaged count never asks for more memory than the file holds plus one block.
    constexpr std::int64_t Block = 65536;
    std::string data;
    while (count > 0) {
        const std::int32_t chunk = static_cast<std::int32_t>(std::min(count, Block));
        const std::size_t old = data.size();
        // Room is made for a whole block, then cut back to what arrived. A count of 100000 with
        // 70000 bytes left reads 65536, asks for 34464, gets 4464 and stops with 70000.
        data.resize(old + static_cast<std::size_t>(chunk));
        std::int32_t got = 0;
        const bool ok = Read(&data[old], chunk, got);
        data.resize(old + static_cast<std::size_t>(ok ? got : 0));
        // A short block means the end of the file, so asking again would bring nothing.
        if (!ok || got < chunk) break;
        count -= chunk;
    }
    return data;
}

// ---- Typed values

std::int32_t TFile::ReadInt()
{
    unsigned char bytes[4];
    ReadBytes(bytes, sizeof(bytes));
    return GetLittleEndian<std::int32_t>(bytes);
}

std::int64_t TFile::ReadInt64()
{
    unsigned char bytes[8];
    ReadBytes(bytes, sizeof(bytes));
    return GetLittleEndian<std::int64_t>(bytes);
}

double TFile::ReadFloat()
{
    unsigned char bytes[10];
    ReadBytes(bytes, sizeof(bytes));
    return ExtendedToDouble(bytes);
}

double TFile::ReadExt() { return ReadFloat(); }

double TFile::ReadDbl()
{
    unsigned char bytes[8];
    ReadBytes(bytes, sizeof(bytes));
    const std::uint64_t bits = GetLittleEndian<std::uint64_t>(bytes);
    double value;
    // Copies the bit pattern without converting its numeric value.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

bool TFile::ReadBool() { return ReadByte() != 0; }

std::uint8_t TFile::ReadByte()
{
    unsigned char byte;
    ReadBytes(&byte, 1);
    return byte;
}

std::wstring TFile::ReadAnsiStr()
{
    const std::int32_t count = ReadInt();
    if (count <= 0) return std::wstring();
    const std::string bytes = ReadCounted(count);
    if (bytes.empty()) return std::wstring();
    // The first call only measures. In a multi-byte code page several bytes can form one
    // character, so the length may be smaller than the byte count.
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], n);
    return text;
}

std::wstring TFile::ReadStr()
{
    const std::int32_t count = ReadInt();
    if (count <= 0) return std::wstring();
    // Widened before doubling, since a count above 1073741823 would overflow 32 bits.
    const std::string bytes = ReadCounted(std::int64_t(count) * 2);
    std::wstring text(bytes.size() / 2, L'\0');  // a dangling odd byte is dropped
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<wchar_t>(GetLittleEndian<std::uint16_t>(
            reinterpret_cast<const unsigned char*>(bytes.data()) + 2 * i));
    return text;
}

void TFile::WriteInt(std::int32_t i)
{
    unsigned char bytes[4];
    PutLittleEndian(i, bytes);
    WriteBytes(bytes, sizeof(bytes));
}

void TFile::WriteInt64(std::int64_t i)
{
    unsigned char bytes[8];
    PutLittleEndian(i, bytes);
    WriteBytes(bytes, sizeof(bytes));
}

void TFile::WriteFloat(double e)
{
    unsigned char bytes[10];
    DoubleToExtended(e, bytes);
    WriteBytes(bytes, sizeof(bytes));
}

void TFile::WriteExt(double e) { WriteFloat(e); }

void TFile::WriteDbl(double d)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof(bits));
    unsigned char bytes[8];
    PutLittleEndian(bits, bytes);
    WriteBytes(bytes, sizeof(bytes));
}

void TFile::WriteBool(bool bl) { WriteByte(bl ? 1 : 0); }

void TFile::WriteByte(std::uint8_t b) { WriteBytes(&b, 1); }

void TFile::WriteAnsiStr(const std::wstring& s)
{
    std::string bytes;
    if (!s.empty()) {
        // Passing the length explicitly keeps embedded zero characters and adds no terminator.
        // Characters the code page lacks are replaced by the system, so they do not come back when
        // read.
        const int n = WideCharToMultiByte(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
        bytes.resize(static_cast<std::size_t>(std::max(n, 0)));
        if (n > 0)
            WideCharToMultiByte(CP_ACP, 0, s.data(), static_cast<int>(s.size()), &bytes[0], n, nullptr, nullptr);
    }
    // The count is that of the converted bytes, not of the characters in s; ReadAnsiStr reads
    // exactly this many.
    WriteInt(static_cast<std::int32_t>(bytes.size()));
    if (!bytes.empty()) WriteBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

void TFile::WriteStr(const std::wstring& s)
{
    // Counts UTF-16 units, so a character outside the basic plane counts as two. ReadStr doubles
    // the number to get the bytes.
    WriteInt(static_cast<std::int32_t>(s.size()));
    if (s.empty()) return;
    std::string bytes(s.size() * 2, '\0');
    for (std::size_t i = 0; i < s.size(); ++i)
        PutLittleEndian(static_cast<std::uint16_t>(s[i]), reinterpret_cast<unsigned char*>(&bytes[2 * i]));
    WriteBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

// ---- Attributes, position, size, times

std::int32_t TFile::Attr()
{
    ClearError();
    if (FFileName.empty()) {
        FFileError.SetNumber(1);
        return 0;
    }
    DWORD attributes = GetFileAttributesW(FFileName.c_str());
    // The -1 is the only sign of this failure; the error number stays 0.
    if (attributes == INVALID_FILE_ATTRIBUTES) return -1;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // The link's own attributes; opening it follows it to its target.
        UniqueFile target(CreateFileW(FFileName.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION info;
        // A link whose target cannot be opened ends here and gives -1 instead of the link's own
        // attributes.
        if (!target || !GetFileInformationByHandle(target.get(), &info)) return -1;
        attributes = info.dwFileAttributes;
    }
    return static_cast<std::int32_t>(attributes);
}

void TFile::SetAttr(std::int32_t value)
{
    ClearError();
    if (FFileName.empty()) {
        FFileError.SetNumber(1);
        return;
    }
    SetFileAttributesW(FFileName.c_str(), static_cast<DWORD>(value));
}

std::int32_t TFile::Pos()
{
    ClearError();
    LARGE_INTEGER position{};
    // Moving by zero from the current position changes nothing and returns where the pointer
    // stands.
    if (!FFileHandle || !SetFilePointerEx(FFileHandle.get(), LARGE_INTEGER{}, &position, FILE_CURRENT)) return -1;
    return Saturate32(position.QuadPart);
}

void TFile::SetPos(std::int32_t value)
{
    ClearError();
    if (!FFileHandle) return;
    LARGE_INTEGER position;
    // The 32-bit value limits the reachable positions to below 2 GiB. The system refuses a
    // negative one, and the position then stays as it was.
    position.QuadPart = value;
    SetFilePointerEx(FFileHandle.get(), position, nullptr, FILE_BEGIN);
}

// The handle given out is only borrowed. A newly opened one belongs to the caller's temporary,
// which must live until the query is done and closes it afterwards.
bool TFile::QueryHandle(HANDLE& handle, UniqueFile& temporary)
{
    if (FFileHandle) {
        handle = FFileHandle.get();
        return true;
    }
    // With an empty name temporary stays empty, so the result is error 2 here and not 1 as in
    // Open.
    if (!FFileName.empty()) temporary.reset(OpenExisting(FFileName, QueryMode));
    if (!temporary) {
        FFileError.SetNumber(2);
        return false;
    }
    handle = temporary.get();
    return true;
}

std::int32_t TFile::Size()
{
    ClearError();
    HANDLE handle;
    UniqueFile temporary;
    if (!QueryHandle(handle, temporary)) return -1;
    LARGE_INTEGER size{};
    // A failure at this point also gives -1, but with the error number still 0.
    if (!GetFileSizeEx(handle, &size)) return -1;
    return Saturate32(size.QuadPart);
}

TFileTimes TFile::Times()
{
    ClearError();
    HANDLE handle;
    UniqueFile temporary;
    FILETIME creation{}, access{}, write{};
    // On failure all times are 0. Passing such a record on to SetTimes changes nothing, since 0
    // lies in 1899, outside the range it accepts.
    if (!QueryHandle(handle, temporary) || !GetFileTime(handle, &creation, &access, &write)) return TFileTimes{};
    return TimesOf(creation, access, write);
}

void TFile::SetTimes(const TFileTimes& times)
{
    ClearError();
    // An open object uses its own handle, so the access it was opened with decides whether the
    // stamps can change.
    HANDLE handle = FFileHandle.get();
    UniqueFile temporary;
    if (!FFileHandle) {
        // A read-only query handle may not change time stamps: a handle of its own that may.
        if (!FFileName.empty())
            temporary.reset(CreateFileW(FFileName.c_str(), FILE_WRITE_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!temporary) {
            FFileError.SetNumber(2);
            return;
        }
        handle = temporary.get();
    }
    FILETIME creation, access, write;
    const bool hasCreation = DateTimeToFileTime(times.CreationTime, creation);
    const bool hasAccess = DateTimeToFileTime(times.LastAccessTime, access);
    const bool hasWrite = DateTimeToFileTime(times.LastWriteTime, write);
    // A null pointer tells the system to leave that stamp alone, which is how a value that could
    // not be converted is skipped.
    SetFileTime(handle, hasCreation ? &creation : nullptr, hasAccess ? &access : nullptr, hasWrite ? &write : nullptr);
}

TFileInfo TFile::Info()
{
    ClearError();
    TFileInfo info{};
    WIN32_FIND_DATAW found;
    UniqueFind search;
    // The search would take a pattern and return the first match, which is some other file's
    // entry. Skipping it leaves search empty and leads to error 5.
    if (FFileName.find_first_of(L"*?") == std::wstring::npos)
        search.reset(FindFirstFileW(FFileName.c_str(), &found));
    if (!search) {
        FFileError.SetNumber(5);
        return info;
    }
    info.Times = TimesOf(found.ftCreationTime, found.ftLastAccessTime, found.ftLastWriteTime);
    // Sizes from 4 GiB up are held at the largest 32-bit value. A file of 3 GiB gives 3221225472
    // here, while Size stops at 2147483647.
    info.Size = found.nFileSizeHigh != 0 ? 0xFFFFFFFFu : found.nFileSizeLow;
    // For a link these are the bits of the link's own entry, unlike Attr, which follows it.
    info.Attr = found.dwFileAttributes;
    return info;
}

std::uint32_t TFile::CRC32()
{
    ClearError();
    if (!FileExistsNoDir(FFileName)) {
        FFileError.SetNumber(1);
        return 0;
    }
    // The object's handle may lack read access, so it is replaced by one opened for reading. The
    // earlier mode and position are lost.
    Close();
    FFileHandle.reset(OpenExisting(FFileName, QueryMode));
    if (!FFileHandle) return 0;
    std::uint32_t crc = 0;
    LARGE_INTEGER length{};
    if (GetFileSizeEx(FFileHandle.get(), &length) && SetFilePointerEx(FFileHandle.get(), LARGE_INTEGER{}, nullptr, FILE_BEGIN)) {
        unsigned char block[1024];
        // The length is taken once at the start, so data appended during the loop is not included.
        long long remaining = length.QuadPart;
        while (remaining > 0) {
            const DWORD want = static_cast<DWORD>(std::min<long long>(remaining, sizeof(block)));
            DWORD got = 0;
            // Stopping at zero bytes keeps the loop from running forever when the file became
            // shorter meanwhile. The result then covers what was read up to there.
            if (!ReadFile(FFileHandle.get(), block, want, &got, nullptr) || got == 0) break;
            crc = FileCrc32(block, got, crc);
            remaining -= got;
        }
    }
    Close();
    return crc;
}
