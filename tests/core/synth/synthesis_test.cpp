// The synthesis: noise, sweeps, tones, the refusals and the header of its settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/synth/cosproduct.h"
#include "core/synth/synthesis.h"
#include "core/wav/wavheader.h"
#include "support/synthruns.h"
#include "support/wavbytes.h"

using namespace vobrin;
using synthruns::noiseonly;
using synthruns::run;
using wavbytes::u32at;

TEST(Header, TakesTheIntegerPartOfTheRate)
{
    SynthParams p;
    p.fs = 8000.75;
    p.nsamples = 10;
    const auto h = wavheader(2, static_cast<std::uint32_t>(samplecount(p)), samplingrate(p));
    const std::vector<std::uint8_t> b(h.begin(), h.end());
    EXPECT_EQ(u32at(b, 24), 8000u);
    EXPECT_EQ(u32at(b, 28), 16000u);
    EXPECT_EQ(u32at(b, 40), 20u);
}

TEST(Noise, SequenceFromProgramStart)
{
    std::uint64_t state = 1;
    EXPECT_EQ(noisedraw(state), 0u);  // (1 * 22695477 + 1) >> 32 is 0
    GeneratorState st;
    EXPECT_EQ(run(noiseonly(6, 1000), st), (std::vector<int>{-1000, 854, -712, -766, 154, 592}));
}

TEST(Noise, ValuesAreEvenStepsWithinTheAmplitude)
{
    // m = r mod An lies in 0 .. An - 1, so 2 m - An runs over -An, -An + 2, ..., An - 2.
    GeneratorState st;
    const auto s = run(noiseonly(20000, 3), st);
    int seen[3] = {0, 0, 0};
    for (int v : s) {
        ASSERT_TRUE(v == -3 || v == -1 || v == 1) << v;
        ++seen[(v + 3) / 2];
    }
    for (int c : seen)
        EXPECT_NEAR(c, 20000 / 3, 400);
}

