#pragma once
// The icon cache: for each entry that the launcher has drawn, what identifies the entry's file
// (its path, size and last write time), the day it was last drawn and the picture of its small
// shell icon; so that a start draws the icons of the rows it shows without asking the shell.
// The cache is trusted for pictures only: its paths name what a picture belongs to and are
// never opened, listed or started.
//
// File format, version 1 (every number little-endian, no padding):
//   offset 0   8 bytes   magic "ORBICONS"
//          8   u32       version: 1
//         12   u32       CRC-32 (the polynomial of zip and PNG) of every byte from offset 16 on
//         16   u16, u16  picture width and height in pixels (1 to 256)
//         20   u32       number of pictures P (at most the number of entries)
//         24   u32       number of entries E (at most MaxIconCacheEntries)
//         28   P pictures, each width x height pixels of 32-bit ARGB (bytes B, G, R, A), the
//              alpha not premultiplied, top row first: an icon's colour and mask in one, as a
//              32-bit icon holds them, so that nothing is lost on the way in or out
//              then E entries, each: u16 path length L (1 to 32767 UTF-16 code units), the path
//              in UTF-16LE (any text the file system takes, whatever the code page), u64 file
//              size, u64 last write time (FILETIME ticks), u32 day last drawn (days since
//              1601-01-01 UTC), u32 number of its picture (below P)
//   and nothing after the last entry. Entries that look alike share one picture: most
//   shortcuts of a menu show the same icon.
//
// Reading: a file that is not one of these (another magic), of another version, whose check
// sum does not match, that is cut short or has bytes left over, whose counts, lengths or
// picture numbers are out of bounds, that names a path twice, or that is larger than
// MaxIconCacheFileSize is ignored whole: the cache starts empty and the file is replaced at
// the next write. So is a file of pictures of another size (the screen's density changed).
//
// Writing: entries not drawn for IconCacheKeepDays days are dropped (an entry drawn on a day
// after today, the clock having gone back, is kept); of the rest, the most recently drawn are
// kept up to MaxIconCacheEntries and MaxIconCacheFileSize. The file is replaced atomically
// (AtomicFile): two programs writing at once leave one whole file, the last one's.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// A picture: width x height pixels of 32-bit ARGB, top row first.
using TIconPixels = std::vector<std::uint32_t>;

// What tells whether an entry's file is still the one whose icon was cached.
struct TIconStamp {
    std::uint64_t Size = 0;
    std::uint64_t WriteTime = 0;
    bool operator==(const TIconStamp& other) const { return Size == other.Size && WriteTime == other.WriteTime; }
    bool operator!=(const TIconStamp& other) const { return !(*this == other); }
};

constexpr std::uint32_t IconCacheVersion = 1;
constexpr std::size_t MaxIconCacheEntries = 4096;
constexpr std::uint64_t MaxIconCacheFileSize = 8ull * 1024 * 1024;
constexpr std::uint32_t IconCacheKeepDays = 60;

enum class IconCacheRead {
    Ok,
    NotFound,       // no file: an empty cache
    TooLarge,       // over MaxIconCacheFileSize: not read
    ReadFailed,     // could not be opened or read
    Foreign,        // not an icon cache file
    OtherVersion,   // an icon cache file of another version
    Damaged,        // check sum, length or content wrong
    OtherIconSize,  // pictures of another size than the cache's
};

class TIconCache {
public:
    // A cache of pictures of this size (the system's small icons).
    TIconCache(int width, int height);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    std::size_t PixelCount() const { return static_cast<std::size_t>(FWidth) * static_cast<std::size_t>(FHeight); }
    std::size_t Count() const { return FEntries.size(); }

    // The picture of the key's entry when the entry was made for a file of this stamp; null
    // when there is no such entry (the file changed, or was never drawn).
    const TIconPixels* Find(const std::wstring& key, const TIconStamp& stamp) const;
    // The key's last picture whatever file it was made for; null when the key has no entry.
    const TIconPixels* FindAny(const std::wstring& key) const;
    // Records the key's picture for a file of this stamp, drawn on the day. A picture of the
    // wrong number of pixels is not recorded.
    void Put(const std::wstring& key, const TIconStamp& stamp, const TIconPixels& pixels, std::uint32_t day);
    // Drops the key's entry (the shell has no icon for its file any more).
    void Forget(const std::wstring& key);
    // Marks the key's entry as drawn on the day (nothing for a key without an entry).
    void Touch(const std::wstring& key, std::uint32_t day);
    // The day the key's entry was last drawn; 0 without an entry.
    std::uint32_t DrawnDay(const std::wstring& key) const;
    // Takes the entries of another cache of the same picture size that this one lacks (a cache
    // of another file); an entry of a key that both have stays this one's.
    void TakeMissing(const TIconCache& other);
    // Empties the cache (it keeps its picture size).
    void Clear();
    // Whether anything has been put or touched that the file does not hold yet.
    bool Changed() const { return FChanged; }
    void SetChanged(bool value) { FChanged = value; }

    // The bytes of the file for the cache as it stands, written on the day today (see Writing).
    std::string Encode(std::uint32_t today) const;
    // Replaces the cache's content with the file's bytes; unless Ok, the cache is left empty.
    // The cache keeps its picture size: a file of another size gives OtherIconSize.
    IconCacheRead Decode(const std::string& bytes);

private:
    struct Entry {
        TIconStamp Stamp;
        std::uint32_t Day = 0;
        std::uint32_t Picture = 0;
    };
    std::uint32_t PictureNumber(const TIconPixels& pixels);

    int FWidth, FHeight;
    std::unordered_map<std::wstring, Entry> FEntries;
    std::vector<TIconPixels> FPictures;  // may hold pictures no entry names any more
    std::unordered_multimap<std::uint64_t, std::uint32_t> FPicturesByHash;
    bool FChanged = false;
};

// Reads the file into the cache (see Reading); the cache is empty unless Ok.
IconCacheRead ReadIconCacheFile(const std::wstring& path, TIconCache& cache);
// Replaces the file with the cache as it stands on the day today; false when nothing was
// written (the old file is then whole).
bool WriteIconCacheFile(const std::wstring& path, const TIconCache& cache, std::uint32_t today);

// The day (days since 1601-01-01 UTC) of a FILETIME tick count, and today's.
std::uint32_t DayOfFileTime(std::uint64_t ticks);
std::uint32_t IconCacheToday();
// A hash of a picture's pixels, to find alike pictures quickly (equal pictures, equal hashes).
std::uint64_t PixelsHash(const TIconPixels& pixels);
// The CRC-32 of the bytes (the polynomial of zip and PNG).
std::uint32_t Crc32(const char* data, std::size_t size);
