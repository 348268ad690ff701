#pragma once
// The range of the samples of a PCM file by their size in bytes.
#include <cstdint>

// The largest sample of b bytes: 127, 32767, 8388607 or 2147483647 for b = 1 to 4; the smallest is
// minus this, minus 1. Sizes above 4 bytes are taken as 4, and 0 as 1 (no file the reader accepts
// has them).
constexpr std::int32_t samplemax(int b)
{
    switch (b) {
    case 0:
    case 1: return 127;
    case 2: return 32767;
    case 3: return 8388607;
    default: return 2147483647;
    }
}
