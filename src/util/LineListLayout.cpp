#include "util/LineListLayout.h"

#include <windows.h>

#include <climits>
#include <cstring>

namespace {

const char Utf8Mark[] = "\xEF\xBB\xBF";
const char Utf16LEMark[] = "\xFF\xFE";
const char Utf16BEMark[] = "\xFE\xFF";

bool StartsWith(const std::string& bytes, const char* mark, size_t length)
{
    return bytes.size() >= length && bytes.compare(0, length, mark, length) == 0;
}

// Offsets are kept in 32 bits; a list file is far smaller (LineListFile.h).
constexpr size_t MaxLaidOut = UINT32_MAX;

void AddLine(LineListLayout& layout, size_t start, size_t end)
{
    layout.Lines.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start)});
}

// Lines of single bytes (ANSI, UTF-8) between start and end.
void FindByteLines(const std::string& bytes, size_t start, size_t end, LineListLayout& layout)
{
    const char* data = bytes.data();
    size_t count = 0;
    for (size_t i = start; i < end; ++i) count += data[i] == '\n' || data[i] == '\r';
    layout.Lines.reserve(count + 1);
    size_t lineStart = start, i = start;
    while (i < end) {
        const char c = data[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        AddLine(layout, lineStart, i);
        if (c == '\r' && i + 1 < end && data[i + 1] == '\n') ++i;
        lineStart = ++i;
    }
    if (lineStart < end) AddLine(layout, lineStart, end);
}

// Lines of UTF-16 code units between start and end (both even distances from the mark).
void FindUnitLines(const std::string& bytes, size_t start, size_t end, bool bigEndian, LineListLayout& layout)
{
    const auto unit = [&](size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]), second = static_cast<unsigned char>(bytes[at + 1]);
        return bigEndian ? (first << 8) | second : (second << 8) | first;
    };
    size_t count = 0;
    for (size_t i = start; i < end; i += 2) count += unit(i) == '\n' || unit(i) == '\r';
    layout.Lines.reserve(count + 1);
    size_t lineStart = start, i = start;
    while (i < end) {
        const int c = unit(i);
        if (c != '\r' && c != '\n') {
            i += 2;
            continue;
        }
        AddLine(layout, lineStart, i);
        if (c == '\r' && i + 2 < end && unit(i + 2) == '\n') i += 2;
        i += 2;
        lineStart = i;
    }
    if (lineStart < end) AddLine(layout, lineStart, end);
}

}  // namespace

TextEncoding MarkedEncoding(const std::string& bytes, size_t& markLength)
{
    markLength = 2;
    if (StartsWith(bytes, Utf16LEMark, 2)) return TextEncoding::Utf16LE;
    if (StartsWith(bytes, Utf16BEMark, 2)) return TextEncoding::Utf16BE;
    markLength = 3;
    if (StartsWith(bytes, Utf8Mark, 3)) return TextEncoding::Utf8;
    markLength = 0;
    return TextEncoding::Ansi;
}

std::string MarkOf(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8: return std::string(Utf8Mark, 3);
    case TextEncoding::Utf16LE: return std::string(Utf16LEMark, 2);
    case TextEncoding::Utf16BE: return std::string(Utf16BEMark, 2);
    case TextEncoding::Ansi: break;
    }
    return std::string();
}

LineListLayout FindLines(const std::string& bytes)
{
    LineListLayout layout;
    const size_t size = bytes.size() < MaxLaidOut ? bytes.size() : MaxLaidOut;
    size_t start = 0;
    layout.Encoding = MarkedEncoding(bytes, start);
    if (layout.Encoding == TextEncoding::Utf16LE || layout.Encoding == TextEncoding::Utf16BE) {
        // The text ends at a zero code unit; an odd last byte has no partner.
        size_t end = start;
        while (end + 1 < size && (bytes[end] != '\0' || bytes[end + 1] != '\0')) end += 2;
        layout.Cut = end < bytes.size();
        FindUnitLines(bytes, start, end, layout.Encoding == TextEncoding::Utf16BE, layout);
        return layout;
    }
    const void* nul = size > start ? std::memchr(bytes.data() + start, '\0', size - start) : nullptr;
    const size_t end = nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes.data()) : size;
    layout.Cut = end < bytes.size();
    FindByteLines(bytes, start, end, layout);
    return layout;
}

void DecodeLine(const std::string& bytes, TextEncoding encoding, LineSpan line, std::wstring& text)
{
    text.clear();
    if (line.Length == 0 || static_cast<size_t>(line.Start) + line.Length > bytes.size()) return;
    const char* data = bytes.data() + line.Start;
    if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) {
        const bool bigEndian = encoding == TextEncoding::Utf16BE;
        text.resize(line.Length / 2);
        for (size_t i = 0; i < text.size(); ++i) {
            const auto first = static_cast<unsigned char>(data[2 * i]), second = static_cast<unsigned char>(data[2 * i + 1]);
            text[i] = static_cast<wchar_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
        }
        return;
    }
    DecodeCodePage(encoding == TextEncoding::Utf8 ? CP_UTF8 : CP_ACP, data, line.Length, text);
}

void DecodeCodePage(unsigned int codePage, const char* data, size_t size, std::wstring& text)
{
    text.clear();
    if (size == 0 || size > INT_MAX) return;
    const int length = static_cast<int>(size);
    // No code page gives more UTF-16 units than it has bytes (UTF-8's four bytes give two), so
    // one pass fills room of that size; should a code page need more after all, it is measured.
    // Without MB_ERR_INVALID_CHARS the system never refuses input.
    text.resize(size);
    int got = MultiByteToWideChar(codePage, 0, data, length, &text[0], length);
    if (got <= 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        const int needed = MultiByteToWideChar(codePage, 0, data, length, nullptr, 0);
        text.assign(needed > 0 ? static_cast<size_t>(needed) : 0, L'\0');
        got = needed > 0 ? MultiByteToWideChar(codePage, 0, data, length, &text[0], needed) : 0;
    }
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
}

std::wstring DecodeLine(const std::string& bytes, TextEncoding encoding, LineSpan line)
{
    std::wstring text;
    DecodeLine(bytes, encoding, line, text);
    return text;
}
