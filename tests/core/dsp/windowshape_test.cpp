// Window weights of N = 8 for every window, and the means of the unscaled shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/dsp/windowshape.h"

namespace {

// Each shape is divided by its own mean, so the eight weights of a window add up to 8 whatever the
// choice.
TEST(WindowShape, WeightsOfEightEntries)
{
    const double c = std::cos(M_PI / 4);
    // Unscaled parabolic shape 1 - x^2 at x = -1, -0.75, ..., 0.75; its mean is 0.65625.
    const double parabola[8] = {0, 0.4375, 0.75, 0.9375, 1, 0.9375, 0.75, 0.4375};
    struct Case {
        int choice;
        double want[8];
    };
    // The shapes are periodic: entry 0 is 0, the peak of 2 sits at entry n/2 = 4, and entry 7
    // mirrors entry 1 instead of returning to 0. For choice 3, entry 1 is 1 - cos(2 pi / 8), about
    // 0.293.
    const Case cases[] = {
        {1, {0, 0.5, 1, 1.5, 2, 1.5, 1, 0.5}},
        {3, {0, 1 - c, 1, 1 + c, 2, 1 + c, 1, 1 - c}},
        {2, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.choice);
        const double mean = windowshapemean(k.choice, 8);
        double sum = 0;
        for (int i = 0; i < 8; ++i) {
            // Choice 2 has only zeros in its table row, so its expected weights come from the
            // parabola: entry 4 is 1 / 0.65625, about 1.524.
            const double want = k.choice == 2 ? parabola[i] / 0.65625 : k.want[i];
            const double w = windowweight(k.choice, i, 8, mean);
            EXPECT_NEAR(w, want, 1e-15) << i;
            sum += w;
        }
        EXPECT_NEAR(sum, 8, 1e-13);  // mean 1
    }
    // The parabola's entries add up to 5.25, and 5.25 / 8 is exact in binary, so equality holds;
    // the cosine's rounding needs a tolerance.
    EXPECT_EQ(windowshapemean(2, 8), 0.65625);
    EXPECT_EQ(windowshapemean(1, 8), 0.5);
    EXPECT_NEAR(windowshapemean(3, 8), 0.5, 1e-15);
    EXPECT_EQ(windowshapemean(0, 8), 1);
}

TEST(WindowShape, ParabolicMeanFollowsTheLength)
{
    EXPECT_NEAR(windowshapemean(2, 256), 0.6666564941, 1e-10);
    // For n = 4 the shape is 0, 0.75, 1, 0.75 with mean 0.625, which is 2/3 - 2/48.
    for (int n : {4, 16, 1024, 16384})
        EXPECT_NEAR(windowshapemean(2, n), 2.0 / 3 - 2.0 / (3.0 * n * n), 1e-12) << n;
}

TEST(WindowShape, OtherIndicesAndEmptyBlocksHaveNoWindow)
{
    EXPECT_EQ(windowshapemean(4, 8), 0);
    EXPECT_EQ(windowshapemean(-1, 8), 0);
    EXPECT_EQ(windowshapemean(3, 0), 0);
    // An unknown choice weighs 1 and ignores the mean passed in.
    EXPECT_EQ(windowweight(7, 3, 8, 0.5), 1);
}

TEST(WindowShape, ApplyMultipliesTheBlockAndLeavesRectangularBitForBit)
{
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> value(-1e6, 1e6);
    std::vector<double> block(256);
    for (double& v : block)
        v = value(rng);
    // Comparing with == would miss a lost sign of zero and reject an unchanged NaN, hence the
    // memcmp below.
    block[3] = -0.0;
    block[4] = std::nan("");
    for (int choice : {0, 4, -1}) {
        std::vector<double> copy = block;
        applyweights(copy.data(), choice, 256, 0.5);
        EXPECT_EQ(std::memcmp(copy.data(), block.data(), 256 * sizeof(double)), 0) << choice;
    }
    std::vector<double> copy = block;
    applyweights(copy.data(), 3, 0, 0.5);  // n <= 0 leaves the block alone
    EXPECT_EQ(std::memcmp(copy.data(), block.data(), 256 * sizeof(double)), 0);

    const double mean = windowshapemean(2, 256);
    applyweights(copy.data(), 2, 256, mean);
    // Entry 4 is left out because a NaN never equals itself.
    for (int i : {0, 1, 100, 128, 255}) {
        EXPECT_EQ(copy[i], windowweight(2, i, 256, mean) * block[i]) << i;
    }
    EXPECT_EQ(copy[0], 0.0 * block[0]);
}

}  // namespace

// The cached weights are those of windowweight with the shape's own mean, for whatever choice and
// length came last: a change of either (also back to an earlier one) gives the new window's weights.
TEST(WindowWeights, FollowTheLastChoiceAndLength)
{
    WindowWeights cache;
    // The calls repeat a pair, change only the length, then only the choice, and later return to
    // {2, 16}, so a stale cache would show.
    const struct {
        int choice, n;
    } calls[] = {{2, 16}, {2, 16}, {2, 8}, {1, 8}, {3, 4096}, {2, 16}, {0, 4}, {7, 4}};
    for (const auto c : calls) {
        SCOPED_TRACE(std::to_string(c.choice) + ", " + std::to_string(c.n));
        const double* w = cache.weights(c.choice, c.n);
        const double mean = windowshapemean(c.choice, c.n);
        EXPECT_EQ(cache.mean(), mean);
        for (int i = 0; i < c.n; ++i)
            ASSERT_EQ(w[i], windowweight(c.choice, i, c.n, mean)) << i;
    }
}
