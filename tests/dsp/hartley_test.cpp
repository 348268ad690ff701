// The transform against signals with exact answers, against a direct DFT, and against the plain
// loop nest of the algorithm (the fast code must round exactly alike).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "dsp/hartley.h"

namespace {

// Being long double, this pulls the sines and cosines of the expected values into the long double
// overloads, so the references are not limited by double rounding where that type is wider.
constexpr long double pi = 3.141592653589793238462643383279502884L;

// A block of n values with sentinels on both sides, to catch writes outside it.
class Guarded {
public:
    // The block sits between two margins of pad entries: for n = 4 the store has 20 entries, the
    // data are entries 8 to 11 and index i maps to pad + i.
    explicit Guarded(int n) : n_(n), store_(n + 2 * pad, sentinel) {}
    double* data() { return store_.data() + pad; }
    double& operator[](int i) { return store_[pad + i]; }
    bool intact() const
    {
        // Exact comparison is right here, since the sentinels are copied and never computed. A
        // stray write further than pad entries away goes unnoticed.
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
    // Both ends are included when to is from times a power of two. from must be positive, as
    // doubling 0 would never pass to.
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
        // j is k * t modulo n, advanced by addition, so each angle comes from the one-turn tables:
        // for n = 8 and k = 3 it runs 0, 3, 6, 1, 4, 7, 2, 5.
        for (int t = 0, j = 0; t < n; ++t, j = (j + k) % n) {
            c += x[t] * cosine[j];
            s += x[t] * sine[j];
        }
        out[k] = c;
        // Bins 0 and n/2 have no sine sum, since every sine in it is zero. That leaves n/2 + 1
        // cosine sums and n/2 - 1 sine sums, exactly n values.
        if (k != 0 && k != n / 2)
            out[n - k] = s;
    }
    return out;
}

// Largest deviation over the largest expected magnitude.
double relativeerror(const double* got, const std::vector<long double>& want)
{
    // The error is measured against the largest bin, not bin by bin, because a bin near zero still
    // carries rounding from the large ones. At least one expected value must be nonzero, or the
    // division has no meaning.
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
    // The phase is reduced modulo n before the cosine, so the angle stays below one turn and the
    // input is accurate at the far end of the block too.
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
        // The allowance grows with the length because the expected peaks do: n/2, n or 2.5 * n.
        // For n = 1024 it is about 1e-9.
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
            // For n = 16 the bins are 1, 3 and 7. For n = 4, n/4 - 1 would be bin 0, where a sine
            // is all zeros and a cosine sums to n instead of n/2, so bin 1 is taken instead.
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
        // One check covers every transform of this length: the fills write only the n data
        // entries, so a damaged margin stays damaged until here.
        EXPECT_TRUE(block.intact());
    }
}

