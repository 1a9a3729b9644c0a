#pragma once
// A file of records of texts, for what a program keeps for itself between runs (caches): each
// record a list of texts, any text of UTF-16 kept as it is. The file names its kind and version
// so that another file by its name is never taken for it, and carries a check sum so that a
// damaged one is never half taken.
//
// Format (every number little-endian):
//   offset 0   8 bytes   the kind's magic
//          8   u32       version
//         12   u32       CRC-32 (Crc32) of every byte from offset 16 on
//         16   u32       number of records
//         20   the records, each: u32 number of texts, then each text: u32 length L in UTF-16
//              code units and L code units
//   and nothing after the last record.
#include "util/FileStamp.h"

#include <cstdint>
#include <string>
#include <vector>

using TTextRecord = std::vector<std::wstring>;

enum class RecordFileRead {
    Ok,
    NotFound,      // no file
    TooLarge,      // over the limit given: not read
    ReadFailed,    // could not be opened or read
    Foreign,       // not a file of this kind
    OtherVersion,  // of this kind, another version
    Damaged,       // check sum, a length or a count wrong, cut short or bytes left over
};

std::string EncodeRecords(const char (&magic)[8], std::uint32_t version, const std::vector<TTextRecord>& records);
// The records of the bytes; unless Ok, records is left empty.
RecordFileRead DecodeRecords(const std::string& bytes, const char (&magic)[8], std::uint32_t version,
                             std::vector<TTextRecord>& records);

RecordFileRead ReadRecordFile(const std::wstring& path, const char (&magic)[8], std::uint32_t version,
                              std::uint64_t maxSize, std::vector<TTextRecord>& records);
// Replaces the file atomically (AtomicFile); false when nothing was written.
bool WriteRecordFile(const std::wstring& path, const char (&magic)[8], std::uint32_t version,
                     const std::vector<TTextRecord>& records);

// Numbers and stamps as texts of a record, and back: false for texts that are none.
std::wstring NumberField(std::uint64_t value);
bool ReadNumberField(const std::wstring& text, std::uint64_t& value);
// A stamp as three texts (exists, size, last write) appended to the record, and read back from
// the record's texts at the position.
void AppendStamp(TTextRecord& record, const TFileStamp& stamp);
bool ReadStamp(const TTextRecord& record, size_t at, TFileStamp& stamp);
