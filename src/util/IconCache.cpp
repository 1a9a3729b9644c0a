#include "util/IconCache.h"

#include "util/AtomicFile.h"
#include "util/ByteFields.h"
#include "util/FileStamp.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

const char Magic[8] = {'O', 'R', 'B', 'I', 'C', 'O', 'N', 'S'};
constexpr std::size_t HeaderSize = 28;
constexpr std::size_t ChecksumFrom = 16;
constexpr std::size_t MaxPathUnits = 32767;
constexpr int MaxSide = 256;
constexpr std::uint64_t TicksPerDay = 24ull * 60 * 60 * 10000000;

}  // namespace

std::uint32_t Crc32(const char* data, std::size_t size)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::uint32_t DayOfFileTime(std::uint64_t ticks) { return static_cast<std::uint32_t>(ticks / TicksPerDay); }

std::uint32_t IconCacheToday() { return DayOfFileTime(FileTimeNow()); }

// ---- TIconCache ----

TIconCache::TIconCache(int width, int height) : FWidth(width), FHeight(height) {}

void TIconCache::Clear()
{
    FEntries.clear();
    FPictures.clear();
    FPicturesByHash.clear();
}

std::uint32_t TIconCache::PictureNumber(const TIconPixels& pixels)
{
    const std::uint64_t hash = PixelsHash(pixels);
    auto range = FPicturesByHash.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it)
        if (FPictures[it->second] == pixels) return it->second;
    const auto number = static_cast<std::uint32_t>(FPictures.size());
    FPictures.push_back(pixels);
    FPicturesByHash.emplace(hash, number);
    return number;
}

void TIconCache::TakeMissing(const TIconCache& other)
{
    if (other.FWidth != FWidth || other.FHeight != FHeight) return;
    for (const auto& [key, entry] : other.FEntries) {
        if (FEntries.count(key)) continue;
        FEntries.emplace(key, Entry{entry.Stamp, entry.Day, PictureNumber(other.FPictures[entry.Picture])});
        FChanged = true;
    }
}

const TIconPixels* TIconCache::Find(const std::wstring& key, const TIconStamp& stamp) const
{
    auto it = FEntries.find(key);
    if (it == FEntries.end() || it->second.Stamp != stamp) return nullptr;
    return &FPictures[it->second.Picture];
}

const TIconPixels* TIconCache::FindAny(const std::wstring& key) const
{
    auto it = FEntries.find(key);
    return it == FEntries.end() ? nullptr : &FPictures[it->second.Picture];
}

void TIconCache::Put(const std::wstring& key, const TIconStamp& stamp, const TIconPixels& pixels, std::uint32_t day)
{
    if (key.empty() || key.size() > MaxPathUnits || pixels.size() != PixelCount()) return;
    const std::uint32_t picture = PictureNumber(pixels);
    auto it = FEntries.find(key);
    if (it != FEntries.end() && it->second.Stamp == stamp && it->second.Picture == picture && it->second.Day == day)
        return;
    FEntries[key] = Entry{stamp, day, picture};
    FChanged = true;
}

void TIconCache::Forget(const std::wstring& key)
{
    if (FEntries.erase(key)) FChanged = true;
}

void TIconCache::Touch(const std::wstring& key, std::uint32_t day)
{
    auto it = FEntries.find(key);
    if (it == FEntries.end() || it->second.Day == day) return;
    it->second.Day = day;
    FChanged = true;
}

std::uint32_t TIconCache::DrawnDay(const std::wstring& key) const
{
    auto it = FEntries.find(key);
    return it == FEntries.end() ? 0 : it->second.Day;
}