TEST(To16, TruncatesAndWrapsWithoutSaturation)
{
    const struct {
        double in;
        int out;
    } cases[] = {
        {0, 0},          {4999.99, 4999}, {-4788.7, -4788},         {-1.9, -1},        {32767.9, 32767},
        {32768, -32768}, {40000, -25536}, {-40000, 25536},          {65536, 0},        {65537.5, 1},
        {-32769, 32767}, {1e20, 0},       {-1e20 - 3 * 65536.0, 0}, {std::nan(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(to16(c.in), c.out) << c.in;
    EXPECT_EQ(wrap16(32767 + 1), -32768);
    EXPECT_EQ(wrap16(-5 * 65536 - 2), -2);
}

TEST(Sweep, Amplitude40000AtCosineOneContributesMinus25536)
{
    // A sweep of constant 0 Hz has cosine 1 at every sample.
    SynthParams p = noiseonly(4, 0);
    p.start[0] = p.end[0] = 0;
    p.ampl[0] = 40000;
    GeneratorState st;
    EXPECT_EQ(run(p, st), (std::vector<int>{-25536, -25536, -25536, -25536}));
    // The sum wraps as well: two such sweeps give -51072 mod 65536.
    p.start[1] = p.end[1] = 0;
    p.ampl[1] = 40000;
    EXPECT_EQ(run(p, st)[0], 14464);
}

namespace {

// Sweep terms after each sample of a run with the stop at `limit` percent.
std::vector<std::array<double, 3>> sweepterms(SynthParams p, GeneratorState& st)
{
    Synthesis synth(p, st);
    std::vector<std::array<double, 3>> w;
    for (std::int64_t i = 1; i <= samplecount(p); ++i) {
        synth.sample(i);
        w.push_back({st.w[0], st.w[1], st.w[2]});
    }
    return w;
}

}  // namespace

TEST(Sweep, StopAtHalfHoldsEverySweepFromTheNextSample)
{
    SynthParams p;  // N = 50000, sweeps 0 -> 5000, 5000 -> 1000, 4000 -> 0 Hz
    p.limit = 50;   // S = 25000
    const double nf1 = p.nsamples - 1;
    for (bool correct : {false, true}) {
        SCOPED_TRACE(correct ? "corrected" : "not corrected");
        p.correct = correct;
        GeneratorState st;
        const auto w = sweepterms(p, st);
        for (int k = 0; k < 3; ++k) {
            const double slope = (p.end[k] - p.start[k]) / nf1;  // Hz per sample
            EXPECT_NE(w[24998][k], w[24999][k]) << k;            // sample 25000 still moves
            // Not corrected: the term of sample S, half-way in frequency; corrected: the frequency reached at S.
            const double held = correct ? p.start[k] + (25000 - 1) * slope : p.start[k] + (25000 / 2.0 - 1) * slope;
            EXPECT_NEAR(w[25000][k] / twopi, held, 1e-6) << k;
            EXPECT_EQ(w[25000][k], w[49999][k]) << k;  // samples 25001 .. 50000 hold
            EXPECT_EQ(w[25000][k], w[37000][k]) << k;
        }
    }
}

TEST(Sweep, FullRunReachesTheEndFrequencyAtTheLastSample)
{
    SynthParams p;
    GeneratorState st;
    const auto w = sweepterms(p, st);
    for (int k = 0; k < 3; ++k) {
        // The phase is w_i * t_i = (w0 + d i / 2) i / fs; its slope in i at sample i is (w0 + d i) / fs.
        const double d = twopi * (p.end[k] - p.start[k]) / (p.nsamples - 1);
        const double w0 = twopi * p.start[k] - d;
        EXPECT_NEAR((w0 + d * 1) / twopi, p.start[k], 1e-9) << k;
        EXPECT_NEAR((w0 + d * 50000) / twopi, p.end[k], 1e-6) << k;
        EXPECT_DOUBLE_EQ(w.back()[k], d * 0.5 * 50000 + w0) << k;
    }
}

TEST(Sweep, StopBelowOneHoldsTheBaseTermWhateverCameBefore)
{
    SynthParams p;
    p.nsamples = 1000;
    for (double limit : {0.05, 0.0, -20.0}) {  // S = 0, 0, -200
        for (bool correct : {false, true}) {
            SCOPED_TRACE(testing::Message() << limit << (correct ? " corrected" : ""));
            GeneratorState st;
            st.w[0] = st.w[1] = st.w[2] = 123.0;  // left by an earlier file
            p.limit = limit;
            p.correct = correct;
            const auto w = sweepterms(p, st);
            for (int k = 0; k < 3; ++k) {
                const double d = twopi * (p.end[k] - p.start[k]) / (p.nsamples - 1);
                const double w0 = twopi * p.start[k] - d;
                const double s = limit < 0 ? -200 : 0;
                EXPECT_DOUBLE_EQ(w.front()[k], correct ? s * d + w0 : w0) << k;
                EXPECT_EQ(w.front()[k], w.back()[k]) << k;
            }
        }
    }
}

TEST(Transition, PeriodThreeAlternatesTheTones)
{
    // Tones of 0 Hz show as their amplitudes: 100 for tone 1, 200 for tone 2.
    SynthParams p = noiseonly(12, 0);
    p.trfreq[0] = p.trfreq[1] = 0;
    p.tramp[0] = 100;
    p.tramp[1] = 200;
    p.period = 3.9;  // P = 3
    GeneratorState st;
    EXPECT_EQ(run(p, st), (std::vector<int>{100, 100, 200, 200, 200, 100, 100, 100, 200, 200, 200, 100}));
    p.period = 1;  // every sample switches
    EXPECT_EQ(run(p, st), (std::vector<int>{200, 100, 200, 100, 200, 100, 200, 100, 200, 100, 200, 100}));
}

TEST(Transition, TonesKeepTheirPhaseAtAbsoluteTime)
{
    // Tone 2 at 2756.25 Hz and fs 11025 is a quarter turn per sample; phase 90 degrees shifts it by one.
    SynthParams p = noiseonly(8, 0);
    p.fs = 11025;
    p.trfreq[0] = 0;
    p.tramp[0] = 0;
    p.trfreq[1] = 2756.25;
    p.tramp[1] = 1000;
    p.trphase[1] = 90;
    p.period = 4;  // tone 2 at samples 4..7
    GeneratorState st;
    const auto s = run(p, st);
    // cos(pi/2 i + pi/2) at i = 4, 5, 6, 7 is 0, -1, 0, 1.
    const int expected[] = {0, -1000, 0, 1000};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(s[3 + i], expected[i], 1) << "sample " << 4 + i;  // rounding of cos may lose one
}

TEST(Refusal, SettingsThatCannotMakeAFile)
{
    const auto with = [](auto change) {
        SynthParams p;
        change(p);
        return refusal(p);
    };
    EXPECT_EQ(with([](SynthParams&) {}), "");
    EXPECT_EQ(with([](SynthParams& p) {
                  p.nsamples = 2;
                  p.fs = 1;
                  p.period = 1;
              }),
              "");
    EXPECT_EQ(with([](SynthParams& p) { p.nsamples = maxsamples; }), "");
    const std::string fewsamples = "Number of samples must be at least 2: no file written.";
    EXPECT_EQ(with([](SynthParams& p) { p.nsamples = 1.99; }), fewsamples);
    EXPECT_EQ(with([](SynthParams& p) { p.nsamples = 0; }), fewsamples);
    EXPECT_EQ(with([](SynthParams& p) { p.nsamples = -5; }), fewsamples);
    EXPECT_EQ(with([](SynthParams& p) { p.nsamples = maxsamples + 1; }),
              "Number of samples too large for a WAV file (at most 2147483629): no file written.");
    EXPECT_EQ(with([](SynthParams& p) { p.nsamples = 1e300; }),
              "Number of samples too large for a WAV file (at most 2147483629): no file written.");
    // A rate below 1 would be written into the header as its whole part, 0.
    for (double fs : {0.999, 0.5, 1e-300})
        EXPECT_EQ(with([fs](SynthParams& p) { p.fs = fs; }), "Sampling rate must be at least 1: no file written.")
            << fs;
    EXPECT_EQ(with([](SynthParams& p) { p.fs = 0; }), "Sampling rate must be at least 1: no file written.");
    EXPECT_EQ(with([](SynthParams& p) { p.fs = -11025; }), "Sampling rate must be at least 1: no file written.");
    EXPECT_EQ(with([](SynthParams& p) { p.fs = 3e9; }), "Sampling rate too large for a WAV file: no file written.");
    EXPECT_EQ(with([](SynthParams& p) { p.period = 0.99; }), "Period must be at least 1 sample: no file written.");
    EXPECT_EQ(with([](SynthParams& p) { p.period = -3; }), "Period must be at least 1 sample: no file written.");
}

// The quick cosine stays within a thousandth of the error cos16 allows for it, over every range of
// arguments up to its limit, and right beside multiples of pi/2 where the reduction cancels most.
TEST(QuickCos, StaysFarWithinItsErrorBound)
{
    std::mt19937_64 rng(3);
    double worst = 0;
    for (double range = 0.1; range < quickcoslimit; range *= 10) {
        std::uniform_real_distribution<double> x(-range, range);
        for (int i = 0; i < 20000; ++i) {
            const double v = x(rng);
            worst = std::max(worst, std::fabs(quickcos(v) - std::cos(v)));
        }
    }
    for (double k = 1; k < quickcoslimit / 1.6; k = k * 1.37 + 1) {
        const double near = k * 1.5707963267948966;
        for (double v : {near, std::nextafter(near, 0.0), std::nextafter(near, 1e300), -near})
            worst = std::max(worst, std::fabs(quickcos(v) - std::cos(v)));
    }
    EXPECT_LT(worst, quickcoserror / 1000);
}

// cos16 is to16(std::cos(x) * a) bit for bit: on random arguments and amplitudes, on arguments whose
// product lies right at an integer (where only the C library's cosine can decide), beyond the quick
// cosine's range, and on infinities and NaNs.
TEST(QuickCos, ProductsTruncateAsWithTheLibrarysCosine)
{
    std::mt19937_64 rng(4);
    std::uniform_real_distribution<double> x(-2e8, 2e8), small(-10, 10);
    const double amplitudes[] = {0, 1, -1, 5000, -5000, 32767, 40000, 1e6, 2147483647.0, -2147483648.0, 1e10};
    long checked = 0;
    for (double a : amplitudes) {
        for (int i = 0; i < 20000; ++i) {
            const double v = i % 2 ? x(rng) : small(rng);
            ASSERT_EQ(cos16(v, a), to16(std::cos(v) * a)) << v << " " << a;
            ++checked;
        }
        // Arguments whose cosine times a falls on an integer k, or one ulp beside it.
        if (a == 0 || std::fabs(a) > 1e9)
            continue;
        for (int k = -static_cast<int>(std::min(std::fabs(a), 200.0)); k <= std::min(std::fabs(a), 200.0); ++k) {
            const double at = std::acos(k / a);
            for (double v : {at, std::nextafter(at, 0.0), std::nextafter(at, 4.0), at + 6.283185307179586 * 1000,
                             -at - 6.283185307179586 * 77777})
                ASSERT_EQ(cos16(v, a), to16(std::cos(v) * a)) << v << " " << a;
        }
    }
    for (double v : {HUGE_VAL, -HUGE_VAL, std::nan(""), 1e300, 0.0, -0.0})
        EXPECT_EQ(cos16(v, 5000), to16(std::cos(v) * 5000)) << v;
    EXPECT_GT(checked, 0);
}

// Blocks, made in pieces of any size, give the plain form's samples for every setting of the table,
// and leave the sweep terms and the noise state where the plain form leaves them.
TEST(Synthesis, BlocksGiveThePlainFormsSamples)
{
    for (const auto& [what, p] : synthruns::settingstable(30011)) {
        SCOPED_TRACE(what);
        GeneratorState plainstate, blockstate;
        plainstate.w[0] = blockstate.w[0] = 123;  // what an earlier file left
        const std::vector<int> want = synthruns::plain(p, plainstate);
        Synthesis synth(p, blockstate);
        std::vector<int> got;
        std::int64_t i = 1;
        const std::int64_t n = samplecount(p);
        for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{5000}, std::size_t{8192}}) {
            for (int times = 0; times < 2 && i <= n; ++times) {
                const auto m =
                    static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(piece), n - i + 1));
                std::vector<std::uint32_t> draws(m);
                std::vector<std::int16_t> out(m);
                synth.drawnoise(m, draws.data());
                synth.compute(i, m, draws.data(), out.data());
                i += static_cast<std::int64_t>(m);
                synth.reached(i - 1);
                got.insert(got.end(), out.begin(), out.end());
            }
        }
        while (i <= n)
            got.push_back(synth.sample(i++));
        ASSERT_EQ(got, want);
        EXPECT_EQ(blockstate.noisestate, plainstate.noisestate);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(blockstate.w[k]), std::bit_cast<std::uint64_t>(plainstate.w[k]))
                << k;
    }
}
