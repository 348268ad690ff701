// The transform against signals with exact answers, against a direct DFT, and against the plain
// loop nest of the algorithm (the fast code must round exactly alike).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/dsp/hartley.h"
#include "core/dsp/hartleykernel.h"
#include "core/dsp/hartleyplain.h"

namespace {

constexpr long double pi = 3.141592653589793238462643383279502884L;

// A block of n values with sentinels on both sides, to catch writes outside it. The block starts
// `offset` doubles past a 64-byte boundary (a cache line, and the widest vector).
class Guarded {
public:
    explicit Guarded(int n, int offset = 0) : n_(n), store_(n + 2 * pad + 8 + offset, sentinel)
    {
        const auto at = reinterpret_cast<std::uintptr_t>(store_.data() + pad);
        first_ = pad + static_cast<int>((64 - at % 64) % 64 / sizeof(double)) + offset;
    }
    double* data() { return store_.data() + first_; }
    double& operator[](int i) { return store_[first_ + i]; }
    bool intact() const
    {
        for (int i = 0; i < first_; ++i)
            if (store_[i] != sentinel)
                return false;
        for (std::size_t i = first_ + n_; i < store_.size(); ++i)
            if (store_[i] != sentinel)
                return false;
        return true;
    }

private:
    static constexpr int pad = 8;
    static constexpr double sentinel = -12345.678;
    int n_;
    std::vector<double> store_;
    int first_ = pad;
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

// One clone with every lane width on every length the views use, with the block at several
// placements (on a cache line boundary, one double past it, half a vector and a whole vector of
// two lanes past it): bit for bit the plain loop nest, with nothing written outside the block, so
// the result does not depend on the block's address. A clone that the processor `has` lacks a
// feature for is skipped, naming the clone and the features.
void checkclone(const HartleyClone& clone, const ProcessorHas& has)
{
    const std::string missing = hartleymissing(clone, has);
    if (!missing.empty())
        GTEST_SKIP() << "this processor cannot run the " << clone.name << " clone: it lacks " << missing;
    std::mt19937_64 rng(13);
    std::uniform_real_distribution<double> value(-32768, 32767);
    for (int lanes : {2, 4, 8}) {
        for (int n : powersoftwo(4, 16384)) {
            std::vector<double> x(n);
            for (double& v : x)
                v = value(rng);
            std::vector<double> plainhart = x, plainspectrum = x;
            plainhartley(plainhart.data(), n);
            plainrealspectrum(n, plainspectrum.data());
            for (int offset : {0, 1, 2, 4, 7}) {
                SCOPED_TRACE(std::string(clone.name) + ", " + std::to_string(lanes) + " lanes, n = " +
                             std::to_string(n) + ", " + std::to_string(offset) + " doubles past a cache line");
                Guarded block(n, offset);
                std::copy(x.begin(), x.end(), block.data());
                clone.fasthartley(block.data(), n, lanes);
                EXPECT_EQ(std::memcmp(block.data(), plainhart.data(), n * sizeof(double)), 0);
                std::copy(x.begin(), x.end(), block.data());
                clone.realspectrum(n, block.data(), lanes);
                EXPECT_EQ(std::memcmp(block.data(), plainspectrum.data(), n * sizeof(double)), 0);
                EXPECT_TRUE(block.intact());
            }
        }
    }
}

// Every clone the build contains, one test each (named after the clone), on this processor.
class EveryClone : public testing::TestWithParam<std::size_t> { };

TEST_P(EveryClone, RoundsExactlyLikeThePlainLoopNestOrIsSkipped)
{
    checkclone(hartleyclones().at(GetParam()), thisprocessorhas);
}

std::vector<std::size_t> cloneindices()
{
    std::vector<std::size_t> v(hartleyclones().size());
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = i;
    return v;
}

INSTANTIATE_TEST_SUITE_P(HartleyClones, EveryClone, testing::ValuesIn(cloneindices()),
                         [](const testing::TestParamInfo<std::size_t>& param) {
                             std::string name = hartleyclones().at(param.param).name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A processor that has exactly the features listed.
ProcessorHas processorwith(std::vector<std::string> features)
{
    return [features](std::string_view f) { return std::find(features.begin(), features.end(), f) != features.end(); };
}

// The check of a clone that the processor lacks features for ends in one skip, naming the clone and
// each missing feature, and runs nothing: on a processor without them the clone would stop the
// program. Every clone of the build that needs something, and one that needs features no processor
// reports, are checked on a processor that has none of them.
TEST(HartleyClones, ACloneTheProcessorCannotRunIsSkippedWithItsReason)
{
    const HartleyClone& portable = hartleyclones().back();
    std::vector<HartleyClone> needy = {{"needs-everything", "avx512f no-such-feature", 8,
                                        [](double*, int, int) { ADD_FAILURE() << "a skipped clone was run"; },
                                        [](int, double*, int) { ADD_FAILURE() << "a skipped clone was run"; }}};
    for (const HartleyClone& c : hartleyclones())
        if (*c.needs)
            needy.push_back(c);
    for (const HartleyClone& c : needy) {
        SCOPED_TRACE(c.name);
        testing::TestPartResultArray results;
        {
            testing::ScopedFakeTestPartResultReporter intercept(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            checkclone(c, processorwith({}));
        }
        ASSERT_EQ(results.size(), 1);
        const testing::TestPartResult& r = results.GetTestPartResult(0);
        EXPECT_TRUE(r.skipped());
        const std::string message = r.message();
        EXPECT_NE(message.find(std::string("cannot run the ") + c.name + " clone"), std::string::npos) << message;
        EXPECT_NE(message.find(std::string("it lacks ") + c.needs), std::string::npos) << message;
    }
    // Nothing is missing for the portable path, whatever the processor lacks.
    EXPECT_EQ(hartleymissing(portable, processorwith({})), "");
}

// The transform runs the first clone that the processor lacks nothing for; the portable path, last, is
// the answer for a processor that has nothing the others need.
TEST(HartleyClones, TheTransformRunsTheFirstCloneTheProcessorLacksNothingFor)
{
    const std::vector<HartleyClone>& clones = hartleyclones();
    ASSERT_FALSE(clones.empty());
    EXPECT_STREQ(clones.back().name, "portable");
    EXPECT_STREQ(clones.back().needs, "");
    EXPECT_STREQ(hartleychoose(clones, processorwith({})).name, "portable");
    EXPECT_STREQ(hartleychoose(clones, processorwith({"sse2", "avx512f"})).name, "portable");
    for (const HartleyClone& c : clones) {
        // A processor with exactly this clone's features runs it, and one lacking only the last of
        // them runs a later clone.
        std::vector<std::string> features;
        for (std::size_t at = 0; *c.needs && at != std::string::npos;) {
            const std::size_t end = std::string_view(c.needs).find(' ', at);
            features.emplace_back(std::string_view(c.needs).substr(at, end == std::string::npos ? end : end - at));
            at = end == std::string::npos ? end : end + 1;
        }
        EXPECT_STREQ(hartleychoose(clones, processorwith(features)).name, c.name);
        if (features.empty())
            continue;
        const std::string last = features.back();
        features.pop_back();
        const HartleyClone& lesser = hartleychoose(clones, processorwith(features));
        EXPECT_STRNE(lesser.name, c.name);
        EXPECT_EQ(hartleymissing(c, processorwith(features)), last);
        EXPECT_GT(&lesser, &c) << "a lesser processor runs a later clone";
    }
    // This processor runs the one clone it lacks nothing for that comes first.
    for (const HartleyClone& c : clones) {
        if (hartleymissing(c).empty()) {
            EXPECT_EQ(&hartleychoose(clones), &c);
            break;
        }
    }
}

}  // namespace
