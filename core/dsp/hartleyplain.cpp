/*
 * Computes the Hartley transform in place: the entries are put in bit-reversed order, a first
 * stage transforms groups of 4 or 8, and each further pass merges four neighbouring blocks of q
 * entries into one until a single block spans the array. The real spectrum is a fold of mirrored
 * pairs on top. The order of the floating-point operations is part of the result, so regrouping a
 * sum can change its last bits.
 */
#include "core/dsp/hartleyplain.h"

#include <utility>

#include "core/dsp/hartleytables.h"

// The definition rounds each product and sum on its own, as the fast code does.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

void plainhartley(double* x, int n)
{
    const double* tc = trigcos;
    const double* ts = trigsin;
    const double* th = trighalfsec;
    const double r2 = sqrt2;
    int rev = 0;
    // rev counts in step with i but carries from the top bit down: for n = 8 it runs 4, 2, 6, 1,
    // 5, 3, 7. Swapping only when i > rev exchanges each pair once; a second swap would undo it.
    for (int i = 1; i < n; ++i) {
        int m = n / 2;
        while (((rev ^= m) & m) == 0)
            m /= 2;
        if (i > rev)
            std::swap(x[i], x[rev]);
    }
    // L is log2(n). Later passes multiply the block length by 4, so an odd L needs 8-point groups
    // first: n = 32 goes 8, 32, while n = 16 goes 4, 16.
    int L = 0;
    while ((1 << L) < n)
        ++L;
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
    // Lengths 4 and 8 are finished; a pass would reach past their end.
    if (n < 16)
        return;
    double wc[20], ws[20];
    for (int k = 0; k < 16; ++k)
        wc[k] = tc[k], ws[k] = ts[k];
    for (int s = L % 2;;) {
        s += 2;
        const int q = 1 << s, q2 = 2 * q, q3 = 3 * q, q4 = 4 * q, h = q / 2;
        // Offsets 0 and h of each block need no twiddles beyond 1 and sqrt2, so they are handled
        // apart from the loop over u.
        for (int b = 0; b < n; b += q4) {
            const int p = b + h;
            const double f1 = x[b] - x[b + q], f0 = x[b] + x[b + q];
            const double f3 = x[b + q2] - x[b + q3], f2 = x[b + q2] + x[b + q3];
            x[b + q2] = f0 - f2, x[b] = f0 + f2, x[b + q3] = f1 - f3, x[b + q] = f1 + f3;
            const double g1 = x[p] - x[p + q], g0 = x[p] + x[p + q], g3 = r2 * x[p + q3], g2 = r2 * x[p + q2];
            x[p + q2] = g0 - g2, x[p] = g0 + g2, x[p + q3] = g1 - g3, x[p + q] = g1 + g3;
        }
        // The previous pass overwrote these entries. Entries 0 and 1 keep their table values,
        // since e below is at least 2.
        for (int k = 2; k <= s; ++k)
            wc[k] = tc[k], ws[k] = ts[k];
        int t = 0;
        for (int u = 1; u < h; ++u) {
            ++t;
            int z = 0;
            // The trailing zeros of t select the entry to use and then advance. For s = 3 and t =
            // 1, z = 0 and w = 2, so entry 3 is read first and then rebuilt from entries 2 and 1
            // for its next use at t = 3.
            while (!((t >> z) & 1))
                ++z;
            const int e = s - z;
            const double s1 = ws[e], c1 = wc[e];
            int w = z + 2;
            while ((t >> w) & 1)
                ++w;
            const int d = s - w;
            ws[e] = th[e] * (ws[e - 1] + ws[d]);
            wc[e] = th[e] * (wc[e - 1] + wc[d]);
            const double c2 = c1 * c1 - s1 * s1, s2 = 2 * c1 * s1;
            for (int b = 0; b < n; b += q4) {
                const int i = b + u, r = b + q - u;
                double a = c2 * x[i + q] + s2 * x[r + q], bb = s2 * x[i + q] - c2 * x[r + q];
                const double f1 = x[i] - a, f0 = x[i] + a, g1 = x[r] - bb, g0 = x[r] + bb;
                a = c2 * x[i + q3] + s2 * x[r + q3], bb = s2 * x[i + q3] - c2 * x[r + q3];
                const double f3 = x[i + q2] - a, f2 = x[i + q2] + a, g3 = x[r + q2] - bb, g2 = x[r + q2] + bb;
                a = c1 * f2 + s1 * g3, bb = s1 * f2 - c1 * g3;
                // All eight inputs of this butterfly have been read by now, so the stores can
                // overwrite them.
                x[i + q2] = f0 - a, x[i] = f0 + a, x[r + q3] = g1 - bb, x[r + q] = g1 + bb;
                a = s1 * g2 + c1 * f3, bb = c1 * g2 - s1 * f3;
                x[r + q2] = g0 - a, x[r] = g0 + a, x[i + q3] = f1 - bb, x[i + q] = f1 + bb;
            }
        }
        if (q4 >= n)
            break;
    }
}

void plainrealspectrum(int n, double* x)
{
    plainhartley(x, n);
    // Entries 0 and n/2 have no partner and stay as they are. A pair 6 and 2 becomes cosine sum 4
    // at k and sine sum 2 at n - k.
    for (int k = 1; k < n / 2; ++k) {
        const double a = x[k], b = x[n - k];
        x[n - k] = (a - b) * 0.5;
        x[k] = (a + b) * 0.5;
    }
}
