#pragma once
// A thin object over one operating-system file handle: open and create a named file, read and
// write raw blocks and typed values in a fixed little-endian layout, and ask for attributes,
// size, position, time stamps, a checksum and a combined information record.
//
// Nothing here throws or shows anything. Every operation of TFile first sets the error number
// to 0; afterwards the number tells the outcome of that call alone (see TFileError).
//
// On-disk layout of the typed values (little-endian, no padding, no type tags):
//   Int 4 bytes, Int64 8 bytes, two's complement;
//   Float and Ext 10 bytes, the x87 80-bit extended format (64-bit significand with an explicit
//     integer bit, then 15-bit exponent biased by 16383 and the sign in the last two bytes);
//   Dbl 8 bytes, IEEE 754 binary64; Bool 1 byte (0 or 1, any non-zero byte reads as true);
//   Byte 1 byte;
//   AnsiStr: 32-bit byte count n, then n bytes in the system's ANSI code page;
//   Str: 32-bit count n of UTF-16 code units, then 2n bytes of UTF-16LE. No terminators; an
//     empty text is the count 0 alone, and a count of 0 or less reads as an empty text.
// In memory the 10-byte values are doubles: writing is exact, reading rounds to the nearest
// double (ties to even), out-of-range magnitudes becoming infinity or zero.
#include "win/Handles.h"
#include "win/Component.h"

#include <windows.h>
#include <cstdint>
#include <string>

// The error number of a TFile and its fixed message table:
//   0 "No error."  1 "No valid file name."  2 "Cannot open file."  3 "Cannot read file."
//   4 "Cannot write file"  5 "Cannot read information."
// Any other number (the number is writable) has an empty message.
class TFileError : public TObject {
public:
    TFileError() = default;

    std::int32_t Number() const { return FNumber; }
    void SetNumber(std::int32_t value) { FNumber = value; }
    std::wstring GetLastError() const;
    bool IsError() const { return FNumber > 0; }

private:
    std::int32_t FNumber = 0;
};

// Date-time values: days since 1899-12-30, the fraction being the time of day, in local time.
// (Before that day the whole part is negative and the fraction still counts forward from
// midnight, as the date-time type has it.)
struct TFileTimes {
    double CreationTime;
    double LastAccessTime;
    double LastWriteTime;
};

struct TFileInfo {
    TFileTimes Times;
    std::uint32_t Size;
    std::uint32_t Attr;
};

static_assert(sizeof(TFileTimes) == 24, "three date-time values");
static_assert(sizeof(TFileInfo) == 32, "times, size and attributes");

// Open modes: bits 0-1 access (0 read, 1 write, 2 read and write, 3 invalid); bits 4-6
// sharing (0x00/0x10 none, 0x20 others may read, 0x30 others may write, 0x40 others may read
// and write). A mode above 0x4F or with access 3 cannot be opened.
constexpr std::uint32_t fmOpenRead = 0x00;
constexpr std::uint32_t fmOpenWrite = 0x01;
constexpr std::uint32_t fmOpenReadWrite = 0x02;
constexpr std::uint32_t fmShareExclusive = 0x10;
constexpr std::uint32_t fmShareDenyWrite = 0x20;
constexpr std::uint32_t fmShareDenyRead = 0x30;
constexpr std::uint32_t fmShareDenyNone = 0x40;

class TFile : public TObject {
public:
    // Stores the name; opens nothing.
    explicit TFile(const std::wstring& AFileName);
    // Closes the file.
    ~TFile() override;

    const std::wstring& Name() const { return FFileName; }
    // Only the name changes; an open handle stays on the file it was opened for.
    void SetName(const std::wstring& name) { FFileName = name; }
    // The operating-system handle; INVALID_HANDLE_VALUE (-1) while the object is closed.
    HANDLE Handle() const { return FFileHandle.get(); }
    bool IsOpen() const { return static_cast<bool>(FFileHandle); }
    TFileError& Error() { return FFileError; }
    const TFileError& Error() const { return FFileError; }

    // Closes an open file first. A missing file (a directory does not count) opened for write
    // or read-write access is created empty, with read-write access and no sharing whatever
    // the sharing bits say; an existing file is opened as the mode says and never truncated.
    // Error 1 for an empty name, 2 when no handle was obtained.
    bool Open(std::uint32_t Mode);
    // False when the object was already closed.
    bool Close();

