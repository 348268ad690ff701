#pragma once
// The plain 44-byte header of a PCM mono WAV file, written by the filter and by the generator.
#include <array>
#include <cstdint>

// The header of a PCM mono WAV file of n samples of b bytes (little-endian) at rate samples per
// second: "RIFF", b*n + 36, "WAVE", "fmt ", 16, 1 (PCM), 1 channel, rate, rate*b, b, 8*b, "data",
// b*n. Sizes are 32-bit and wrap like the fields they fill.
std::array<std::uint8_t, 44> wavheader(std::uint16_t b, std::uint32_t n, std::uint32_t rate);

// The most samples of b bytes (1 to 4) such a file can hold: its data size (b n) and RIFF size
// (b n + 36) must fit their 32-bit fields. Anything longer would need a header that lies.
constexpr std::int64_t maxwavsamples(int b)
{
    return (0xFFFFFFFFLL - 36) / (b > 0 ? b : 1);
}
