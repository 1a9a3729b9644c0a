#include "util/ShortcutTarget.h"

#include "util/ByteFields.h"

#include <windows.h>

#include <cstring>

namespace {

constexpr std::uint32_t HeaderSize = 0x4C;
// The class of shell links, 00021401-0000-0000-C000-000000000046, as its bytes lie in the file.
const unsigned char LinkClass[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                     0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
enum : std::uint32_t {
    HasIdList = 0x1,
    HasLinkInfo = 0x2,
    HasName = 0x4,
    HasRelativePath = 0x8,
    HasWorkingDir = 0x10,
    HasArguments = 0x20,
    HasIconLocation = 0x40,
    IsUnicode = 0x80,
    HasExpString = 0x200,
};
constexpr std::uint32_t LocalPathInInfo = 0x1;
constexpr std::uint32_t EnvironmentBlock = 0xA0000001;
constexpr std::size_t EnvironmentBlockSize = 0x314;
constexpr std::size_t MaxPathChars = 260;

std::wstring FromAnsi(const char* text, size_t length)
{
    if (length == 0) return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), wide.data(), n);
    return wide;
}

// The NUL-ended ANSI text at the offset within [from, end); empty when it does not end there.
bool AnsiAt(const std::string& bytes, size_t at, size_t end, std::wstring& text)
{
    if (at >= end) return false;
    const void* nul = std::memchr(bytes.data() + at, 0, end - at);
    if (!nul) return false;
    text = FromAnsi(bytes.data() + at, static_cast<const char*>(nul) - (bytes.data() + at));
    return true;
}

// The NUL-ended UTF-16 text at the offset within [at, end).
bool WideAt(const std::string& bytes, size_t at, size_t end, std::wstring& text)
{
    text.clear();
    for (size_t i = at; i + 1 < end; i += 2) {
        const wchar_t c = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                               (static_cast<unsigned char>(bytes[i + 1]) << 8));
        if (c == 0) return true;
        text += c;
    }
    return false;
}

// The local path that the link info holds (the volume's base path and the common suffix); false
// when it holds none or does not fit within the info.
bool LocalPathOf(const std::string& bytes, size_t info, size_t infoSize, std::wstring& path)
{
    TByteReader r(bytes, info + 4);
    const std::uint32_t headerSize = r.U32(), flags = r.U32();
    r.Skip(4);  // the volume's description
    const std::uint32_t baseAt = r.U32();
    r.Skip(4);  // the network share's description
    const std::uint32_t suffixAt = r.U32();
    std::uint32_t baseAtWide = 0, suffixAtWide = 0;
    if (headerSize >= 0x24) {
        baseAtWide = r.U32();
        suffixAtWide = r.U32();
    }
    if (!r.Ok() || !(flags & LocalPathInInfo) || headerSize > infoSize) return false;
    const size_t end = info + infoSize;
    std::wstring base, suffix;
    if (baseAtWide && suffixAtWide) {
        if (!WideAt(bytes, info + baseAtWide, end, base) || !WideAt(bytes, info + suffixAtWide, end, suffix)) return false;
    } else if (!AnsiAt(bytes, info + baseAt, end, base) || !AnsiAt(bytes, info + suffixAt, end, suffix)) {
        return false;
    }
    if (base.empty()) return false;
    path = suffix.empty() ? base : (base.back() == L'\\' ? base : base + L"\\") + suffix;
    return true;
}

// Passes over the link's texts (name, relative path, working folder, arguments, icon).
void SkipTexts(TByteReader& r, std::uint32_t flags)
{
    for (std::uint32_t text : {HasName, HasRelativePath, HasWorkingDir, HasArguments, HasIconLocation}) {
        if (!(flags & text)) continue;
        const size_t count = r.U16();
        r.Skip(count * ((flags & IsUnicode) ? 2 : 1));
    }
}

// The expandable target of the extra blocks; false when there is none.
bool ExpandableTargetOf(const std::string& bytes, TByteReader& r, std::wstring& path)
{
    while (r.Ok()) {
        const size_t at = r.At();
        const std::uint32_t size = r.U32();
        if (size < 8 || !r.Ok() || size > bytes.size() - at) return false;
        const std::uint32_t signature = r.U32();
        if (signature == EnvironmentBlock && size >= EnvironmentBlockSize) {
            const size_t ansi = at + 8, wide = ansi + MaxPathChars;
            if (WideAt(bytes, wide, wide + 2 * MaxPathChars, path) && !path.empty()) return true;
            return AnsiAt(bytes, ansi, ansi + MaxPathChars, path) && !path.empty();
        }
        r.Skip(size - 8);
    }
    return false;
}

}  // namespace

bool ReadShortcutTarget(const std::string& bytes, TShortcutTarget& target)
{
    target = TShortcutTarget();
    TByteReader r(bytes, 0);
    if (r.U32() != HeaderSize || bytes.size() < HeaderSize || std::memcmp(bytes.data() + 4, LinkClass, 16) != 0)
        return false;
    r.Skip(16);
    const std::uint32_t flags = r.U32();
    r.Skip(HeaderSize - 24);
    std::string idList;
    if (flags & HasIdList) {
        const size_t size = r.U16();
        const size_t at = r.At();
        r.Skip(size);
        // The list ends in an empty item: two zero bytes.
        if (r.Ok() && size >= 2 && bytes[at + size - 2] == 0 && bytes[at + size - 1] == 0) idList.assign(bytes, at, size);
    }
    std::wstring localPath;
    size_t textsAt = r.At();
    if (flags & HasLinkInfo) {
        const size_t info = r.At();
        const std::uint32_t infoSize = r.U32();
        if (!r.Ok() || infoSize < 4 || infoSize > bytes.size() - info) return false;
        LocalPathOf(bytes, info, infoSize, localPath);
        textsAt = info + infoSize;
    }
    TByteReader texts(bytes, textsAt);
    SkipTexts(texts, flags);
    std::wstring expandable;
    if ((flags & HasExpString) && texts.Ok() && ExpandableTargetOf(bytes, texts, expandable)) {
        target.Path = expandable;
        target.Expandable = true;
        return true;
    }
    if (!localPath.empty()) {
        target.Path = localPath;
        return true;
    }
    if (idList.empty()) return false;
    target.IdList = idList;
    return true;
}