std::string TIconCache::Encode(std::uint32_t today) const
{
    // The entries kept, most recently drawn first (then by path, so that equal caches give
    // equal files).
    std::vector<const std::pair<const std::wstring, Entry>*> kept;
    for (const auto& e : FEntries)
        if (e.second.Day > today || today - e.second.Day < IconCacheKeepDays) kept.push_back(&e);
    std::sort(kept.begin(), kept.end(), [](const auto* a, const auto* b) {
        if (a->second.Day != b->second.Day) return a->second.Day > b->second.Day;
        return a->first < b->first;
    });
    const std::size_t pictureBytes = PixelCount() * 4;
    std::vector<std::uint32_t> renumbered(FPictures.size(), UINT32_MAX);
    std::vector<std::uint32_t> order;  // the pictures written, in the order of their new numbers
    std::uint64_t size = HeaderSize;
    std::size_t count = 0;
    for (; count < kept.size() && count < MaxIconCacheEntries; ++count) {
        const auto& e = *kept[count];
        const bool newPicture = renumbered[e.second.Picture] == UINT32_MAX;
        const std::uint64_t grows = 2 + 2 * e.first.size() + 24 + (newPicture ? pictureBytes : 0);
        if (size + grows > MaxIconCacheFileSize) break;
        size += grows;
        if (newPicture) {
            renumbered[e.second.Picture] = static_cast<std::uint32_t>(order.size());
            order.push_back(e.second.Picture);
        }
    }

    std::string out(Magic, sizeof(Magic));
    out.reserve(static_cast<std::size_t>(size));
    PutU32(out, IconCacheVersion);
    PutU32(out, 0);  // the check sum, once the rest is there
    PutU16(out, static_cast<std::uint16_t>(FWidth));
    PutU16(out, static_cast<std::uint16_t>(FHeight));
    PutU32(out, static_cast<std::uint32_t>(order.size()));
    PutU32(out, static_cast<std::uint32_t>(count));
    for (std::uint32_t picture : order)
        for (std::uint32_t pixel : FPictures[picture]) PutU32(out, pixel);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& e = *kept[i];
        PutU16(out, static_cast<std::uint16_t>(e.first.size()));
        for (wchar_t c : e.first) PutU16(out, static_cast<std::uint16_t>(c));
        PutU64(out, e.second.Stamp.Size);
        PutU64(out, e.second.Stamp.WriteTime);
        PutU32(out, e.second.Day);
        PutU32(out, renumbered[e.second.Picture]);
    }
    SetU32(out, 12, Crc32(out.data() + ChecksumFrom, out.size() - ChecksumFrom));
    return out;
}

IconCacheRead TIconCache::Decode(const std::string& bytes)
{
    Clear();
    FChanged = false;
    if (bytes.size() < sizeof(Magic) || std::memcmp(bytes.data(), Magic, sizeof(Magic)) != 0)
        return IconCacheRead::Foreign;
    if (bytes.size() < HeaderSize) return IconCacheRead::Damaged;
    TByteReader header(bytes, sizeof(Magic));
    if (header.U32() != IconCacheVersion) return IconCacheRead::OtherVersion;
    if (header.U32() != Crc32(bytes.data() + ChecksumFrom, bytes.size() - ChecksumFrom)) return IconCacheRead::Damaged;
    const int width = header.U16(), height = header.U16();
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide) return IconCacheRead::Damaged;
    if (width != FWidth || height != FHeight) return IconCacheRead::OtherIconSize;
    const std::uint32_t pictures = header.U32(), entries = header.U32();
    if (entries > MaxIconCacheEntries || pictures > entries) return IconCacheRead::Damaged;
    const std::size_t pixels = PixelCount();
    if (header.Left() / 4 / pixels < pictures) return IconCacheRead::Damaged;

    TByteReader r(bytes, HeaderSize);
    std::vector<TIconPixels> read(pictures, TIconPixels(pixels));
    for (TIconPixels& picture : read)
        for (std::uint32_t& pixel : picture) pixel = r.U32();
    std::unordered_map<std::wstring, Entry> found;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t length = r.U16();
        if (length == 0 || length > MaxPathUnits || r.Left() < 2 * length) return IconCacheRead::Damaged;
        std::wstring key(length, L'\0');
        for (wchar_t& c : key) c = static_cast<wchar_t>(r.U16());
        Entry e;
        e.Stamp.Size = r.U64();
        e.Stamp.WriteTime = r.U64();
        e.Day = r.U32();
        e.Picture = r.U32();
        if (!r.Ok() || e.Picture >= pictures || !found.emplace(std::move(key), e).second) return IconCacheRead::Damaged;
    }
    if (!r.Ok() || r.Left() != 0) return IconCacheRead::Damaged;
    // Each picture through the sharing of equal ones, as Put keeps them.
    std::vector<std::uint32_t> number(pictures);
    for (std::uint32_t p = 0; p < pictures; ++p) number[p] = PictureNumber(read[p]);
    for (auto& e : found) e.second.Picture = number[e.second.Picture];
    FEntries = std::move(found);
    return IconCacheRead::Ok;
}

IconCacheRead ReadIconCacheFile(const std::wstring& path, TIconCache& cache)
{
    std::string bytes;
    cache.Clear();
    switch (ReadWholeFile(path, MaxIconCacheFileSize, bytes)) {
    case WholeFileResult::Ok: break;
    case WholeFileResult::NotFound: return IconCacheRead::NotFound;
    case WholeFileResult::TooLarge: return IconCacheRead::TooLarge;
    case WholeFileResult::ReadFailed: return IconCacheRead::ReadFailed;
    }
    return cache.Decode(bytes);
}

bool WriteIconCacheFile(const std::wstring& path, const TIconCache& cache, std::uint32_t today)
{
    return ReplaceFileAtomically(path, cache.Encode(today));
}

std::uint64_t PixelsHash(const TIconPixels& pixels)
{
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a over the pixels
    for (std::uint32_t p : pixels) {
        hash ^= p;
        hash *= 1099511628211ull;
    }
    return hash;
}
