#pragma once
// Lines kept compactly, for a list that is only read back whole (the base of a merge): the lines'
// text in one string, each UTF-16 code unit in one to three bytes as UTF-8 writes a code point
// of that value (surrogates each on their own, so text that is not valid UTF-16 comes back as it
// was), and where each line ends. A history of 10,000 paths takes about a third of what 10,000
// strings take.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TPackedLines {
public:
    TPackedLines() = default;
    TPackedLines(const std::vector<std::wstring>& lines) : TPackedLines(lines, lines.size()) {}
    // Packs lines[0], ..., lines[count - 1] of any indexed list. The room is sized first, so that
    // the text is never held twice while it grows.
    template <class Lines>
    TPackedLines(const Lines& lines, std::size_t count)
    {
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < count; ++i) bytes += PackedSize(lines[i]);
        FEnds.reserve(count);
        FBytes.reserve(bytes);
        for (std::size_t i = 0; i < count; ++i) Add(lines[i]);
    }
    void Add(const std::wstring& line);
    std::size_t Count() const { return FEnds.size(); }
    std::vector<std::wstring> Unpacked() const;

private:
    static std::size_t PackedSize(const std::wstring& line);
    std::string FBytes;
    std::vector<std::size_t> FEnds;  // the end of each line in FBytes
};
