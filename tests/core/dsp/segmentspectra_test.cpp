// The spectrum over many segments (average and peak hold) against a direct DFT of every segment, a
// steady sine, and white noise whose mean power is known.
#include "core/dsp/segmentspectra.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <vector>

#include "core/dsp/windowshape.h"
#include "support/testfiles.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// The spectrum view's amplitudes of one segment by a direct sum: bin 0 the mean, bin k the
// magnitude of the windowed DFT over n/2.
std::vector<double> directamplitudes(const std::vector<int>& s, std::int64_t first, int n, int window)
{
    const double mean = windowshapemean(window, n);
    std::vector<long double> x(static_cast<std::size_t>(n));
    for (int t = 0; t < n; ++t) {
        const std::int64_t at = first - 1 + t;
        const double v = at < static_cast<std::int64_t>(s.size()) ? s[static_cast<std::size_t>(at)] : 0;
        x[static_cast<std::size_t>(t)] = (window >= 1 && window <= 3 ? windowweight(window, t, n, mean) : 1.0) * v;
    }
    std::vector<double> a(static_cast<std::size_t>(n / 2));
    for (int k = 0; k < n / 2; ++k) {
        long double re = 0, im = 0;
        for (int t = 0; t < n; ++t) {
            re += x[static_cast<std::size_t>(t)] * std::cos(2 * pi * k * t / n);
            im -= x[static_cast<std::size_t>(t)] * std::sin(2 * pi * k * t / n);
        }
        const long double mag = std::sqrt(re * re + im * im);
        a[static_cast<std::size_t>(k)] = static_cast<double>(k == 0 ? mag / n : mag / (n / 2));
    }
    return a;
}

class SegmentSpectraFile : public ::testing::Test {
protected:
    void write(const std::vector<int>& s)
    {
        samples = s;
        testsupport::writeFile(name, testsupport::makeWav(s, 8000, 16));
    }
    SpectraResult spectra(const SegmentRun& run, int threads = 2)
    {
        const std::atomic<bool> stop{false};
        return segmentspectra(StatsSource{name, 2, 44, {}}, run, stop, {}, threads);
    }
    std::vector<double> of(const SpectraResult& r, SpectrumMode mode)
    {
        std::vector<double> a(static_cast<std::size_t>(r.spectra.bins()));
        r.spectra.amplitudes(mode, a.data());
        return a;
    }

    testsupport::TempDir dir;
    std::string name = dir.file("s.wav");
    std::vector<int> samples;
};

}  // namespace

// Every window, overlapping and touching segments, and a last segment that runs past the end of the
// file (its missing samples 0): the average and the peak hold of the direct DFTs of the segments.
TEST_F(SegmentSpectraFile, AverageAndPeakHoldAreThoseOfADirectDftOfEachSegment)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> value(-20000, 20000);
    std::vector<int> s(3000);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = value(rng) / 4 + static_cast<int>(9000 * std::sin(0.3 * static_cast<double>(i)));
    write(s);
    const struct {
        int n, shift, window;
        std::int64_t first, last;
    } cases[] = {{64, 32, 3, 1, 2900}, {32, 32, 0, 5, 2990}, {16, 7, 1, 100, 600}, {64, 64, 2, 2950, 2990}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " shift " << c.shift << " window " << c.window);
        const SegmentRun run{c.first, c.last, c.shift, c.n, c.window};
        const SpectraResult r = spectra(run);
        ASSERT_EQ(r.end, StatsResult::End::done);
        ASSERT_EQ(r.spectra.segments(), (c.last - c.first) / c.shift + 1);
        std::vector<double> power(static_cast<std::size_t>(c.n / 2)), peak(power.size());
        for (std::int64_t at = c.first; at <= c.last; at += c.shift) {
            const std::vector<double> a = directamplitudes(samples, at, c.n, c.window);
            for (std::size_t k = 0; k < a.size(); ++k) {
                power[k] += a[k] * a[k];
                peak[k] = std::max(peak[k], a[k]);
            }
        }
        const std::vector<double> average = of(r, SpectrumMode::average), held = of(r, SpectrumMode::peakhold);
        for (std::size_t k = 0; k < power.size(); ++k) {
            const double want = std::sqrt(power[k] / static_cast<double>(r.spectra.segments()));
            EXPECT_NEAR(average[k], want, 1e-9 * std::max(1.0, want)) << k;
            EXPECT_NEAR(held[k], peak[k], 1e-9 * std::max(1.0, peak[k])) << k;
            EXPECT_GE(held[k], average[k]) << k;
        }
        // One thread or two: the same spectra.
        const SpectraResult one = spectra(run, 1);
        const std::vector<double> a1 = of(one, SpectrumMode::average);
        for (std::size_t k = 0; k < a1.size(); ++k)
            EXPECT_NEAR(a1[k], average[k], 1e-12 * std::max(1.0, average[k]));
    }
}

