#pragma once
// What tells that a file changed on disk without reading it: whether it exists, its size and
// the time of its last write.
#include <cstdint>
#include <string>

struct TFileStamp {
    bool Exists = false;
    std::uint64_t Size = 0;
    std::uint64_t LastWrite = 0;  // FILETIME units

    bool operator==(const TFileStamp& other) const
    {
        return Exists == other.Exists && Size == other.Size && LastWrite == other.LastWrite;
    }
    bool operator!=(const TFileStamp& other) const { return !(*this == other); }
};

// The file's stamp now; a file that cannot be looked at counts as not existing.
TFileStamp FileStampOf(const std::wstring& path);

// The time now (UTC) in the units of a stamp's LastWrite.
std::uint64_t FileTimeNow();
