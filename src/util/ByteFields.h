#pragma once
// Little-endian numbers in byte strings, for the binary files the programs keep for themselves
// and the binary formats they read.
#include <cstddef>
#include <cstdint>
#include <string>

inline void PutU16(std::string& out, std::uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

inline void PutU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline void PutU64(std::string& out, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline void SetU32(std::string& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Reads little-endian numbers from the bytes; once a read would pass the end, every further
// read fails too.
class TByteReader {
public:
    TByteReader(const std::string& bytes, std::size_t at) : FBytes(bytes), FAt(at) {}
    bool Ok() const { return FOk; }
    std::size_t At() const { return FAt; }
    std::size_t Left() const { return FOk ? FBytes.size() - FAt : 0; }
    std::uint64_t Number(int size)
    {
        if (!FOk || Left() < static_cast<std::size_t>(size)) {
            FOk = false;
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = 0; i < size; ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(FBytes[FAt + static_cast<std::size_t>(i)]))
                 << (8 * i);
        FAt += static_cast<std::size_t>(size);
        return v;
    }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Number(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Number(4)); }
    std::uint64_t U64() { return Number(8); }
    // Passes over size bytes; fails as a read would when fewer are left.
    void Skip(std::size_t size)
    {
        if (!FOk || Left() < size) FOk = false;
        else FAt += size;
    }

private:
    const std::string& FBytes;
    std::size_t FAt;
    bool FOk = true;
};