// A steady sine keeps in the average the amplitude it has in one segment, at every bin.
TEST_F(SegmentSpectraFile, ASteadySineKeepsItsOneSegmentAmplitude)
{
    const int n = 256;
    std::vector<int> s(40000);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int>(std::lround(12000 * std::sin(2 * pi * 16 * static_cast<double>(i) / n)));
    write(s);
    // Segments starting on whole periods: each one's spectrum is the same.
    const SegmentRun run{1, 39000, 128, n, 3};
    const SpectraResult r = spectra(run);
    const SegmentRun one{1, 1, 128, n, 3};
    const std::vector<double> single = of(spectra(one), SpectrumMode::average);
    const std::vector<double> average = of(r, SpectrumMode::average);
    EXPECT_GT(r.spectra.segments(), 300);
    for (std::size_t k = 0; k < single.size(); ++k)
        EXPECT_NEAR(average[k], single[k], 1e-6 * std::max(1.0, single[k])) << k;
    // The raised cosine of mean 1 leaves a bin-centred sine its amplitude, halved into each neighbour.
    EXPECT_NEAR(average[16], 12000, 1);
    EXPECT_NEAR(average[15], 6000, 1);
}

// White noise of variance v: each bin's expected power, |X|^2 = n v over (n/2)^2, is 4 v / n. Its
// average over M segments comes within a few standard errors, 1/sqrt(M) of it; one segment is mostly
// noise, and peak hold stands above the average.
TEST_F(SegmentSpectraFile, WhiteNoiseConvergesToItsFlatLevel)
{
    const int n = 64;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> value(-10000, 10000);
    std::vector<int> s(n * 4000);
    for (int& v : s)
        v = value(rng);
    write(s);
    const double variance = (20001.0 * 20001.0 - 1) / 12;  // a discrete uniform distribution's
    const double level = std::sqrt(4 * variance / n);
    const SegmentRun run{1, static_cast<std::int64_t>(s.size()) - n + 1, n, n, 0};
    const SpectraResult r = spectra(run);
    ASSERT_EQ(r.spectra.segments(), 4000);
    const std::vector<double> average = of(r, SpectrumMode::average), held = of(r, SpectrumMode::peakhold);
    // Power's relative standard error over M segments is 1/sqrt(M); the amplitude's half that.
    const double error = 5 * 0.5 / std::sqrt(4000.0);
    int worst = 0;
    for (int k = 1; k < n / 2; ++k) {
        EXPECT_NEAR(average[static_cast<std::size_t>(k)] / level, 1, error) << k;
        EXPECT_GT(held[static_cast<std::size_t>(k)], 1.5 * average[static_cast<std::size_t>(k)]) << k;
        worst = std::max(worst, static_cast<int>(std::abs(average[static_cast<std::size_t>(k)] / level - 1) * 1000));
    }
    // One segment: its bins scatter far more widely than the average's.
    const std::vector<double> single = of(spectra(SegmentRun{1, 1, n, n, 0}), SpectrumMode::average);
    double spread = 0;
    for (int k = 1; k < n / 2; ++k)
        spread = std::max(spread, std::abs(single[static_cast<std::size_t>(k)] / level - 1));
    EXPECT_GT(spread, 3 * worst / 1000.0);
}

// A stop flag set before the pass ends it as stopped; a missing file says so.
TEST_F(SegmentSpectraFile, StopAndMissingFile)
{
    write(std::vector<int>(100000, 3));
    const std::atomic<bool> stopped{true};
    EXPECT_EQ(segmentspectra(StatsSource{name, 2, 44, {}}, SegmentRun{1, 90000, 128, 256, 3}, stopped).end,
              StatsResult::End::stopped);
    const std::atomic<bool> go{false};
    EXPECT_EQ(segmentspectra(StatsSource{dir.file("none.wav"), 2, 44, {}}, SegmentRun{1, 10, 1, 4, 0}, go).end,
              StatsResult::End::notfound);
}
