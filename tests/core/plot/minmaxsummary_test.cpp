// The multi-level extremes of a signal: every stretch of whole blocks gives the extremes of its
// samples, however the samples were fed, and the summary stays within its bound for any length.
#include "core/plot/minmaxsummary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

TEST(MinMaxSummary, StretchesOfWholeBlocksGiveTheExtremesOfTheirSamples)
{
    // Enough blocks for three levels above the first (8492 blocks); a signal with narrow spikes so that each
    // block's extremes differ, and a tail of samples that fills no whole block.
    const std::int64_t n = 256 * 4096 * 2 + 256 * 300 + 77;
    std::mt19937 rng(3);
    std::vector<std::int32_t> s(static_cast<std::size_t>(n));
    for (std::int32_t& v : s)
        v = static_cast<std::int32_t>(rng() % 2001) - 1000;
    // Spikes at the ends of every sample size's range, the 32-bit ones included.
    const std::int32_t spikes[] = {32767, -32768, 8388607, -8388608, INT32_MAX, INT32_MIN};
    for (int k = 0; k < 300; ++k)
        s[rng() % s.size()] = spikes[rng() % 6];

    MinMaxSummary sum(n);
    ASSERT_EQ(sum.blocksize(), 256);
    ASSERT_EQ(sum.blocks(), n / 256);
    // Fed in pieces of odd sizes, across block edges, then past the covered samples.
    std::size_t at = 0;
    for (std::size_t piece = 1; at < s.size(); piece = piece * 3 + 1) {
        const std::size_t m = std::min(piece, s.size() - at);
        EXPECT_FALSE(sum.finished());
        sum.add(s.data() + at, m);
        at += m;
    }
    EXPECT_EQ(sum.fed(), sum.covered());
    ASSERT_TRUE(sum.finish());

    // The plain extremes: of each block from its samples, then of a stretch from its blocks.
    std::vector<MinMax> blocks;
    for (std::int64_t k = 0; k < sum.blocks(); ++k) {
        const auto first = s.begin() + k * 256, last = first + 256;
        blocks.push_back({*std::min_element(first, last), *std::max_element(first, last)});
    }
    auto plain = [&](std::int64_t ka, std::int64_t kb) {
        MinMax m = blocks[static_cast<std::size_t>(ka)];
        for (std::int64_t k = ka; k < kb; ++k) {
            m.lo = std::min(m.lo, blocks[static_cast<std::size_t>(k)].lo);
            m.hi = std::max(m.hi, blocks[static_cast<std::size_t>(k)].hi);
        }
        return m;
    };
    std::vector<std::pair<std::int64_t, std::int64_t>> stretches = {
        {0, 1},     {0, sum.blocks()},     {15, 17},     {16, 32},     {255, 257},
        {256, 512}, {1, sum.blocks() - 1}, {4095, 4097}, {4096, 8192}, {8191, 8492}};
    for (int k = 0; k < 2000; ++k) {
        const std::int64_t a = static_cast<std::int64_t>(rng() % static_cast<unsigned>(sum.blocks()));
        const std::int64_t b = a + 1 + static_cast<std::int64_t>(rng() % static_cast<unsigned>(sum.blocks() - a));
        stretches.emplace_back(a, b);
    }
    for (auto [ka, kb] : stretches) {
        const MinMax got = sum.extremes(ka, kb), want = plain(ka, kb);
        EXPECT_EQ(got.lo, want.lo) << ka << ".." << kb;
        EXPECT_EQ(got.hi, want.hi) << ka << ".." << kb;
    }
}

TEST(MinMaxSummary, BlocksGrowWithTheSignalAndTheLevelsStayBounded)
{
    struct Case {
        std::int64_t nsamples, blocksize;
    };
    const Case cases[] = {{0, 256},         {255, 256},        {256L << 21, 256}, {(256L << 21) + 256, 512},
                          {476280000, 256}, {4294967295, 2048}};
    for (const Case& c : cases) {
        EXPECT_EQ(MinMaxSummary::blocksizefor(c.nsamples), c.blocksize) << c.nsamples;
        EXPECT_LE(c.nsamples / c.blocksize, MinMaxSummary::maxblocks) << c.nsamples;
    }
    // Too short for a block: nothing covered, finished at once.
    MinMaxSummary tiny(255);
    EXPECT_EQ(tiny.covered(), 0);
    EXPECT_TRUE(tiny.finish());
    // Not finished before every covered sample is fed.
    MinMaxSummary part(1000);
    const std::vector<std::int32_t> zeros(700, 0);
    part.add(zeros.data(), zeros.size());
    EXPECT_FALSE(part.finish());
}

TEST(MinMaxSummary, SixteenBitSamplesGiveWhatTheSameValuesInThirtyTwoBitsGive)
{
    // Signals of 8 and 16 bits are fed as 16-bit values: every block and stretch has the extremes the
    // same samples fed as 32-bit values have, the ends of the 16-bit range included.
    const std::int64_t n = 256 * 700 + 100;
    std::mt19937 rng(8);
    std::vector<std::int16_t> narrow(static_cast<std::size_t>(n));
    for (std::int16_t& v : narrow)
        v = static_cast<std::int16_t>(static_cast<int>(rng() % 60001) - 30000);
    for (int k = 0; k < 50; ++k)
        narrow[rng() % narrow.size()] = rng() % 2 ? 32767 : -32768;
    const std::vector<std::int32_t> wide(narrow.begin(), narrow.end());
    MinMaxSummary a(n), b(n);
    for (std::size_t at = 0, piece = 1; at < narrow.size(); at += piece, piece = piece * 2 + 1) {
        const std::size_t m = std::min(piece, narrow.size() - at);
        a.add(narrow.data() + at, m);
        b.add(wide.data() + at, m);
    }
    ASSERT_TRUE(a.finish());
    ASSERT_TRUE(b.finish());
    for (std::int64_t ka = 0; ka < a.blocks(); ka += 7) {
        for (std::int64_t kb : {ka + 1, std::min(ka + 40, a.blocks()), a.blocks()}) {
            EXPECT_EQ(a.extremes(ka, kb).lo, b.extremes(ka, kb).lo) << ka << ".." << kb;
            EXPECT_EQ(a.extremes(ka, kb).hi, b.extremes(ka, kb).hi) << ka << ".." << kb;
        }
    }
    std::int16_t lo = 0, hi = 0;
    foldextremes(narrow.data(), narrow.size(), lo, hi);
    EXPECT_EQ(lo, -32768);
    EXPECT_EQ(hi, 32767);
}
