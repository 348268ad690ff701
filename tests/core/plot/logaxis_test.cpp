// The logarithmic frequency axis on plain values: the limit it is drawn from, the mapping of hertz to
// pixels and back, its zooms and pans in ratio, and the bins each pixel row of a spectrogram column
// shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "core/plot/logaxis.h"

namespace {

std::vector<BinRows> binrows(int n, double rate, double ay, double by, int y0, int y1)
{
    std::vector<BinRows> runs{{7, 7, 7, 7}};  // whatever was there goes
    logbinrows(n, rate, ay, by, y0, y1, runs);
    return runs;
}

// The axes of the two views at their default sizes: the spectrogram's rows 3 (top) .. 332 (bottom),
// the spectrum's columns 65 (left) .. 540 (right).
TEST(LogAxis, MapsFrequenciesByTheirLogarithmBetweenTheLimits)
{
    const struct Case {
        double lo, hi;  // the fields' limits, hertz
        double rate;
        int n;
        int p0, p1;    // pixel of the lower and of the upper limit
        double f;      // a frequency
        double drawn;  // the lower limit drawn
        int pixel;     // where f lands
    } cases[] = {
        // 10 Hz to 10 kHz from row 333 up to row 3: three decades of 110 rows. 150 Hz lies
        // 110 * log10(15) = 129.37 rows up, at 203.63; 2 kHz 110 * log10(200) = 253.11 up, at 79.89.
        {10, 10000, 44100, 1024, 333, 3, 150, 10, 203},
        {10, 10000, 44100, 1024, 333, 3, 2000, 10, 79},
        {10, 10000, 44100, 1024, 333, 3, 5, 10, 333},
        {10, 10000, 44100, 1024, 333, 3, 20000, 10, 3},
        // A lower limit of 0 or below is the first bin: 8000 / 256 = 31.25 Hz on the bottom row 332,
        // and 4000 Hz, 7 octaves higher, on the top row 3. 100 Hz is log2(3.2) = 1.678 octaves up:
        // 332 - 329 * 1.678 / 7 = 253.13.
        {0, 4000, 8000, 256, 332, 3, 100, 31.25, 253},
        {-500, 4000, 8000, 256, 332, 3, 100, 31.25, 253},
        {0, 4000, 8000, 256, 332, 3, 20, 31.25, 332},
        {0, 4000, 8000, 256, 332, 3, 0, 31.25, 332},
        // Horizontally (the spectrum): 0 .. 4000 Hz at 8000 Hz, N = 256, over columns 65 .. 540.
        // 500 Hz is 4 of the 7 octaves to the right: 65 + 475 * 4 / 7 = 336.43.
        {0, 4000, 8000, 256, 65, 540, 500, 31.25, 336},
        // Below the lower limit, at 0 Hz and below it, the pixel is clamped to the edge.
        {0, 4000, 8000, 256, 65, 540, 20, 31.25, 65},
        {0, 4000, 8000, 256, 65, 540, 0, 31.25, 65},
        {0, 4000, 8000, 256, 65, 540, -7, 31.25, 65},
        {0, 4000, 8000, 256, 65, 540, 9000, 31.25, 540},
        // A lower limit above 0 is kept, however small: from 1 Hz at N = 16384, 2000 Hz lies at
        // 65 + 475 * ln 2000 / ln 4000 = 500.30.
        {1, 4000, 8000, 16384, 65, 540, 2000, 1, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " at " << c.rate << " N=" << c.n << " f=" << c.f);
        const double lo = drawnlowerlimit(c.lo, c.rate, c.n, scalelog);
        EXPECT_DOUBLE_EQ(lo, c.drawn);
        const LogCoefficients k = logcoefficients(lo, c.hi, c.p0, c.p1);
        const auto plo = static_cast<std::int16_t>(std::min(c.p0, c.p1));
        const auto phi = static_cast<std::int16_t>(std::max(c.p0, c.p1));
        EXPECT_EQ(logpixel(c.f, k, plo, phi), c.pixel);
        // Read back off the axis, the limits' pixels give the limits.
        EXPECT_NEAR(axisfrequency((c.p0 - k.b) / k.a, scalelog), lo, lo * 1e-9);
        EXPECT_NEAR(axisfrequency((c.p1 - k.b) / k.a, scalelog), c.hi, c.hi * 1e-9);
    }
}

TEST(LogAxis, TheLinearAxisKeepsEveryLimitAndValue)
{
    for (double lo : {-500.0, 0.0, 12.5})
        EXPECT_EQ(drawnlowerlimit(lo, 8000, 256, scalelinear), lo);
    EXPECT_EQ(axisfrequency(-3.5, scalelinear), -3.5);
    EXPECT_EQ(frequencyscale(false), scalelinear);
    EXPECT_EQ(frequencyscale(true), scalelog);
    // Not a number is no limit above 0: the first bin.
    EXPECT_EQ(drawnlowerlimit(std::nan(""), 8000, 256, scalelog), 31.25);
}

TEST(LogAxis, ZoomsAndPansInRatio)
{
    EXPECT_DOUBLE_EQ(logzoomtop(10, 1000, 0.5), 100);  // two decades become one
    EXPECT_DOUBLE_EQ(logzoomtop(10, 1000, 2), 100000);
    EXPECT_DOUBLE_EQ(logzoomtop(31.25, 8000, 0.5), 500);  // 8 octaves become 4
    EXPECT_DOUBLE_EQ(logquarter(1, 10000), 10);
    EXPECT_DOUBLE_EQ(logquarter(31.25, 8000), 4);
}

// Bins wider than rows: 8 bins of 1 Hz (rate 8, n = 8) on an axis with 1 Hz at pixel 20 and 4 Hz at
// pixel 0, ten rows an octave (row = 20 - 10 log2 f). A row's centre r + 0.5 stands for
// 2^((19.5 - r) / 10) Hz: rows 0..3 lie in 3..4 Hz (2^1.585 = 3 at r = 3.65), rows 4..9 in 2..3 Hz,
// rows 10..19 in 1..2 Hz, row 20 just below 1 Hz. No row is left out between two bins, and the bins'
// own centres (1.5, 2.5, 3.5 Hz at rows 14, 6 and 1) fall in rows that already show them.
TEST(LogBinRows, ABinWiderThanARowFillsEveryRowItsFrequenciesCover)
{
    const double ay = -10 / std::log(2.0), by = 20;
    const std::vector<BinRows> runs = binrows(8, 8, ay, by, 0, 20);
    ASSERT_EQ(runs.size(), 4u);
    const BinRows expected[] = {{0, 3, 3, 3}, {4, 9, 2, 2}, {10, 19, 1, 1}, {20, 20, 0, 0}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].top, expected[i].top);
        EXPECT_EQ(runs[i].bottom, expected[i].bottom);
        EXPECT_EQ(runs[i].first, expected[i].first);
        EXPECT_EQ(runs[i].last, expected[i].last);
    }
}

