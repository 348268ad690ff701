#pragma once
// Reading back the generator's files in tests: little-endian header fields and the 16-bit samples.
#include <cstdint>
#include <vector>

inline std::uint16_t u16at(const std::vector<std::uint8_t>& b, size_t at)
{
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

inline std::uint32_t u32at(const std::vector<std::uint8_t>& b, size_t at)
{
    return u16at(b, at) | static_cast<std::uint32_t>(u16at(b, at + 2)) << 16;
}

// The samples after a 44-byte header.
inline std::vector<int> samplesof(const std::vector<std::uint8_t>& b)
{
    std::vector<int> s;
    for (size_t at = 44; at + 1 < b.size(); at += 2)
        s.push_back(static_cast<std::int16_t>(u16at(b, at)));
    return s;
}
