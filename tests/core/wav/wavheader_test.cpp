// The 44-byte header of the files the programs write.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "core/wav/wavheader.h"

namespace {

std::uint32_t le32(const std::array<std::uint8_t, 44>& h, int at)
{
    // The top byte is made unsigned before its shift: as an int, 80h or more would reach the sign
    // bit.
    return h[at] | h[at + 1] << 8 | h[at + 2] << 16 | static_cast<std::uint32_t>(h[at + 3]) << 24;
}
unsigned le16(const std::array<std::uint8_t, 44>& h, int at)
{
    return h[at] | h[at + 1] << 8;
}

// The filter (8 or 16 bits) and the generator (16 bits) write this one header.
TEST(WavHeader, HeaderFields)
{
    for (const std::uint16_t b : {std::uint16_t{1}, std::uint16_t{2}}) {
        const auto h = wavheader(b, 10, 11025);
        EXPECT_EQ(std::string(h.begin(), h.begin() + 4), "RIFF");
        // The RIFF size leaves out its own id and size field, 8 of the 44 header bytes, hence 36.
        // With b = 2, ten samples give 20 + 36 = 56.
        EXPECT_EQ(le32(h, 4), 10u * b + 36);
        EXPECT_EQ(std::string(h.begin() + 8, h.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(le32(h, 16), 16u);
        EXPECT_EQ(le16(h, 20), 1u);
        EXPECT_EQ(le16(h, 22), 1u);
        EXPECT_EQ(le32(h, 24), 11025u);
        // Bytes per second for one channel: 22050 when b is 2.
        EXPECT_EQ(le32(h, 28), 11025u * b);
        EXPECT_EQ(le16(h, 32), b);
        EXPECT_EQ(le16(h, 34), 8u * b);
        EXPECT_EQ(std::string(h.begin() + 36, h.begin() + 40), "data");
        EXPECT_EQ(le32(h, 40), 10u * b);
    }
}

}  // namespace
