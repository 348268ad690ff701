/*
 * Appends each header field at a moving pointer, so the order of the calls is the file layout and
 * their widths must add up to 44.
 */
#include "core/wav/wavheader.h"

namespace {

void put(std::uint8_t* p, std::uint32_t v, int bytes)
{
    // Lowest byte first on any host; bytes must not exceed 4, the width of v.
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

std::array<std::uint8_t, 44> wavheader(std::uint16_t b, std::uint32_t n, std::uint32_t rate)
{
    std::array<std::uint8_t, 44> h{};
    const std::uint32_t datasize = static_cast<std::uint32_t>(b) * n;
    std::uint8_t* p = h.data();
    auto text = [&](const char* s) {
        for (int i = 0; i < 4; ++i)
            *p++ = static_cast<std::uint8_t>(s[i]);
    };
    auto number = [&](std::uint32_t v, int bytes) {
        put(p, v, bytes);
        p += bytes;
    };
    text("RIFF");
    // The 44 header bytes less the 8 of the RIFF id and this size.
    number(datasize + 36, 4);
    text("WAVE");
    text("fmt ");
    number(16, 4);
    number(1, 2);  // PCM
    number(1, 2);  // one channel
    number(rate, 4);
    number(rate * b, 4);
    number(b, 2);
    number(8u * b, 2);
    text("data");
    number(datasize, 4);
    return h;
}
