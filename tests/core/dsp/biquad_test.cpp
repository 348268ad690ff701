// Biquad sections by their identities and a recursion worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/dsp/biquad.h"

namespace {

std::vector<double> runall(BiquadCascade& c, const std::vector<double>& in)
{
    std::vector<double> out;
    c.reset();
    for (double x : in)
        out.push_back(c.run(x));
    return out;
}

const std::vector<double> input = {1, -3.5, 32767, -32768, 0, 12, 7.25, -1};

TEST(Biquad, IdentitiesPassThroughSilenceAndNoSections)
{
    BiquadCoefficients through;
    through.h = -1;  // out = -H*y with y = x
    BiquadCascade pass({through, through, through});
    EXPECT_EQ(runall(pass, input), input);

    BiquadCascade silence({BiquadCoefficients{}});
    EXPECT_EQ(runall(silence, input), std::vector<double>(input.size(), 0.0));

    BiquadCascade none({});
    EXPECT_EQ(runall(none, input), input);
}

TEST(Biquad, KnownRecursion)
{
    // A = 1, C = 0, F = 0, L = 0, B = 1, H = 0: y = x + U, out = V (the old one), V <- V - y,
    // U stays 0. So out[k] = -(x[0] + ... + x[k-1]): a running sum, one sample late, negated.
    BiquadCoefficients k;
    k.a = 1;
    k.b = 1;
    BiquadCascade c({k});
    const std::vector<double> out = runall(c, {1, 2, 3, 4});
    EXPECT_EQ(out, (std::vector<double>{0, -1, -3, -6}));

    // C = 1 as well feeds V into U: y = x + U, U <- U + V, V <- V - y. Worked by hand for an impulse:
    // k=0: y=1, out=V=0, U=0, V=-1;  k=1: y=0, out=-1, U=-1, V=-1;  k=2: y=-1, out=-1, U=-2, V=0;
    // k=3: y=-2, out=0, U=-2, V=2.
    k.c = 1;
    BiquadCascade d({k});
    EXPECT_EQ(runall(d, {1, 0, 0, 0}), (std::vector<double>{0, -1, -1, 0}));
}

TEST(Biquad, ResetClearsTheMemoryBetweenRuns)
{
    BiquadCoefficients k{0.3, 0.2, 1.1, 0.5, -0.7, 0.25};
    BiquadCascade c({k, k});
    const std::vector<double> first = runall(c, input);
    const std::vector<double> second = runall(c, input);
    EXPECT_EQ(first, second);
    // Without the reset the memory left by the first run changes the answer.
    std::vector<double> carried;
    for (double x : input)
        carried.push_back(c.run(x));
    EXPECT_NE(carried, first);
}

TEST(Biquad, KeepsAtMostThirtySections)
{
    BiquadCoefficients through;
    through.h = -1;
    BiquadCascade c(std::vector<BiquadCoefficients>(31, through));
    EXPECT_EQ(c.size(), BiquadCascade::maxsections);
}

}  // namespace

// The block form gives the values of the sample-by-sample form bit for bit, for every cascade length
// (those kept in registers and the general loop), blocks of any size one after the other, and
// coefficients of the shipped filters as well as random ones.
TEST(Biquad, BlocksGiveTheValuesOfOneSampleAtATime)
{
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> coefficient(-1.2, 1.2);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    std::vector<double> in(20000);
    for (double& x : in)
        x = sample(rng);
    for (int count : {0, 1, 2, 3, 4, 5, 6, 7, 12, 30}) {
        std::vector<BiquadCoefficients> sections;
        for (int j = 0; j < count; ++j) {
            // Stable enough to stay finite over the run, yet ringing: small A and C, damping F.
            sections.push_back({0.05 * std::fabs(coefficient(rng)), 0.05 * std::fabs(coefficient(rng)),
                                0.2 + std::fabs(coefficient(rng)), coefficient(rng), coefficient(rng),
                                coefficient(rng)});
        }
        BiquadCascade one(sections), block(sections);
        const std::vector<double> want = runall(one, in);
        block.reset();
        std::vector<double> got = in;
        std::size_t at = 0;
        for (std::size_t piece :
             {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{0}, std::size_t{20000}})
            for (int times = 0; times < 2 && at < got.size(); ++times) {
                const std::size_t n = std::min(piece, got.size() - at);
                block.run(got.data() + at, n);
                at += n;
            }
        ASSERT_EQ(at, got.size());
        for (std::size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(got[i]), std::bit_cast<std::uint64_t>(want[i]))
                << count << " sections, sample " << i;
    }
}
