// The transform against signals with exact answers, against a direct DFT, and against the plain
// loop nest of the algorithm (the fast code must round exactly alike).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/dsp/hartley.h"
#include "core/dsp/hartleykernel.h"
#include "core/dsp/hartleyplain.h"

namespace {

constexpr long double pi = 3.141592653589793238462643383279502884L;

// A block of n values with sentinels on both sides, to catch writes outside it.
class Guarded {
public:
    explicit Guarded(int n) : n_(n), store_(n + 2 * pad, sentinel) { }
    double* data() { return store_.data() + pad; }
    double& operator[](int i) { return store_[pad + i]; }
    bool intact() const
    {
        for (int i = 0; i < pad; ++i)
            if (store_[i] != sentinel || store_[pad + n_ + i] != sentinel)
                return false;
        return true;
    }

private:
    static constexpr int pad = 8;
    static constexpr double sentinel = -12345.678;
    int n_;
    std::vector<double> store_;
};

std::vector<int> powersoftwo(int from, int to)
{
    std::vector<int> v;
    for (int n = from; n <= to; n *= 2)
        v.push_back(n);
    return v;
}

// The layout realspectrum promises, from a direct sum in long double.
std::vector<long double> directspectrum(const std::vector<double>& x)
{
    const int n = static_cast<int>(x.size());
    std::vector<long double> cosine(n), sine(n);  // of 2 pi j / n
    for (int j = 0; j < n; ++j) {
        cosine[j] = std::cos(2 * pi * j / n);
        sine[j] = std::sin(2 * pi * j / n);
    }
    std::vector<long double> out(n);
    for (int k = 0; k <= n / 2; ++k) {
        long double c = 0, s = 0;
        for (int t = 0, j = 0; t < n; ++t, j = (j + k) % n) {
            c += x[t] * cosine[j];
            s += x[t] * sine[j];
        }
        out[k] = c;
        if (k != 0 && k != n / 2)
            out[n - k] = s;
    }
    return out;
}

// Largest deviation over the largest expected magnitude.
double relativeerror(const double* got, const std::vector<long double>& want)
{
    long double worst = 0, scale = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
        worst = std::max(worst, std::fabs(got[i] - want[i]));
        scale = std::max(scale, std::fabs(want[i]));
    }
    return static_cast<double>(worst / scale);
}

TEST(RealSpectrum, AgreesWithDirectSumForEveryLengthUpTo4096)
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> value(-32768, 32767);
    for (int n : powersoftwo(4, 4096)) {
        std::vector<double> x(n);
        for (double& v : x)
            v = value(rng);
        Guarded block(n);
        std::copy(x.begin(), x.end(), block.data());
        realspectrum(n, block.data());
        EXPECT_LT(relativeerror(block.data(), directspectrum(x)), 1e-9) << "n = " << n;
        EXPECT_TRUE(block.intact()) << "n = " << n;
    }
}

// Expected: data[m] = n/2 for a cosine of bin m, data[n-m] = n/2 for a sine, 0 elsewhere.
TEST(RealSpectrum, PureToneAtTheLargestLength)
{
    const int n = 131072, m = 1000;
    Guarded block(n);
    for (int t = 0; t < n; ++t)
        block[t] = static_cast<double>(std::cos(2 * pi * ((static_cast<long long>(m) * t) % n) / n));
    realspectrum(n, block.data());
    double worst = 0;
    for (int k = 0; k < n; ++k)
        worst = std::max(worst, std::fabs(block[k] - (k == m ? n / 2 : 0)));
    EXPECT_LT(worst / (n / 2), 1e-11);
    EXPECT_TRUE(block.intact());
}

TEST(RealSpectrum, SignalsWithExactAnswers)
{
    for (int n : powersoftwo(4, 1024)) {
        SCOPED_TRACE(n);
        const double tolerance = 1e-12 * n;
        Guarded block(n);

        // Zeros stay zeros, exactly.
        for (int t = 0; t < n; ++t)
            block[t] = 0;
        realspectrum(n, block.data());
        for (int k = 0; k < n; ++k)
            ASSERT_EQ(block[k], 0.0);

        // A unit impulse has every cosine sum 1 and every sine sum 0.
        for (int t = 0; t < n; ++t)
            block[t] = t == 0;
        realspectrum(n, block.data());
        for (int k = 0; k < n; ++k)
            ASSERT_NEAR(block[k], k <= n / 2 ? 1 : 0, tolerance) << k;

        // A constant v sums to n*v at bin 0 and nothing elsewhere.
        for (int t = 0; t < n; ++t)
            block[t] = 2.5;
        realspectrum(n, block.data());
        for (int k = 0; k < n; ++k)
            ASSERT_NEAR(block[k], k == 0 ? 2.5 * n : 0, tolerance) << k;

        // (-1)^t lives at n/2 only.
        for (int t = 0; t < n; ++t)
            block[t] = t % 2 ? -1 : 1;
        realspectrum(n, block.data());
        for (int k = 0; k < n; ++k)
            ASSERT_NEAR(block[k], k == n / 2 ? n : 0, tolerance) << k;

        // Cosine and sine of bin m: n/2 at m (cosine sum) and at n-m (sine sum, positive).
        for (int m : {1, n / 4 - 1 > 0 ? n / 4 - 1 : 1, n / 2 - 1}) {
            for (int t = 0; t < n; ++t)
                block[t] = static_cast<double>(std::cos(2 * pi * ((m * t) % n) / n));
            realspectrum(n, block.data());
            for (int k = 0; k < n; ++k)
                ASSERT_NEAR(block[k], k == m ? n / 2 : 0, tolerance) << "cos m=" << m << " k=" << k;
            for (int t = 0; t < n; ++t)
                block[t] = static_cast<double>(std::sin(2 * pi * ((m * t) % n) / n));
            realspectrum(n, block.data());
            for (int k = 0; k < n; ++k)
                ASSERT_NEAR(block[k], k == n - m ? n / 2 : 0, tolerance) << "sin m=" << m << " k=" << k;
        }
        EXPECT_TRUE(block.intact());
    }
}

