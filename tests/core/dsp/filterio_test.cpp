// The conversion of filtered values and the same-file check.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/dsp/filterio.h"
#include "support/testfiles.h"

namespace {

TEST(FilterOutput, ClampOffsetAndTruncation)
{
    struct Case {
        double y;
        int b;
        int written;
    };
    const Case cases[] = {
        {-32768, 2, -32767}, {40000, 2, 32767}, {-0.7, 2, 0},          {0.7, 2, 0},   {-1.5, 2, -1},
        {1234.9, 2, 1234},   {-128, 1, 1},      {-0.5, 1, 127},        {0.5, 1, 128}, {127.9, 1, 255},
        {300, 1, 255},       {-1e300, 1, 1},    {1.0 / 0.0, 2, 32767},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outputsample(c.y, c.b), c.written) << c.y << " in " << c.b << " bytes";
    EXPECT_EQ(outputsample(std::nan(""), 2), 0);
    EXPECT_EQ(outputsample(std::nan(""), 1), 128);
    EXPECT_EQ(writtenvalue(1, 1), -127);
    EXPECT_EQ(writtenvalue(-32767, 2), -32767);
}

// The block conversion writes the bytes of outputsample for every value: limits, halves, negative
// zero, NaN, infinities and a sweep of values across both ranges.
TEST(FilterOutput, BlocksGiveTheBytesOfOneValueAtATime)
{
    std::vector<double> y = {0.0,    -0.0,   0.5,      -0.5,      0.7,          -0.7,         127,   127.5,
                             -127.5, 128,    -128,     32767,     32767.9,      -32767.9,     32768, -32768,
                             1e300,  -1e300, HUGE_VAL, -HUGE_VAL, std::nan(""), -std::nan("")};
    for (double v = -40000; v < 40000; v += 0.37)
        y.push_back(v);
    for (int b : {1, 2}) {
        std::vector<std::uint8_t> got(y.size() * static_cast<std::size_t>(b), 0xAA);
        outputbytes(y.data(), y.size(), b, got.data());
        for (std::size_t i = 0; i < y.size(); ++i) {
            const int w = outputsample(y[i], b);
            ASSERT_EQ(got[i * static_cast<std::size_t>(b)], static_cast<std::uint8_t>(w)) << y[i] << " " << b;
            if (b == 2) {
                ASSERT_EQ(got[2 * i + 1], static_cast<std::uint8_t>(w >> 8)) << y[i];
            }
        }
    }
}

TEST(FilterOutput, SameFileUnderAnySpellingButNotAnotherLetterCase)
{
    testsupport::TempDir dir;
    const std::string in = dir.file("in.wav");
    testsupport::writeFile(in, {1, 2, 3});
    std::filesystem::create_directory(dir.file("sub"));
    std::filesystem::create_hard_link(in, dir.file("hard.wav"));
    std::filesystem::create_symlink(in, dir.file("soft.wav"));

    std::filesystem::create_symlink(dir.file("out.wav"), dir.file("toout.wav"));
    std::filesystem::create_symlink("sub", dir.file("sublink"));

    EXPECT_TRUE(samefile(in, dir.file("sub/../in.wav")));
    EXPECT_TRUE(samefile(in, dir.file("hard.wav")));
    EXPECT_TRUE(samefile(in, dir.file("soft.wav")));
    EXPECT_TRUE(samefile(in, dir.file("sublink/../in.wav")));
    EXPECT_FALSE(samefile(in, dir.file("out.wav")));
    EXPECT_FALSE(samefile(in, dir.file("sub/in.wav")));
    // An output not yet there is compared by its folder and name once links are resolved.
    EXPECT_TRUE(samefile(dir.file("out.wav"), dir.file("toout.wav")));
    EXPECT_TRUE(samefile(dir.file("sub/x.wav"), dir.file("sublink/x.wav")));
    EXPECT_FALSE(samefile(dir.file("sub/x.wav"), dir.file("sub/y.wav")));
    // Letter case counts, as it does for the system: "IN.wav" is another, absent file.
    EXPECT_FALSE(samefile("test.wav", "TEST.WAV"));
    EXPECT_FALSE(samefile(in, dir.file("./IN.wav")));

    // Relative names resolve against the working folder.
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    EXPECT_TRUE(samefile("in.wav", in));
    EXPECT_TRUE(samefile("sub/../in.wav", "./in.wav"));
    EXPECT_FALSE(samefile("in.wav", "out.wav"));
    std::filesystem::current_path(here);
}

}  // namespace
