#pragma once
// The one rule by which every walk over RIFF chunks (the reader's and the player's) finds the chunk
// after an odd-sized one.
#include <cstddef>
#include <cstdint>

// The pad bytes between a chunk of `size` payload bytes and the next chunk: RIFF pads an odd payload
// with one byte (0), so the next chunk starts one byte after it. Some writers leave the pad out and
// start the next chunk right after the payload; that is recognised by the bytes there, `following`
// (the `n` bytes the input holds from the payload's end, up to 4): a non-zero first byte and four
// printable ASCII bytes, the look of a chunk id, mean no pad. 0 for an even size.
inline unsigned chunkpad(std::uint32_t size, const std::uint8_t* following, std::size_t n)
{
    if ((size & 1) == 0)
        return 0;
    if (n < 4 || following[0] == 0)
        return 1;
    for (std::size_t i = 0; i < 4; ++i)
        if (following[i] < 0x20 || following[i] > 0x7E)
            return 1;
    return 0;
}
