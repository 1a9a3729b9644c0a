#pragma once
// Where the lines of a line-list file lie in its bytes, found without decoding the text, and the
// text of one line decoded on its own. A list of any length is then shown by decoding only the
// lines on screen, and the file's bytes are the one copy of the rest.
//
// The rules are those of reading a line-list file (LineListFile.h): the mark tells the encoding
// (none: ANSI), the first NUL ends the text, CR LF, a lone CR and a lone LF each end a line, and
// a line break at the very end adds no empty line. In UTF-16 the NUL and the line breaks are
// whole code units; in ANSI (every code page of the system) and in UTF-8 the bytes 0, 13 and 10
// are never part of a longer character, so a line decoded by itself is the line of the whole
// text decoded at once.
#include <cstdint>
#include <string>
#include <vector>

enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// One line: where its bytes begin in the file and how many there are, line break excluded.
struct LineSpan {
    std::uint32_t Start = 0;
    std::uint32_t Length = 0;
};

struct LineListLayout {
    TextEncoding Encoding = TextEncoding::Ansi;
    // The text stopped before the end of the bytes: at a NUL, or before the dangling last byte
    // of UTF-16 (or after 4 GiB, which no list file reaches).
    bool Cut = false;
    std::vector<LineSpan> Lines;
};

LineListLayout FindLines(const std::string& bytes);

// The encoding that the bytes' mark tells (ANSI, which has none, when there is no mark) and the
// mark's length.
TextEncoding MarkedEncoding(const std::string& bytes, size_t& markLength);
// The mark that begins a file in the encoding (empty for ANSI).
std::string MarkOf(TextEncoding encoding);

// The text of one line of the bytes, decoded in the encoding, into text (replaced). Bad input
// never fails: invalid UTF-8 gives U+FFFD per bad sequence, unpaired UTF-16 surrogates stay.
void DecodeLine(const std::string& bytes, TextEncoding encoding, LineSpan line, std::wstring& text);
std::wstring DecodeLine(const std::string& bytes, TextEncoding encoding, LineSpan line);

// Text in a code page (CP_ACP, CP_UTF8, ...) to UTF-16, into text (replaced); bad sequences come
// out as replacement characters, never as a failure.
void DecodeCodePage(unsigned int codePage, const char* data, size_t size, std::wstring& text);