TEST(RealSpectrum, FourAndEightPoints)
{
    // 1, 2, 3, 4: sum 10; bin 1 cosine sum 1 - 3 = -2, sine sum 2 - 4 = -2; (-1)^t sum -2.
    double four[4] = {1, 2, 3, 4};
    realspectrum(4, four);
    EXPECT_EQ(four[0], 10);
    EXPECT_EQ(four[1], -2);
    EXPECT_EQ(four[2], -2);
    EXPECT_EQ(four[3], -2);

    // 1..8: sum 36; bin k of t+1 has cosine sum -4 and sine sum -4*cot(pi k/8) for 0 < k < 4,
    // (-1)^t sum -4.
    double eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    realspectrum(8, eight);
    const double r = std::sqrt(2.0);
    const double want[8] = {36, -4, -4, -4, -4, -4 * (r - 1), -4, -4 * (r + 1)};
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(eight[k], want[k], 1e-13) << k;
}

TEST(FastHartley, UnscaledHartleySumsOfAnEightPointBlock)
{
    // H[f] = sum x[t] (cos + sin)(2 pi f t / 8), from the direct sum.
    const double x[8] = {3, -1, 4, 1, -5, 9, 2, -6};
    double h[8];
    std::copy(x, x + 8, h);
    fasthartley(h, 8);
    for (int f = 0; f < 8; ++f) {
        long double want = 0;
        for (int t = 0; t < 8; ++t)
            want += x[t] * (std::cos(2 * pi * f * t / 8) + std::sin(2 * pi * f * t / 8));
        EXPECT_NEAR(h[f], static_cast<double>(want), 1e-13) << f;
    }
}

TEST(FastHartley, RoundsExactlyLikeThePlainLoopNest)
{
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> value(-1, 1);
    for (int n : powersoftwo(4, 131072)) {
        std::vector<double> fast(n), plain(n);
        for (int t = 0; t < n; ++t)
            fast[t] = plain[t] = value(rng);
        fasthartley(fast.data(), n);
        plainhartley(plain.data(), n);
        EXPECT_EQ(std::memcmp(fast.data(), plain.data(), n * sizeof(double)), 0) << "n = " << n;
    }
}

// realspectrum folds inside the last pass of the transform: the result must be bit for bit the plain
// loop nest followed by the plain fold loop (plainrealspectrum).
TEST(RealSpectrum, FoldsExactlyLikeThePlainTransformAndFoldLoop)
{
    std::mt19937_64 rng(12);
    std::uniform_real_distribution<double> value(-32768, 32767);
    for (int n : powersoftwo(4, 131072)) {
        std::vector<double> fast(n), plain(n);
        for (int t = 0; t < n; ++t)
            fast[t] = plain[t] = value(rng);
        realspectrum(n, fast.data());
        plainrealspectrum(n, plain.data());
        EXPECT_EQ(std::memcmp(fast.data(), plain.data(), n * sizeof(double)), 0) << "n = " << n;
    }
}

// Every clone of the transform this build contains, with both lane widths, on every length the
// views use: bit for bit the plain loop nest, with nothing written outside the block. The clone
// the processor cannot run is reported, not passed silently.
TEST(HartleyClones, EveryCloneAndLaneWidthRoundsExactlyLikeThePlainLoopNest)
{
    std::mt19937_64 rng(13);
    std::uniform_real_distribution<double> value(-32768, 32767);
    for (const HartleyClone& clone : hartleyclones()) {
        if (!clone.runs) {
            ADD_FAILURE() << "this processor cannot run the " << clone.name << " clone, which stays untested";
            continue;
        }
        for (bool wide : {false, true}) {
            for (int n : powersoftwo(4, 16384)) {
                SCOPED_TRACE(std::string(clone.name) + (wide ? ", eight lanes" : ", four lanes") +
                             ", n = " + std::to_string(n));
                std::vector<double> x(n);
                for (double& v : x)
                    v = value(rng);
                std::vector<double> plain = x;
                Guarded block(n);
                std::copy(x.begin(), x.end(), block.data());
                clone.fasthartley(block.data(), n, wide);
                plainhartley(plain.data(), n);
                EXPECT_EQ(std::memcmp(block.data(), plain.data(), n * sizeof(double)), 0);
                plain = x;
                std::copy(x.begin(), x.end(), block.data());
                clone.realspectrum(n, block.data(), wide);
                plainrealspectrum(n, plain.data());
                EXPECT_EQ(std::memcmp(block.data(), plain.data(), n * sizeof(double)), 0);
                EXPECT_TRUE(block.intact());
            }
        }
    }
}

// The clone the transform runs is the first one the processor can run, and the baseline is there.
TEST(HartleyClones, TheBaselineIsLastAndRunsEverywhere)
{
    const std::vector<HartleyClone>& clones = hartleyclones();
    ASSERT_FALSE(clones.empty());
    EXPECT_STREQ(clones.back().name, "baseline");
    EXPECT_TRUE(clones.back().runs);
}

}  // namespace
