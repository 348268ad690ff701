// The statistics of a stretch of samples against signals whose answers are known, against a direct
// pass in the plainest arithmetic for blocks and shares cut anywhere, and over a file read in shares
// on threads of their own.
#include "core/dsp/samplestats.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/dsp/stretchstats.h"
#include "support/testfiles.h"
#include "support/wavbytes.h"

namespace {

using u128 = unsigned __int128;

// The statistics of s, the plainest way: one sample at a time, every sum exact.
SampleStats direct(const std::vector<std::int32_t>& s, int bytes)
{
    SampleStats r;
    r.bytespersample = bytes;
    const std::int64_t top = bytes == 1 ? 127 : bytes == 2 ? 32767 : bytes == 3 ? 8388607 : 2147483647;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const std::int64_t v = s[i];
        r.min = i == 0 ? s[i] : std::min(r.min, s[i]);
        r.max = i == 0 ? s[i] : std::max(r.max, s[i]);
        r.sum += v;
        r.squares += static_cast<u128>(v * v);
        r.clipped += v == top || v == -top - 1;
    }
    r.count = static_cast<std::int64_t>(s.size());
    return r;
}

void expectsame(const SampleStats& a, const SampleStats& b)
{
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.min, b.min);
    EXPECT_EQ(a.max, b.max);
    EXPECT_EQ(a.sum, b.sum);
    EXPECT_TRUE(a.squares == b.squares) << static_cast<double>(a.squares) << " " << static_cast<double>(b.squares);
    EXPECT_EQ(a.clipped, b.clipped);
}

SampleStats of(const std::vector<std::int32_t>& s, int bytes)
{
    StatsAccumulator a(bytes);
    a.add(s.data(), s.size());
    return a.stats();
}

std::vector<std::int32_t> repeat(std::vector<std::int32_t> period, std::size_t times)
{
    std::vector<std::int32_t> s;
    for (std::size_t k = 0; k < times; ++k)
        s.insert(s.end(), period.begin(), period.end());
    return s;
}

}  // namespace

