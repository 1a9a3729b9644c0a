#include "util/PackedLines.h"

std::size_t TPackedLines::PackedSize(const std::wstring& line)
{
    std::size_t bytes = 0;
    for (wchar_t ch : line) {
        const auto unit = static_cast<std::uint16_t>(ch);
        bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
    }
    return bytes;
}

void TPackedLines::Add(const std::wstring& line)
{
    // Written through a pointer into room made at once: a byte appended at a time costs a call
    // and a check each in a build optimised for size.
    const std::size_t at = FBytes.size();
    FBytes.resize(at + PackedSize(line));
    char* out = &FBytes[0] + at;
    for (wchar_t ch : line) {
        const auto unit = static_cast<std::uint32_t>(static_cast<std::uint16_t>(ch));
        if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
        } else if (unit < 0x800) {
            *out++ = static_cast<char>(0xC0 | (unit >> 6));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            *out++ = static_cast<char>(0xE0 | (unit >> 12));
            *out++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    FEnds.push_back(FBytes.size());
}

std::vector<std::wstring> TPackedLines::Unpacked() const
{
    std::vector<std::wstring> lines;
    lines.reserve(FEnds.size());
    std::size_t at = 0;
    for (std::size_t end : FEnds) {
        std::wstring line;
        line.reserve(end - at);
        while (at < end) {
            const auto lead = static_cast<unsigned char>(FBytes[at]);
            // Only what Add wrote is read: the lead byte tells the length.
            std::uint32_t unit;
            if (lead < 0x80) {
                unit = lead;
                at += 1;
            } else if (lead < 0xE0) {
                unit = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(FBytes[at + 1]) & 0x3Fu);
                at += 2;
            } else {
                unit = ((lead & 0x0Fu) << 12) | ((static_cast<unsigned char>(FBytes[at + 1]) & 0x3Fu) << 6) |
                       (static_cast<unsigned char>(FBytes[at + 2]) & 0x3Fu);
                at += 3;
            }
            line.push_back(static_cast<wchar_t>(unit));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}