    // Transfer up to Count bytes at the current position. Only a failure that the system
    // reports fails (error 3 for reading, 4 for writing, also for a closed object or a
    // negative count); a short transfer at the end of the file succeeds, Bytes telling how
    // many bytes moved.
    bool Read(void* Buffer, std::int32_t Count);
    bool Read(void* Buffer, std::int32_t Count, std::int32_t& Bytes);
    bool Write(const void* Buffer, std::int32_t Count);
    bool Write(const void* Buffer, std::int32_t Count, std::int32_t& Bytes);

    // Typed values (layout above). The readers do not check how many bytes arrived: bytes
    // missing at the end of the file read as zero. A string count larger than the rest of the
    // file gives the characters that are there.
    std::int32_t ReadInt();
    std::int64_t ReadInt64();
    double ReadFloat();
    double ReadExt();
    double ReadDbl();
    bool ReadBool();
    std::uint8_t ReadByte();
    std::wstring ReadAnsiStr();
    std::wstring ReadStr();
    void WriteInt(std::int32_t i);
    void WriteInt64(std::int64_t i);
    void WriteFloat(double e);
    void WriteExt(double e);
    void WriteDbl(double d);
    void WriteBool(bool bl);
    void WriteByte(std::uint8_t b);
    void WriteAnsiStr(const std::wstring& s);
    void WriteStr(const std::wstring& s);

    // The attribute bits of the named file (links followed), -1 when the system cannot tell;
    // error 1 and 0 for an empty name. Setting reports no failure. The handle is not used.
    std::int32_t Attr();
    void SetAttr(std::int32_t value);
    // The current position; -1 while closed. Setting moves from the file's start when open.
    std::int32_t Pos();
    void SetPos(std::int32_t value);
    // Size and time stamps work on a closed object too: the file is opened for the query
    // (error 2 when it cannot be, Size then -1) and closed again; an open object stays open
    // with its position untouched. Sizes of 2 GiB and more read as 0x7FFFFFFF.
    std::int32_t Size();
    TFileTimes Times();
    // Stamps are written with the 2-second resolution of MS-DOS dates; a stamp outside 1980
    // to 2107 is left as it is. A closed object writes through a handle of its own that may
    // change attributes. Failure is not reported.
    void SetTimes(const TFileTimes& times);
    // The directory entry of the name: times, size and attributes; a directory is accepted.
    // Error 5 when nothing is found (a name with wildcards never matches).
    TFileInfo Info();
    // The checksum of the whole content (see FileCrc32); error 1 and 0 when no file of that
    // name exists, 0 when it cannot be opened. The object is closed afterwards.
    std::uint32_t CRC32();

private:
    void ClearError() { FFileError.SetNumber(0); }
    // A handle for a query on a closed object, or the object's own; false with error 2.
    bool QueryHandle(HANDLE& handle, UniqueFile& temporary);
    void ReadBytes(void* buffer, std::int32_t count);
    void WriteBytes(const void* buffer, std::int32_t count);
    // Reads up to `count` bytes, growing the buffer only as data arrives.
    std::string ReadCounted(std::int64_t count);

    std::wstring FFileName;
    UniqueFile FFileHandle;
    TFileError FFileError;
};

// The checksum that TFile::CRC32 computes: the table of the reflected polynomial 0xEDB88320,
// register starting at 0, each byte b: register = table[(register ^ b) & 0xFF] ^ (register >> 8),
// no final inversion. (So not the common CRC-32, which starts at 0xFFFFFFFF and inverts at the
// end: "abc" gives 0xCA6598D0 here, "123456789" 0x2DFD2D88.) Continue from a previous register.
std::uint32_t FileCrc32(const void* data, std::size_t size, std::uint32_t crc = 0);

// The 10-byte extended layout of a double and back (little-endian byte order).
void DoubleToExtended(double value, unsigned char bytes[10]);
double ExtendedToDouble(const unsigned char bytes[10]);

// Date-time values (days since 1899-12-30) from calendar fields and back; the conversion
// TFile uses for its time stamps. Decoding gives the fields down to whole seconds; false for a
// value outside the years 1 to 9999 (or no number).
double EncodeDateTime(int year, int month, int day, int hour, int minute, int second);
bool DecodeDateTime(double value, SYSTEMTIME& fields);