TEST(RealSpectrum, FourAndEightPoints)
{
    // 1, 2, 3, 4: sum 10; bin 1 cosine sum 1 - 3 = -2, sine sum 2 - 4 = -2; (-1)^t sum -2.
    double four[4] = {1, 2, 3, 4};
    // Four points need only sums, differences and a halving of small integers, so the results are
    // exact and are compared without a tolerance. The last entry is the sine sum of bin 1, kept at
    // n - 1.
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
    // Sine sums stand in reverse order: entry 7 belongs to bin 1 with cot(pi/8) = r + 1, entry 6
    // to bin 2 with cot(pi/4) = 1, and entry 5 to bin 3 with cot(3 pi/8) = r - 1.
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

// The algorithm written as its plain loop nest: bit reversal by the counter, first stage, and the
// passes with the twiddles taken step by step from the recurrence, every block per step.
void plainhartley(double* x, int n)
{
    // tc[k] and ts[k] are the cosine and sine of pi / 2^(k+1), and from k = 2 on th[k] is 0.5 /
    // tc[k]. The last pass for n = 131072 has s = 15 and uses the last entries, so a longer block
    // would read past the tables.
    static const double tc[16] = {0.0, 0.7071067811865476, 0.9238795325112867, 0.9807852804032304,
        0.9951847266721969, 0.9987954562051724, 0.9996988186962042, 0.9999247018391445, 0.9999811752826011,
        0.9999952938095762, 0.9999988234517019, 0.9999997058628822, 0.9999999264657179, 0.9999999816164293,
        0.9999999954041073, 0.9999999988510269};
    static const double ts[16] = {1.0, 0.7071067811865476, 0.3826834323650898, 0.19509032201612828,
        0.0980171403295606, 0.049067674327418015, 0.024541228522912288, 0.012271538285719925,
        0.006135884649154475, 0.003067956762965976, 0.0015339801862847657, 0.0007669903187427045,
        0.00038349518757139556, 0.00019174759731070332, 9.587379909597734e-05, 4.793689960306688e-05};
    static const double th[16] = {0, 0, 0.541196100146197, 0.5097955791041592, 0.5024192861881557,
        0.5006029982351963, 0.500150636020651, 0.5000376519155477, 0.5000094125358877, 0.500002353106286,
        0.5000005882748412, 0.5000001470686022, 0.5000000367671438, 0.5000000091917856, 0.5000000022979464,
        0.5000000005744866};
    const double r2 = 1.4142135623730951;
    // rev counts upwards with its bits mirrored, the carry running from the top bit down: for n =
    // 8 it goes 4, 2, 6, 1, 5, 3, 7. Swapping only when i > rev exchanges each pair once; without
    // that test the second visit would undo the first.
    int rev = 0;
    for (int i = 1; i < n; ++i) {
        int m = n / 2;
        while (((rev ^= m) & m) == 0)
            m /= 2;
        if (i > rev)
            std::swap(x[i], x[rev]);
    }
    int L = 0;
    while ((1 << L) < n)
        ++L;
    // The later passes each multiply the block size by four, so the first stage takes up the
    // parity: blocks of 4 for an even L, blocks of 8 for an odd one. Lengths 4 and 8 are finished
    // after it.
    if (L % 2 == 0) {
        for (double* a = x; a < x + n; a += 4) {
            const double f0 = a[0] + a[1], f1 = a[0] - a[1], f2 = a[2] + a[3], f3 = a[2] - a[3];
            a[2] = f0 - f2, a[0] = f0 + f2, a[3] = f1 - f3, a[1] = f1 + f3;
        }
    } else {
        for (double* a = x; a < x + n; a += 8) {
            const double c1 = a[0] - a[1], s1 = a[0] + a[1], c2 = a[2] - a[3], s2 = a[2] + a[3];
            const double c3 = a[4] - a[5], s3 = a[4] + a[5], c4 = a[6] - a[7], s4 = a[6] + a[7];
            const double f1 = s1 - s2, f0 = s1 + s2, g1 = c1 - c2, g0 = c1 + c2;
            const double f3 = s3 - s4, f2 = s3 + s4, g3 = r2 * c4, g2 = r2 * c3;
            a[4] = f0 - f2, a[0] = f0 + f2, a[6] = f1 - f3, a[2] = f1 + f3;
            a[5] = g0 - g2, a[1] = g0 + g2, a[7] = g1 - g3, a[3] = g1 + g3;
        }
    }
    if (n < 16)
        return;
    double wc[20], ws[20];
    for (int k = 0; k < 16; ++k)
        wc[k] = tc[k], ws[k] = ts[k];
    // s starts at 0 or 1 to match the first stage, so q is the size of the blocks already done: 4
    // or 8 in the first pass.
    for (int s = L % 2;;) {
        s += 2;
        const int q = 1 << s, q2 = 2 * q, q3 = 3 * q, q4 = 4 * q, h = q / 2;
        for (int b = 0; b < n; b += q4) {
            // Offsets 0 and h are their own mirror images within a quarter block, so they cannot
            // go through the paired loop below. Their factors are only 1 and the square root of 2.
            const int p = b + h;
            const double f1 = x[b] - x[b + q], f0 = x[b] + x[b + q];
            const double f3 = x[b + q2] - x[b + q3], f2 = x[b + q2] + x[b + q3];
            x[b + q2] = f0 - f2, x[b] = f0 + f2, x[b + q3] = f1 - f3, x[b + q] = f1 + f3;
            const double g1 = x[p] - x[p + q], g0 = x[p] + x[p + q], g3 = r2 * x[p + q3], g2 = r2 * x[p + q2];
            x[p + q2] = g0 - g2, x[p] = g0 + g2, x[p + q3] = g1 - g3, x[p + q] = g1 + g3;
        }
        // The recurrence overwrites these entries during a pass, so each pass starts from the
        // table again. Entries 0 and 1 are read but never overwritten, since e is at least 2.
        for (int k = 2; k <= s; ++k)
            wc[k] = tc[k], ws[k] = ts[k];
        int t = 0;
        for (int u = 1; u < h; ++u) {
            ++t;
            int z = 0;
            while (!((t >> z) & 1))
                ++z;
            // z is the number of trailing zero bits of t and picks the entry holding the angle u *
            // pi / (2 * q). It is read before the entry is moved on for its next use.
            const int e = s - z;
            const double s1 = ws[e], c1 = wc[e];
            int w = z + 2;
            while ((t >> w) & 1)
                ++w;
            const int d = s - w;
            // Sum formula: sin(a - d) + sin(a + d) = 2 sin(a) cos(d). With s = 4 and u = 1, entry
            // 4 goes from pi/32 to 3 pi/32, made from pi/16 in entry 3 and pi/8 in entry 2, and is
            // next read at u = 3.
            ws[e] = th[e] * (ws[e - 1] + ws[d]);
            wc[e] = th[e] * (wc[e - 1] + wc[d]);
            // Cosine and sine of the doubled angle, needed by the inner of the two butterflies
            // that one pass combines.
            const double c2 = c1 * c1 - s1 * s1, s2 = 2 * c1 * s1;
            for (int b = 0; b < n; b += q4) {
                // i climbs from the start of a quarter block while r descends from its end, and
                // the two meet at h, which was handled above. All eight inputs are in locals
                // before the first store, so the update can be done in place.
                const int i = b + u, r = b + q - u;
                double a = c2 * x[i + q] + s2 * x[r + q], bb = s2 * x[i + q] - c2 * x[r + q];
                const double f1 = x[i] - a, f0 = x[i] + a, g1 = x[r] - bb, g0 = x[r] + bb;
                a = c2 * x[i + q3] + s2 * x[r + q3], bb = s2 * x[i + q3] - c2 * x[r + q3];
                const double f3 = x[i + q2] - a, f2 = x[i + q2] + a, g3 = x[r + q2] - bb, g2 = x[r + q2] + bb;
                a = c1 * f2 + s1 * g3, bb = s1 * f2 - c1 * g3;
                x[i + q2] = f0 - a, x[i] = f0 + a, x[r + q3] = g1 - bb, x[r + q] = g1 + bb;
                a = s1 * g2 + c1 * f3, bb = c1 * g2 - s1 * f3;
                x[r + q2] = g0 - a, x[r] = g0 + a, x[i + q3] = f1 - bb, x[i + q] = f1 + bb;
            }
        }
        // q4 doubles twice per pass and reaches n exactly, because s and L have the same parity.
        if (q4 >= n)
            break;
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
        // Comparing bytes also tells -0.0 from 0.0 and shows a difference in the last bit.
        // Regrouping a sum or product in either version can therefore fail this test even if the
        // result is as accurate.
        EXPECT_EQ(std::memcmp(fast.data(), plain.data(), n * sizeof(double)), 0) << "n = " << n;
    }
}

// realspectrum folds inside the last pass of the transform: the result must be bit for bit the plain
// loop nest followed by the plain fold loop.
TEST(RealSpectrum, FoldsExactlyLikeThePlainTransformAndFoldLoop)
{
    std::mt19937_64 rng(12);
    std::uniform_real_distribution<double> value(-32768, 32767);
    for (int n : powersoftwo(4, 131072)) {
        std::vector<double> fast(n), plain(n);
        for (int t = 0; t < n; ++t)
            fast[t] = plain[t] = value(rng);
        realspectrum(n, fast.data());
        plainhartley(plain.data(), n);
        // Entry k holds cosine sum plus sine sum and entry n - k their difference; half the sum
        // and half the difference separate them. For 1, 2, 3, 4 the entries -4 and 0 become -2 and
        // -2. Bins 0 and n/2 have no sine part and stay as they are.
        for (int k = 1; k < n / 2; ++k) {
            const double a = plain[k], b = plain[n - k];
            plain[n - k] = (a - b) * 0.5;
            plain[k] = (a + b) * 0.5;
        }
        EXPECT_EQ(std::memcmp(fast.data(), plain.data(), n * sizeof(double)), 0) << "n = " << n;
    }
}

}  // namespace