// Signals whose statistics are known without computing them: why each expected value is right is
// said beside it.
TEST(SampleStats, KnownAnswers)
{
    // A full-scale sine of 8 samples a period: 0, ±23170 (32767 / √2 rounded), ±32767. Its mean
    // square is (2 · 32767² + 4 · 23170²) / 8, its RMS 32767 / √2 but for the rounding of 23170.
    const std::vector<std::int32_t> sine = {0, 23170, 32767, 23170, 0, -23170, -32767, -23170};
    const double sinerms = std::sqrt((2.0 * 32767 * 32767 + 4.0 * 23170 * 23170) / 8);
    struct Case {
        const char* what;
        std::vector<std::int32_t> s;
        int bytes;
        std::int32_t min, max;
        double peak, mean, rms, crestdb;  // crestdb: 20 log10(crest); NAN for none
        std::int64_t clipped;
    };
    const Case cases[] = {
        // DC alone: every measure is the value, crest 1 (0 dB).
        {"DC", std::vector<std::int32_t>(1000, 1000), 2, 1000, 1000, 1000, 1000, 1000, 0, 0},
        {"negative DC", std::vector<std::int32_t>(999, -7), 1, -7, -7, 7, -7, 7, 0, 0},
        // The sine's mean is 0 and its crest √2, 3.01 dB; its positive peaks reach the largest 16-bit
        // value and count as clipped, its negative ones stop one above the smallest.
        {"full-scale sine", repeat(sine, 1000), 2, -32767, 32767, 32767, 0, sinerms, 20 * std::log10(32767 / sinerms),
         1000},
        // A square wave clipped at both extremes: every sample clipped, mean -0.5, crest almost 1.
        {"clipped square", repeat({32767, 32767, -32768, -32768}, 500), 2, -32768, 32767, 32768, -0.5,
         std::sqrt((32767.0 * 32767 + 32768.0 * 32768) / 2),
         20 * std::log10(32768 / std::sqrt((32767.0 * 32767 + 32768.0 * 32768) / 2)), 2000},
        // Silence: no level, no crest factor.
        {"silence", std::vector<std::int32_t>(5000, 0), 2, 0, 0, 0, 0, 0, NAN, 0},
        {"one sample", {-5}, 2, -5, -5, 5, -5, 5, 0, 0},
        // The extremes of each sample size, one of each: both clipped, the peak one beyond the top.
        {"8 bits",
         {-128, 127, 0, 1},
         1,
         -128,
         127,
         128,
         0,
         std::sqrt((128.0 * 128 + 127 * 127 + 1) / 4),
         20 * std::log10(128 / std::sqrt((128.0 * 128 + 127 * 127 + 1) / 4)),
         2},
        {"16 bits",
         {-32768, 32767, 0, 1},
         2,
         -32768,
         32767,
         32768,
         0,
         std::sqrt((32768.0 * 32768 + 32767.0 * 32767 + 1) / 4),
         20 * std::log10(32768 / std::sqrt((32768.0 * 32768 + 32767.0 * 32767 + 1) / 4)),
         2},
        {"24 bits",
         {-8388608, 8388607, -8388608},
         3,
         -8388608,
         8388607,
         8388608,
         -8388609.0 / 3,
         std::sqrt((2 * 8388608.0 * 8388608 + 8388607.0 * 8388607) / 3),
         20 * std::log10(8388608 / std::sqrt((2 * 8388608.0 * 8388608 + 8388607.0 * 8388607) / 3)),
         3},
        // 32 bits: the squares (2^62 each) need more than 64 bits from the fourth one on.
        {"32 bits", std::vector<std::int32_t>(10, INT32_MIN), 4, INT32_MIN, INT32_MIN, 2147483648.0, -2147483648.0,
         2147483648.0, 0, 10},
        // A sample size's extreme is clipped only in its own size: 127 in a 16-bit signal is not.
        {"127 in 16 bits",
         {127, -128},
         2,
         -128,
         127,
         128,
         -0.5,
         std::sqrt((127.0 * 127 + 128 * 128) / 2),
         20 * std::log10(128 / std::sqrt((127.0 * 127 + 128 * 128) / 2)),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SampleStats s = of(c.s, c.bytes);
        expectsame(s, direct(c.s, c.bytes));
        EXPECT_EQ(s.count, static_cast<std::int64_t>(c.s.size()));
        EXPECT_EQ(s.min, c.min);
        EXPECT_EQ(s.max, c.max);
        EXPECT_EQ(s.peak(), c.peak);
        EXPECT_NEAR(s.mean(), c.mean, 1e-9 * std::max(1.0, std::abs(c.mean)));
        EXPECT_NEAR(s.rms(), c.rms, 1e-9 * std::max(1.0, c.rms));
        if (std::isnan(c.crestdb))
            EXPECT_EQ(s.crest(), 0);
        else
            EXPECT_NEAR(20 * std::log10(s.crest()), c.crestdb, 1e-9);
        EXPECT_EQ(s.clipped, c.clipped);
    }
    // The sine's crest factor is the 3.01 dB of any sine, up to the rounding of its samples.
    EXPECT_NEAR(20 * std::log10(of(repeat(sine, 10), 2).crest()), 3.0103, 0.0005);
}

// The line the log gets, for a sine, silence and one sample.
TEST(SampleStats, OneLineSaysEveryMeasureAndTheStretch)
{
    const SampleStats sine = of({0, 23170, 32767, 23170, 0, -23170, -32767, -23170}, 2);
    EXPECT_EQ(statsline(sine, 1, 8000),
              "Statistics of samples 1 to 8 (8 samples, 0.001 s from 0 s): min -32767, max 32767, peak 32767 (0.0 "
              "dBFS), RMS 23169.9 (-3.0 dBFS), DC offset 0 (-inf dBFS), crest factor 1.414 (3.01 dB), clipped 1");
    EXPECT_EQ(statsline(of(std::vector<std::int32_t>(4, 0), 1), 8001, 8000),
              "Statistics of samples 8001 to 8004 (4 samples, 0.0005 s from 1 s): min 0, max 0, peak 0 (-inf dBFS), "
              "RMS 0 (-inf dBFS), DC offset 0 (-inf dBFS), crest factor none, clipped 0");
    EXPECT_EQ(statsline(of({-32768}, 2), 5, 0),
              "Statistics of samples 5 to 5 (1 sample): min -32768, max -32768, peak 32768 (0.0 dBFS), RMS 32768 (0.0 "
              "dBFS), DC offset -32768 (0.0 dBFS), crest factor 1 (0.00 dB), clipped 1");
}

// However the samples are cut into blocks, fed as 16- or 32-bit values, or split between
// accumulators that are merged, the sums are those of a direct pass: across the accumulator's own
// pieces and across the edges of the waveform summary's blocks alike.
TEST(SampleStats, BlocksAndSharesCutAnywhereGiveTheDirectPass)
{
    std::mt19937 rng(7);
    for (int bytes : {1, 2, 3, 4}) {
        SCOPED_TRACE(bytes);
        const std::int64_t top = bytes == 1 ? 127 : bytes == 2 ? 32767 : bytes == 3 ? 8388607 : 2147483647;
        std::uniform_int_distribution<std::int64_t> value(-top - 1, top);
        std::vector<std::int32_t> s(200003);
        for (auto& v : s)
            v = static_cast<std::int32_t>(value(rng));
        s[65535] = static_cast<std::int32_t>(top);  // clipped samples on both sides of a piece's edge
        s[65536] = static_cast<std::int32_t>(-top - 1);
        s[131072] = static_cast<std::int32_t>(top);
        const SampleStats want = direct(s, bytes);
        // Blocks of random sizes, into two accumulators merged at a random point.
        std::uniform_int_distribution<std::size_t> size(1, 70000);
        StatsAccumulator a(bytes), b(bytes);
        const std::size_t split = 99991;
        for (std::size_t at = 0; at < s.size();) {
            const std::size_t n = std::min({size(rng), s.size() - at, at < split ? split - at : s.size()});
            (at < split ? a : b).add(s.data() + at, n);
            at += n;
        }
        a.merge(b);
        expectsame(a.stats(), want);
        if (bytes <= 2) {
            const std::vector<std::int16_t> narrow(s.begin(), s.end());
            StatsAccumulator c(bytes);
            c.add(narrow.data(), 256);  // a summary block's length, then the rest
            c.add(narrow.data() + 256, narrow.size() - 256);
            expectsame(c.stats(), want);
        }
    }
}

// Over 2^30 samples of the most negative 32-bit value the squares reach 2^92 and the sum -2^61: the
// merged accumulators hold them exactly, and so the RMS and the mean.
TEST(SampleStats, SumsStayExactOverAThousandMillionSamples)
{
    const std::vector<std::int32_t> s(1 << 20, INT32_MIN);
    StatsAccumulator one(4);
    one.add(s.data(), s.size());
    StatsAccumulator all(4);
    for (int k = 0; k < 1024; ++k)
        all.merge(one);
    const SampleStats& t = all.stats();
    EXPECT_EQ(t.count, std::int64_t{1} << 30);
    EXPECT_EQ(t.sum, -(std::int64_t{1} << 61));
    EXPECT_TRUE(t.squares == static_cast<u128>(1) << 92);
    EXPECT_EQ(t.rms(), 2147483648.0);
    EXPECT_EQ(t.mean(), -2147483648.0);
    EXPECT_EQ(t.clipped, std::int64_t{1} << 30);
}

// A stretch of a file read in shares on threads gives the statistics of its samples read in one
// pass; a file cut short, one that is not the file its reader saw, and one missing say so.
TEST(StretchStats, SharesOnThreadsGiveTheSamplesOfTheStretch)
{
    testsupport::TempDir dir;
    const std::string name = dir.file("s.wav");
    std::vector<int> samples(3000000);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> value(-32768, 32767);
    for (int& v : samples)
        v = value(rng);
    testsupport::writeFile(name, testsupport::makeWav(samples, 44100, 16));
    const std::atomic<bool> stop{false};
    StatsSource src{name, 2, 44, {}};
    const std::int64_t first = 1001, count = 2500000;
    const std::vector<std::int32_t> stretch(samples.begin() + first - 1, samples.begin() + first - 1 + count);
    for (int threads : {1, 2, 3}) {
        SCOPED_TRACE(threads);
        const StatsResult r = stretchstats(src, first, count, stop, threads);
        EXPECT_EQ(r.end, StatsResult::End::done);
        expectsame(r.stats, direct(stretch, 2));
    }
    // The same samples in 24 bits, read through the sample reader rather than straight into 16 bits.
    const std::string wide = dir.file("w.wav");
    testsupport::writeFile(wide, testsupport::makeWav(samples, 44100, 24));
    const StatsResult r24 = stretchstats(StatsSource{wide, 3, 44, {}}, first, count, stop);
    EXPECT_EQ(r24.end, StatsResult::End::done);
    expectsame(r24.stats, direct(stretch, 3));
    // Past the end of the file.
    const StatsResult cut = stretchstats(src, 2999001, 2000, stop);
    EXPECT_EQ(cut.end, StatsResult::End::unreadable);
    EXPECT_EQ(cut.why, "the file ends before the stretch does");
    EXPECT_EQ(cut.stats.count, 1000);
    // Another file than the one its reader saw.
    src.identity.size = 12;
    EXPECT_EQ(stretchstats(src, 1, 10, stop).end, StatsResult::End::changed);
    src.file = dir.file("missing.wav");
    const StatsResult missing = stretchstats(src, 1, 10, stop);
    EXPECT_EQ(missing.end, StatsResult::End::notfound);
    EXPECT_EQ(missing.why, "No such file or directory");
    // A stop flag set before the pass.
    const std::atomic<bool> stopped{true};
    src.file = name;
    src.identity = {};
    EXPECT_EQ(stretchstats(src, 1, count, stopped).end, StatsResult::End::stopped);
}
