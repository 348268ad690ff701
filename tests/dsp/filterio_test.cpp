// The output header, the conversion of filtered values and the same-file check.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "dsp/filterio.h"
#include "support/testsupport.h"

namespace {

// Lowest byte first. The top byte is cast before its shift, because a byte of 128 or more moved up
// 24 places does not fit a signed int.
std::uint32_t le32(const std::array<std::uint8_t, 44>& h, int at)
{
    return h[at] | h[at + 1] << 8 | h[at + 2] << 16 | static_cast<std::uint32_t>(h[at + 3]) << 24;
}
unsigned le16(const std::array<std::uint8_t, 44>& h, int at)
{
    return h[at] | h[at + 1] << 8;
}

TEST(FilterOutput, HeaderFields)
{
    for (std::uint16_t b : {1, 2}) {
        // Ten samples of b bytes: for b = 2 the data take 20 bytes, the RIFF size is 56 and the
        // byte rate 22050, built on the truncated rate.
        const auto h = wavheader(b, 10, 11025.9);
        EXPECT_EQ(std::string(h.begin(), h.begin() + 4), "RIFF");
        EXPECT_EQ(le32(h, 4), 10u * b + 36);
        EXPECT_EQ(std::string(h.begin() + 8, h.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(le32(h, 16), 16u);
        EXPECT_EQ(le16(h, 20), 1u);
        EXPECT_EQ(le16(h, 22), 1u);
        EXPECT_EQ(le32(h, 24), 11025u);  // the integer part of the rate
        EXPECT_EQ(le32(h, 28), 11025u * b);
        EXPECT_EQ(le16(h, 32), b);
        EXPECT_EQ(le16(h, 34), 8u * b);
        EXPECT_EQ(std::string(h.begin() + 36, h.begin() + 40), "data");
        EXPECT_EQ(le32(h, 40), 10u * b);
    }
}

TEST(FilterOutput, ClampOffsetAndTruncation)
{
    struct Case {
        double y;
        int b;
        int written;
    };
    // The limits are symmetric, so -32768 is written as -32767. With one byte the offset of 128
    // goes on before the fraction is cut: -0.5 becomes 127.5 and then 127, where cutting first
    // would give 128.
    const Case cases[] = {
        {-32768, 2, -32767}, {40000, 2, 32767}, {-0.7, 2, 0},  {0.7, 2, 0},   {-1.5, 2, -1},
        {1234.9, 2, 1234},   {-128, 1, 1},      {-0.5, 1, 127}, {0.5, 1, 128}, {127.9, 1, 255},
        {300, 1, 255},       {-1e300, 1, 1},    {1.0 / 0.0, 2, 32767},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outputsample(c.y, c.b), c.written) << c.y << " in " << c.b << " bytes";
    // NaN compares false with any limit, so clamping alone does not settle it: the result is the
    // middle of the range, 0 or, with the offset, 128.
    EXPECT_EQ(outputsample(std::nan(""), 2), 0);
    EXPECT_EQ(outputsample(std::nan(""), 1), 128);
    EXPECT_EQ(writtenvalue(1, 1), -127);
    EXPECT_EQ(writtenvalue(-32767, 2), -32767);
}

TEST(FilterOutput, SameFileUnderAnySpelling)
{
    testsupport::TempDir dir;
    const std::string in = dir.file("in.wav");
    testsupport::writeFile(in, {1, 2, 3});
    std::filesystem::create_directory(dir.file("sub"));
    std::filesystem::create_hard_link(in, dir.file("hard.wav"));
    std::filesystem::create_symlink(in, dir.file("soft.wav"));

    EXPECT_TRUE(samefile("test.wav", "TEST.WAV"));
    EXPECT_TRUE(samefile(in, dir.file("sub/../in.wav")));
    EXPECT_TRUE(samefile(in, dir.file("./IN.wav")));
    // A hard link has a path of its own, so comparing resolved paths would not find this match.
    EXPECT_TRUE(samefile(in, dir.file("hard.wav")));
    EXPECT_TRUE(samefile(in, dir.file("soft.wav")));
    EXPECT_FALSE(samefile(in, dir.file("out.wav")));
    EXPECT_FALSE(samefile(in, dir.file("sub/in.wav")));

    // Relative names resolve against the working folder.
    const auto here = std::filesystem::current_path();
    // The working folder belongs to the whole process and is put back below; an ASSERT failing in
    // between would return before that.
    std::filesystem::current_path(dir.path());
    EXPECT_TRUE(samefile("in.wav", in));
    EXPECT_TRUE(samefile("sub/../in.wav", "./in.wav"));
    EXPECT_FALSE(samefile("in.wav", "out.wav"));
    std::filesystem::current_path(here);
}

}  // namespace
