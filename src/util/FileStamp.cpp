#include "util/FileStamp.h"

#include <windows.h>

namespace {
std::uint64_t Ticks(const FILETIME& time) { return (std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }
}  // namespace

TFileStamp FileStampOf(const std::wstring& path)
{
    TFileStamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return stamp;
    stamp.Exists = true;
    stamp.Size = (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp.LastWrite = Ticks(data.ftLastWriteTime);
    return stamp;
}

std::uint64_t FileTimeNow()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return Ticks(now);
}