// Bins narrower than rows: 32 bins of 1 Hz (rate 64, n = 64) with 32 Hz at pixel 0 and two rows an
// octave (row = 10 - 2 log2 f). Row 0 holds the centres of bins 23..31 (23.5 Hz is at pixel 0.89,
// 22.5 Hz at 1.02), row 1 those of 16..22, row 2 of 11..15, row 3 of 8..10, row 4 of 6 and 7, row 5
// of 4 and 5, rows 6, 7, 8 one each of 3, 2, 1; row 9 holds no bin's centre, and shows bin 1, in
// which its own centre (2^0.25 = 1.19 Hz) lies, so it joins row 8.
TEST(LogBinRows, ARowWiderThanBinsShowsEveryBinCentredInIt)
{
    const double ay = -2 / std::log(2.0), by = 10;
    const std::vector<BinRows> runs = binrows(64, 64, ay, by, 0, 9);
    const BinRows expected[] = {{0, 0, 23, 31}, {1, 1, 16, 22}, {2, 2, 11, 15}, {3, 3, 8, 10}, {4, 4, 6, 7},
                                {5, 5, 4, 5},   {6, 6, 3, 3},   {7, 7, 2, 2},   {8, 9, 1, 1}};
    ASSERT_EQ(runs.size(), std::size(expected));
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].top, expected[i].top);
        EXPECT_EQ(runs[i].bottom, expected[i].bottom);
        EXPECT_EQ(runs[i].first, expected[i].first);
        EXPECT_EQ(runs[i].last, expected[i].last);
    }
}

