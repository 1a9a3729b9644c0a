#include "util/RecordFile.h"

#include "util/AtomicFile.h"
#include "util/ByteFields.h"
#include "util/IconCache.h"

#include <cstring>

namespace {
constexpr std::size_t HeaderSize = 20;
constexpr std::size_t ChecksumFrom = 16;
}  // namespace

std::string EncodeRecords(const char (&magic)[8], std::uint32_t version, const std::vector<TTextRecord>& records)
{
    std::string out(magic, sizeof(magic));
    PutU32(out, version);
    PutU32(out, 0);  // the check sum, once the rest is there
    PutU32(out, static_cast<std::uint32_t>(records.size()));
    for (const TTextRecord& record : records) {
        PutU32(out, static_cast<std::uint32_t>(record.size()));
        for (const std::wstring& text : record) {
            PutU32(out, static_cast<std::uint32_t>(text.size()));
            for (wchar_t c : text) PutU16(out, static_cast<std::uint16_t>(c));
        }
    }
    SetU32(out, 12, Crc32(out.data() + ChecksumFrom, out.size() - ChecksumFrom));
    return out;
}

RecordFileRead DecodeRecords(const std::string& bytes, const char (&magic)[8], std::uint32_t version,
                             std::vector<TTextRecord>& records)
{
    records.clear();
    if (bytes.size() < sizeof(magic) || std::memcmp(bytes.data(), magic, sizeof(magic)) != 0)
        return RecordFileRead::Foreign;
    if (bytes.size() < HeaderSize) return RecordFileRead::Damaged;
    TByteReader r(bytes, sizeof(magic));
    if (r.U32() != version) return RecordFileRead::OtherVersion;
    if (r.U32() != Crc32(bytes.data() + ChecksumFrom, bytes.size() - ChecksumFrom)) return RecordFileRead::Damaged;
    const std::uint32_t count = r.U32();
    // Every record takes four bytes at least, every text too: counts beyond that are damage, and
    // nothing is made room for before it is seen.
    if (count > r.Left() / 4) return RecordFileRead::Damaged;
    std::vector<TTextRecord> read(count);
    for (TTextRecord& record : read) {
        const std::uint32_t texts = r.U32();
        if (!r.Ok() || texts > r.Left() / 4) return RecordFileRead::Damaged;
        record.resize(texts);
        for (std::wstring& text : record) {
            const std::uint32_t length = r.U32();
            if (!r.Ok() || length > r.Left() / 2) return RecordFileRead::Damaged;
            text.resize(length);
            for (wchar_t& c : text) c = static_cast<wchar_t>(r.U16());
        }
    }
    if (!r.Ok() || r.Left() != 0) return RecordFileRead::Damaged;
    records = std::move(read);
    return RecordFileRead::Ok;
}

RecordFileRead ReadRecordFile(const std::wstring& path, const char (&magic)[8], std::uint32_t version,
                              std::uint64_t maxSize, std::vector<TTextRecord>& records)
{
    records.clear();
    std::string bytes;
    switch (ReadWholeFile(path, maxSize, bytes)) {
    case WholeFileResult::Ok: break;
    case WholeFileResult::NotFound: return RecordFileRead::NotFound;
    case WholeFileResult::TooLarge: return RecordFileRead::TooLarge;
    case WholeFileResult::ReadFailed: return RecordFileRead::ReadFailed;
    }
    return DecodeRecords(bytes, magic, version, records);
}

bool WriteRecordFile(const std::wstring& path, const char (&magic)[8], std::uint32_t version,
                     const std::vector<TTextRecord>& records)
{
    return ReplaceFileAtomically(path, EncodeRecords(magic, version, records));
}

std::wstring NumberField(std::uint64_t value) { return std::to_wstring(value); }

bool ReadNumberField(const std::wstring& text, std::uint64_t& value)
{
    if (text.empty() || text.size() > 20) return false;
    std::uint64_t v = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - L'0');
        if (v > (UINT64_MAX - digit) / 10) return false;
        v = v * 10 + digit;
    }
    value = v;
    return true;
}

void AppendStamp(TTextRecord& record, const TFileStamp& stamp)
{
    record.push_back(stamp.Exists ? L"1" : L"0");
    record.push_back(NumberField(stamp.Size));
    record.push_back(NumberField(stamp.LastWrite));
}

bool ReadStamp(const TTextRecord& record, size_t at, TFileStamp& stamp)
{
    if (record.size() < at + 3 || (record[at] != L"0" && record[at] != L"1")) return false;
    stamp.Exists = record[at] == L"1";
    return ReadNumberField(record[at + 1], stamp.Size) && ReadNumberField(record[at + 2], stamp.LastWrite);
}