// On the spectrogram's axes of every FFT length, from the first bin up to half the rate and beyond
// it, and upside down: every row below half the rate shows a bin, no bin between the lowest and the
// highest shown is skipped, and nothing lies beyond the last bin.
TEST(LogBinRows, NoRowIsLeftOutAndNoBinSkipped)
{
    const struct Case {
        int n;
        double lo, hi;  // hertz at the bottom row 332 and the top row 3
    } cases[] = {{4, 2000, 4000},   {256, 31.25, 4000}, {256, 31.25, 8000}, {4096, 1.953125, 4000},
                 {16384, 20, 4000}, {1024, 300, 310},   {256, 4000, 31.25}, {16384, 0.48828125, 4000}};
    const double rate = 8000;
    const int y0 = 3, y1 = 332;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "N=" << c.n << " " << c.lo << ".." << c.hi);
        const LogCoefficients k = logcoefficients(c.lo, c.hi, y1, y0);
        const std::vector<BinRows> runs = binrows(c.n, rate, k.a, k.b, y0, y1);
        ASSERT_FALSE(runs.empty());
        std::vector<int> shown(static_cast<size_t>(c.n / 2), 0);
        int row = y0 - 1;
        for (size_t i = 0; i < runs.size(); ++i) {
            const BinRows& r = runs[i];
            EXPECT_LE(r.top, r.bottom);
            EXPECT_LE(r.first, r.last);
            EXPECT_GE(r.first, 0);
            EXPECT_LT(r.last, c.n / 2);
            EXPECT_GT(r.top, row) << "runs go down the rows without overlapping";
            row = r.bottom;
            for (int b = r.first; b <= r.last; ++b)
                shown[static_cast<size_t>(b)] = 1;
            if (i > 0) {
                EXPECT_EQ(r.top, runs[i - 1].bottom + 1) << "no row left out";
                // Neighbouring runs show neighbouring or shared bins.
                const BinRows& above = runs[i - 1];
                EXPECT_LE(std::max(r.first, above.first) - std::min(r.last, above.last), 1);
            }
        }
        // Rows whose centre lies below half the rate all show a bin; rows well above it none.
        const double width = rate / c.n;
        auto at = [&](double pixel) { return std::exp((pixel - k.b) / k.a); };
        for (int y = y0; y <= y1; ++y) {
            const bool inruns =
                std::any_of(runs.begin(), runs.end(), [&](const BinRows& r) { return r.top <= y && y <= r.bottom; });
            if (at(y + 0.5) < rate / 2) {
                EXPECT_TRUE(inruns) << "row " << y;
            } else if (at(y + 0.5) > rate / 2 + 2 * width) {
                EXPECT_FALSE(inruns) << "row " << y;
            }
        }
        // Every bin from the lowest to the highest shown is shown.
        int lowest = c.n, highest = -1;
        for (int b = 0; b < c.n / 2; ++b)
            if (shown[static_cast<size_t>(b)]) {
                lowest = std::min(lowest, b);
                highest = b;
            }
        for (int b = lowest; b <= highest; ++b)
            EXPECT_TRUE(shown[static_cast<size_t>(b)]) << "bin " << b;
        // The lowest bin shown is that of the lowest row's centre or one centred in that row, above
        // its lower edge; the highest likewise at the highest row, or the last bin.
        const int last = c.n / 2 - 1;
        auto bin = [&](double f) { return std::min(last, static_cast<int>(std::floor(f / width))); };
        const double edgelow = std::min(at(y0), at(y1 + 1)), edgehigh = std::max(at(y0), at(y1 + 1));
        const double centrelow = std::min(at(y0 + 0.5), at(y1 + 0.5)),
                     centrehigh = std::max(at(y0 + 0.5), at(y1 + 0.5));
        EXPECT_GE(lowest, bin(edgelow));
        EXPECT_LE(lowest, bin(centrelow));
        EXPECT_GE(highest, bin(centrehigh));
        EXPECT_LE(highest, bin(edgehigh));
    }
}

TEST(LogBinRows, NothingForAnAxisThatMapsNoFrequency)
{
    EXPECT_TRUE(binrows(256, 8000, 0, 100, 3, 332).empty());
    EXPECT_TRUE(binrows(256, 0, -10, 100, 3, 332).empty());
    EXPECT_TRUE(binrows(1, 8000, -10, 100, 3, 332).empty());
    EXPECT_TRUE(binrows(256, 8000, -10, 100, 332, 3).empty());
    EXPECT_TRUE(binrows(256, 8000, std::nan(""), 100, 3, 332).empty());
}

}  // namespace
