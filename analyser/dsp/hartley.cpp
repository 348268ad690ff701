#include "dsp/hartley.h"

#include <cstddef>

// Radix-4 fast Hartley transform: bit reversal, a 4- or 8-point first stage, then radix-4 passes
// whose twiddles come from a half-secant recurrence over three constant tables.
//
// Every floating-point operation is the one of the plain algorithm, on the same operands and in the
// same order, so the results are bit for bit those of the textbook loop nest; the code only
// arranges the work for speed:
//  - the butterflies of one pass touch disjoint entries, so a pass runs block by block with the
//    twiddles of a run of steps computed ahead, and neighbouring steps share one vector operation
//    (the mirrored entries are loaded and stored in reverse lane order); a block's last steps share
//    one with the 45-degree step h, computed by its own formula in the spare lane;
//  - the twiddles are the recurrence's values, but only the steps that are multiples of four go
//    through it one after the other; the others follow from their two neighbours (see twiddles);
//  - for n >= 256 the bit reversal exchanges tiles of 2^K x 2^K entries, after which whole blocks of
//    2^K entries are final: the first stage and the first radix-4 pass run on them while they are
//    still in the cache;
//  - n = 256 and 1024 are a single tile and n = 512 two, handled together, which completes blocks
//    long enough for one more pass to run inside the tiles;
//  - the last pass folds its results into the real spectrum as it stores them;
//  - the vector code is compiled three times, for processors with 512-bit vectors (32 registers,
//    eight steps per butterfly), for AVX2 and for the baseline, and picked at load time.
//    No multiply-add is ever fused into one rounding (contraction is switched off below, whatever
//    the target), so every build rounds exactly alike.

#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

// Vectors of doubles pass between always-inlined helpers only; no call crosses an ABI boundary.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// cos(pi/2^(i+1)) for i = 0..15 (entry 0 is exactly 0); slots 16..19 are 0.
constexpr double trigcos[20] = {
    0.0, 0.7071067811865476, 0.9238795325112867, 0.9807852804032304, 0.9951847266721969,
    0.9987954562051724, 0.9996988186962042, 0.9999247018391445, 0.9999811752826011,
    0.9999952938095762, 0.9999988234517019, 0.9999997058628822, 0.9999999264657179,
    0.9999999816164293, 0.9999999954041073, 0.9999999988510269, 0, 0, 0, 0};

// sin(pi/2^(i+1)) for i = 0..15; slots 16..19 are 0.
constexpr double trigsin[20] = {
    1.0, 0.7071067811865476, 0.3826834323650898, 0.19509032201612828, 0.0980171403295606,
    0.049067674327418015, 0.024541228522912288, 0.012271538285719925, 0.006135884649154475,
    0.003067956762965976, 0.0015339801862847657, 0.0007669903187427045, 0.00038349518757139556,
    0.00019174759731070332, 9.587379909597734e-05, 4.793689960306688e-05, 0, 0, 0, 0};

// 1/(2*cos(pi/2^(i+1))) for i = 2..15: the half-secant that turns the sum of the sines (cosines)
// of two angles into the sine (cosine) of the angle halfway between them. Slots 0, 1, 16..19 unused.
constexpr double trighalfsec[20] = {
    0, 0, 0.541196100146197, 0.5097955791041592, 0.5024192861881557, 0.5006029982351963,
    0.500150636020651, 0.5000376519155477, 0.5000094125358877, 0.500002353106286,
    0.5000005882748412, 0.5000001470686022, 0.5000000367671438, 0.5000000091917856,
    0.5000000022979464, 0.5000000005744866, 0, 0, 0, 0};

constexpr double sqrt2 = 1.4142135623730951;

// Steps of a pass whose twiddles are computed ahead, on the stack (a multiple of 4).
constexpr int twiddlerun = 64;

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define HARTLEY_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#define HARTLEY_WIDE 1
#else
#define HARTLEY_CLONES
#define HARTLEY_WIDE 0
#endif
#define HARTLEY_INLINE inline __attribute__((always_inline))

// Lanes of W doubles: W = 1 is a plain double.
typedef double v2d __attribute__((vector_size(16)));
typedef double v4d __attribute__((vector_size(32)));
typedef double v8d __attribute__((vector_size(64)));
template <int W> struct lanes;
template <> struct lanes<1> { using type = double; };
template <> struct lanes<2> { using type = v2d; };
template <> struct lanes<4> { using type = v4d; };
template <> struct lanes<8> { using type = v8d; };

// Whether the processor has 512-bit vectors: then steps go eight at a time (the clone for it holds
// eight doubles in one register; elsewhere the same code would only be split in halves).
const bool widelanes = HARTLEY_WIDE && __builtin_cpu_supports("avx512f");

// p[0], p[1], ... in lanes 0, 1, ...
template <int W>
HARTLEY_INLINE typename lanes<W>::type load(const double* p)
{
    typename lanes<W>::type v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}
template <int W>
HARTLEY_INLINE void store(double* p, const typename lanes<W>::type& v)
{
    __builtin_memcpy(p, &v, sizeof v);
}

// p[0], p[-1], ... in lanes 0, 1, ...: the mirrored entries of W neighbouring steps.
template <int W>
HARTLEY_INLINE typename lanes<W>::type loadrev(const double* p)
{
    if constexpr (W == 1) {
        return *p;
    } else if constexpr (W == 2) {
        const v2d v = load<2>(p - 1);
        return __builtin_shufflevector(v, v, 1, 0);
    } else if constexpr (W == 4) {
        const v4d v = load<4>(p - 3);
        return __builtin_shufflevector(v, v, 3, 2, 1, 0);
    } else {
        const v8d v = load<8>(p - 7);
        return __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0);
    }
}
template <int W>
HARTLEY_INLINE void storerev(double* p, const typename lanes<W>::type& v)
{
    if constexpr (W == 1)
        *p = v;
    else if constexpr (W == 2)
        store<2>(p - 1, __builtin_shufflevector(v, v, 1, 0));
    else if constexpr (W == 4)
        store<4>(p - 3, __builtin_shufflevector(v, v, 3, 2, 1, 0));
    else
        store<8>(p - 7, __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0));
}

// The working tables of a pass: workcos[e] and worksin[e] side by side in work[e], so that both
// follow the recurrence in one vector operation (each lane rounds exactly as alone).
// Entries 0..s are loaded from the constants; 0 and 1 are never written.
HARTLEY_INLINE void loadwork(int s, v2d* work)
{
    for (int k = 0; k <= s; ++k)
        work[k] = v2d{trigcos[k], trigsin[k]};
}

// One step of the recurrence, t counting it: e is the table level of this step's angle; after the
// angle is taken, the level moves on to its next angle, halfway between the current angles of
// levels e-1 and d.
HARTLEY_INLINE v2d recur(int s, v2d* __restrict work, unsigned t)
{
    const int z = __builtin_ctz(t);
    const int e = s - z;
    const v2d taken = work[e];
    const int w = z + 2 + __builtin_ctz(~(t >> (z + 2)));
    const int d = s - w;
    work[e] = trighalfsec[e] * (work[e - 1] + work[d]);
    return taken;
}

// The four angles of a group of steps 4k+1 .. 4k+4 (see twiddles) as (cos, sin) pairs: cosines at
// even and sines at odd positions. lo, hi: the angles of steps 4k and 4k+4; first: k is 0, whose
// steps 1 and 2 are the first angles of levels s and s-1, given as top and next.
HARTLEY_INLINE v8d groupangles(v2d lo, v2d hi, bool first, v2d top, v2d next, double hs0, double hs1)
{
    v2d one, two;
    if (first) {
        one = top;
        two = next;
    } else {
        two = hs1 * (lo + hi);
        one = hs0 * (lo + two);
    }
    const v2d three = hs0 * (two + hi);
    const v4d a = __builtin_shufflevector(one, two, 0, 1, 2, 3);
    const v4d b = __builtin_shufflevector(three, hi, 0, 1, 2, 3);
    return __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7);
}

// The twiddles of steps t+1 .. t+m (m <= twiddlerun) of a pass with quarter length 2^s, into
// c1v.. (arrays of twiddlerun entries): (c1, s1) = (cos, sin) of the step's angle and (c2, s2) =
// those of the double angle. t counts the steps taken and is a multiple of 4 on entry (runs are
// multiples of 4 long); `last` holds the angle of step t (unused while t is 0).
//
// The recurrence gives the angle of step u = odd * 2^z (level s - z) as the first angle of its level
// when odd is 1, and otherwise as the level's half-secant times the sum of the angles of steps
// u - 2^z and u + 2^z: those are the current angles of levels e-1 and d when step u is taken.
// Levels s-2 and below (steps that are multiples of 4) follow the recurrence step by step, and
// never read levels s-1 and s; the steps between them then follow from their two neighbours with
// the same operations, free of any chain from one group of four to the next:
//   u = 4k+2: hs[s-1] * (angle(4k) + angle(4k+4));  u = 4k+1: hs[s] * (angle(4k) + angle(4k+2));
//   u = 4k+3: hs[s] * (angle(4k+2) + angle(4k+4)).
// The pass's last group has three steps; its end, step h, is the constant angle of level 1.
// The results go out eight steps at a time, assembled in registers and written with whole-vector
// stores, which the butterflies' vector loads can take straight from the store buffer; entries
// past step m (up to a multiple of 8) are written but hold no step of this run.
HARTLEY_INLINE void twiddles(int s, v2d* __restrict work, unsigned& t, v2d& last, int m, double* __restrict c1v,
                             double* __restrict s1v, double* __restrict c2v, double* __restrict s2v)
{
    constexpr int maxgroups = twiddlerun / 4;
    v2d ends[maxgroups + 2];  // ends[g]: angle of step t + 4g
    const int groups = (m + 3) / 4;
    ends[0] = last;
    for (int g = 0; g < groups; ++g)
        ends[g + 1] = 4 * g + 4 <= m ? recur(s, work, t + 4 * g + 4) : work[1];
    ends[groups + 1] = ends[groups];  // for the unused half of an odd last pair of groups
    const double hs0 = trighalfsec[s], hs1 = trighalfsec[s - 1];
    const v2d top = work[s], next = work[s - 1];  // the first angles of levels s and s-1
    if (widelanes) {
        for (int g = 0; g < groups; g += 2) {
            const v8d p = groupangles(ends[g], ends[g + 1], t + 4 * g == 0, top, next, hs0, hs1);
            const v8d q = groupangles(ends[g + 1], ends[g + 2], false, top, next, hs0, hs1);
            const v8d c = __builtin_shufflevector(p, q, 0, 2, 4, 6, 8, 10, 12, 14);
            const v8d sn = __builtin_shufflevector(p, q, 1, 3, 5, 7, 9, 11, 13, 15);
            store<8>(c1v + 4 * g, c);
            store<8>(s1v + 4 * g, sn);
            store<8>(c2v + 4 * g, c * c - sn * sn);
            store<8>(s2v + 4 * g, 2 * c * sn);
        }
    } else {
        for (int g = 0; g < groups; ++g) {
            const v8d p = groupangles(ends[g], ends[g + 1], t + 4 * g == 0, top, next, hs0, hs1);
            const v4d c = __builtin_shufflevector(p, p, 0, 2, 4, 6);
            const v4d sn = __builtin_shufflevector(p, p, 1, 3, 5, 7);
            store<4>(c1v + 4 * g, c);
            store<4>(s1v + 4 * g, sn);
            store<4>(c2v + 4 * g, c * c - sn * sn);
            store<4>(s2v + 4 * g, 2 * c * sn);
        }
    }
    last = ends[groups];
    t += 4 * static_cast<unsigned>(groups);
}

// The twiddles of all steps 1 .. 2^(s-1) - 1 of a pass with at most 7 of them, into tw: c1 at 0,
// s1 at 8, c2 at 16, s2 at 24.
HARTLEY_INLINE void smalltwiddles(int s, double* tw)
{
    v2d work[20];
    loadwork(s, work);
    unsigned t = 0;
    v2d last = {0, 0};
    twiddles(s, work, t, last, (1 << (s - 1)) - 1, tw, tw + 8, tw + 16, tw + 24);
}

// The fold of the real spectrum on one pair: lo = data[k], hi = data[n-k] become the cosine sum
// (lo + hi) * 0.5 and the sine sum (lo - hi) * 0.5.
template <class T>
HARTLEY_INLINE void foldpair(T& lo, T& hi)
{
    const T a = lo, b = hi;
    hi = (a - b) * 0.5;
    lo = (a + b) * 0.5;
}

// v with its last lane taken from keep.
template <int W>
HARTLEY_INLINE typename lanes<W>::type keeplast(const typename lanes<W>::type& v, const typename lanes<W>::type& keep)
{
    if constexpr (W == 2)
        return __builtin_shufflevector(v, keep, 0, 3);
    else if constexpr (W == 4)
        return __builtin_shufflevector(v, keep, 0, 1, 2, 7);
    else
        return __builtin_shufflevector(v, keep, 0, 1, 2, 3, 4, 5, 6, 15);
}

// Butterfly of W neighbouring steps u0..u0+W-1 of one block: xi = &x[b + u0], xr = &x[b + q - u0].
// With Tail, the last lane stands for the step u = h, whose entries i and r are one and the same
// (p = b + h and p + q, p + 2q, p + 3q): the 45-degree step, which has its own formula. Its lane of
// the general results is dropped and replaced by that formula on the same loaded entries (so the
// last steps of a block make one vector operation with it, and no scalar code afterwards reloads
// entries that the vector stores have just written).
// With Fold (last pass, whose one block is the whole array, n = 4q), the results are folded into
// the real spectrum at once: entry k and entry n-k of the fold are the pairs (i, r+q3),
// (i+q, r+q2), (r+q, i+q2) and (r, i+q3), low index first.
template <int W, bool Tail = false, bool Fold = false>
HARTLEY_INLINE void butterfly(double* xi, double* xr, int q, const double* c1p, const double* s1p,
                              const double* c2p, const double* s2p)
{
    using T = typename lanes<W>::type;
    const T c1 = load<W>(c1p), s1 = load<W>(s1p), c2 = load<W>(c2p), s2 = load<W>(s2p);
    const int q2 = 2 * q, q3 = 3 * q;
    const T xi0 = load<W>(xi), xi1 = load<W>(xi + q), xi2 = load<W>(xi + q2), xi3 = load<W>(xi + q3);
    const T xr0 = loadrev<W>(xr), xr1 = loadrev<W>(xr + q), xr2 = loadrev<W>(xr + q2),
            xr3 = loadrev<W>(xr + q3);
    T a = c2 * xi1 + s2 * xr1;
    T bb = s2 * xi1 - c2 * xr1;
    const T f1 = xi0 - a, f0 = xi0 + a;
    const T g1 = xr0 - bb, g0 = xr0 + bb;
    a = c2 * xi3 + s2 * xr3;
    bb = s2 * xi3 - c2 * xr3;
    const T f3 = xi2 - a, f2 = xi2 + a;
    const T g3 = xr2 - bb, g2 = xr2 + bb;
    // o: the new x[i], x[i+q], x[i+q2], x[i+q3], x[r], x[r+q], x[r+q2], x[r+q3].
    T o[8];
    a = c1 * f2 + s1 * g3;
    bb = s1 * f2 - c1 * g3;
    o[2] = f0 - a;
    o[0] = f0 + a;
    o[7] = g1 - bb;
    o[5] = g1 + bb;
    a = s1 * g2 + c1 * f3;
    bb = c1 * g2 - s1 * f3;
    o[6] = g0 - a;
    o[4] = g0 + a;
    o[3] = f1 - bb;
    o[1] = f1 + bb;
    if constexpr (Fold) {
        foldpair(o[0], o[7]);
        foldpair(o[1], o[6]);
        foldpair(o[5], o[2]);
        foldpair(o[4], o[3]);
    }
    if constexpr (Tail) {
        // Step h on lanes of x[p], x[p+q], x[p+2q], x[p+3q]: e0 .. e3, and with Fold its pairs
        // (p, p+3q) and (p+q, p+2q).
        const T h1 = xi0 - xi1, h0 = xi0 + xi1;
        const T h3 = sqrt2 * xi3, h2 = sqrt2 * xi2;
        T e2 = h0 - h2, e0 = h0 + h2, e3 = h1 - h3, e1 = h1 + h3;
        if constexpr (Fold) {
            foldpair(e0, e3);
            foldpair(e1, e2);
        }
        o[0] = keeplast<W>(o[0], e0);
        o[1] = keeplast<W>(o[1], e1);
        o[2] = keeplast<W>(o[2], e2);
        o[3] = keeplast<W>(o[3], e3);
        o[4] = keeplast<W>(o[4], e0);
        o[5] = keeplast<W>(o[5], e1);
        o[6] = keeplast<W>(o[6], e2);
        o[7] = keeplast<W>(o[7], e3);
    }
    store<W>(xi, o[0]);
    store<W>(xi + q, o[1]);
    store<W>(xi + q2, o[2]);
    store<W>(xi + q3, o[3]);
    storerev<W>(xr, o[4]);
    storerev<W>(xr + q, o[5]);
    storerev<W>(xr + q2, o[6]);
    storerev<W>(xr + q3, o[7]);
}

// Step 0 of the block at a: its twiddle is (1, 0). T is a double or a vector of the same entries
// of several blocks.
template <class T>
HARTLEY_INLINE void edge0(T* __restrict a, int q)
{
    const int q2 = 2 * q, q3 = 3 * q;
    const T f1 = a[0] - a[q], f0 = a[0] + a[q];
    const T f3 = a[q2] - a[q3], f2 = a[q2] + a[q3];
    a[q2] = f0 - f2;
    a[0] = f0 + f2;
    a[q3] = f1 - f3;
    a[q] = f1 + f3;
}

// Step h of the block at a: its twiddle is the 45-degree pair; T as for edge0.
template <class T>
HARTLEY_INLINE void edgeh(T* __restrict a, int q)
{
    const int q2 = 2 * q, q3 = 3 * q;
    T* __restrict p = a + q / 2;
    const T g1 = p[0] - p[q], g0 = p[0] + p[q];
    const T g3 = sqrt2 * p[q3], g2 = sqrt2 * p[q2];
    p[q2] = g0 - g2;
    p[0] = g0 + g2;
    p[q3] = g1 - g3;
    p[q] = g1 + g3;
}

// Steps 0 and h of the block at a; T as for edge0.
template <class T>
HARTLEY_INLINE void edges(T* __restrict a, int q)
{
    edge0(a, q);
    edgeh(a, q);
}

// Step u of the block at a (quarter length q) with its twiddles; T as for edges.
template <class T>
HARTLEY_INLINE void step(T* __restrict a, int q, int u, double c1, double s1, double c2, double s2)
{
    const int q2 = 2 * q, q3 = 3 * q;
    T* __restrict xi = a + u;
    T* __restrict xr = a + q - u;
    T aa = c2 * xi[q] + s2 * xr[q];
    T bb = s2 * xi[q] - c2 * xr[q];
    const T f1 = xi[0] - aa, f0 = xi[0] + aa;
    const T g1 = xr[0] - bb, g0 = xr[0] + bb;
    aa = c2 * xi[q3] + s2 * xr[q3];
    bb = s2 * xi[q3] - c2 * xr[q3];
    const T f3 = xi[q2] - aa, f2 = xi[q2] + aa;
    const T g3 = xr[q2] - bb, g2 = xr[q2] + bb;
    aa = c1 * f2 + s1 * g3;
    bb = s1 * f2 - c1 * g3;
    xi[q2] = f0 - aa;
    xi[0] = f0 + aa;
    xr[q3] = g1 - bb;
    xr[q] = g1 + bb;
    aa = s1 * g2 + c1 * f3;
    bb = c1 * g2 - s1 * f3;
    xr[q2] = g0 - aa;
    xr[0] = g0 + aa;
    xi[q3] = f1 - bb;
    xi[q] = f1 + bb;
}

// Steps u0 .. u0+m-1 of the block at x (quarter length q), twiddles of those steps in c1v...
// When they end the block's steps (last), the final few are taken together with step h, which
// fills the last lane of one butterfly (its twiddle slot exists): a pass always ends so, since
// h - 1 steps leave W - 1 after the whole groups of W. With Fold, step 0's pair (q, 3q) is left to
// the caller, step h's pairs are folded here.
template <bool Fold>
HARTLEY_INLINE void blocksteps(double* __restrict x, int q, int u0, int m, bool last, bool wide,
                               const double* c1v, const double* s1v, const double* c2v, const double* s2v)
{
    double* xi = x + u0;
    double* xr = x + q - u0;
    int j = 0;
    if (wide) {
        for (; j + 8 <= m; j += 8)
            butterfly<8, false, Fold>(xi + j, xr - j, q, c1v + j, s1v + j, c2v + j, s2v + j);
        if (last && m - j == 7) {
            butterfly<8, true, Fold>(xi + j, xr - j, q, c1v + j, s1v + j, c2v + j, s2v + j);
            return;
        }
    }
    for (; j + 4 <= m; j += 4)
        butterfly<4, false, Fold>(xi + j, xr - j, q, c1v + j, s1v + j, c2v + j, s2v + j);
    if (last && m - j == 3) {
        butterfly<4, true, Fold>(xi + j, xr - j, q, c1v + j, s1v + j, c2v + j, s2v + j);
        return;
    }
    if (j + 2 <= m) {
        butterfly<2, false, Fold>(xi + j, xr - j, q, c1v + j, s1v + j, c2v + j, s2v + j);
        j += 2;
    }
    if (last && m - j == 1) {
        butterfly<2, true, Fold>(xi + j, xr - j, q, c1v + j, s1v + j, c2v + j, s2v + j);
        return;
    }
    if (j < m)
        butterfly<1, false, Fold>(xi + j, xr - j, q, c1v + j, s1v + j, c2v + j, s2v + j);
    if (last) {  // not reached: a pass's steps always end in a tail as above
        edgeh(x, q);
        if constexpr (Fold) {
            const int h = q / 2;
            foldpair(x[h], x[h + 3 * q]);
            foldpair(x[h + q], x[h + 2 * q]);
        }
    }
}

// Step 0 of a block, and with Fold (the last pass) the fold of its pair (q, 3q); entries 0 and
// 2q = n/2 keep their values.
template <bool Fold>
HARTLEY_INLINE void edge0of(double* __restrict a, int q)
{
    edge0(a, q);
    if constexpr (Fold)
        foldpair(a[q], a[3 * q]);
}

// One radix-4 pass with quarter length q = 2^s over the blocks of 4q entries of x[0..n-1]; with
// Fold it is the last pass (4q = n) and leaves the real spectrum.
template <bool Fold>
HARTLEY_CLONES void radix4pass(double* __restrict x, int n, int s)
{
    const int q = 1 << s, q4 = 4 * q, h = q / 2;
    const bool wide = widelanes;
    v2d work[20];
    loadwork(s, work);
    alignas(64) double c1v[twiddlerun], s1v[twiddlerun], c2v[twiddlerun], s2v[twiddlerun];
    unsigned t = 0;
    v2d last = {0, 0};
    if (h <= twiddlerun) {
        // All steps at once: each block is done in one go.
        twiddles(s, work, t, last, h - 1, c1v, s1v, c2v, s2v);
        for (int b = 0; b < n; b += q4) {
            edge0of<Fold>(x + b, q);
            blocksteps<Fold>(x + b, q, 1, h - 1, true, wide, c1v, s1v, c2v, s2v);
        }
        return;
    }
    for (int b = 0; b < n; b += q4)
        edge0of<Fold>(x + b, q);
    for (int u0 = 1; u0 < h; u0 += twiddlerun) {
        const int m = h - u0 < twiddlerun ? h - u0 : twiddlerun;
        twiddles(s, work, t, last, m, c1v, s1v, c2v, s2v);
        for (int b = 0; b < n; b += q4)
            blocksteps<Fold>(x + b, q, u0, m, u0 + m == h, wide, c1v, s1v, c2v, s2v);
    }
}

// The 4-point first stage on one group; T as for edges.
template <class T>
HARTLEY_INLINE void stage4(T* __restrict a)
{
    const T f0 = a[0] + a[1], f1 = a[0] - a[1];
    const T f2 = a[2] + a[3], f3 = a[2] - a[3];
    a[2] = f0 - f2;
    a[0] = f0 + f2;
    a[3] = f1 - f3;
    a[1] = f1 + f3;
}

// The 8-point first stage on one group; T as for edges.
template <class T>
HARTLEY_INLINE void stage8(T* __restrict a)
{
    const T c1 = a[0] - a[1], s1 = a[0] + a[1];
    const T c2 = a[2] - a[3], s2 = a[2] + a[3];
    const T c3 = a[4] - a[5], s3 = a[4] + a[5];
    const T c4 = a[6] - a[7], s4 = a[6] + a[7];
    const T f1 = s1 - s2, f0 = s1 + s2;
    const T g1 = c1 - c2, g0 = c1 + c2;
    const T f3 = s3 - s4, f2 = s3 + s4;
    const T g3 = sqrt2 * c4, g2 = sqrt2 * c3;
    a[4] = f0 - f2;
    a[0] = f0 + f2;
    a[6] = f1 - f3;
    a[2] = f1 + f3;
    a[5] = g0 - g2;
    a[1] = g0 + g2;
    a[7] = g1 - g3;
    a[3] = g1 + g3;
}

// The bit-reversal permutation, one exchange at a time, with the counter that steps rev to the
// bit-reversed successor of i (used for short blocks).
void bitreverse(double* __restrict x, int n)
{
    const unsigned half = static_cast<unsigned>(n) >> 1;
    unsigned rev = 0;
    for (unsigned i = 1; i < static_cast<unsigned>(n); ++i) {
        unsigned m = half;
        while (((rev ^= m) & m) == 0)
            m >>= 1;
        if (i > rev) {
            const double v = x[i];
            x[i] = x[rev];
            x[rev] = v;
        }
    }
}

// The first stage and the first radix-4 pass of blocks of 2^K entries that the bit reversal has
// completed, four blocks at a time: lane k of v[b] is entry b of the k-th block. Odd: whether L is
// odd (8-point first stage). The first pass is done when a block holds whole blocks of it (16
// entries when L is even, 32 when odd); tw holds that pass's twiddles (see smalltwiddles).
template <int K, bool Odd>
HARTLEY_INLINE void firstwork(v4d* __restrict v, const double* tw)
{
    constexpr int B = 1 << K;
    if constexpr (!Odd) {
#pragma GCC unroll 32
        for (int g = 0; g < B; g += 4)
            stage4(v + g);
        if constexpr (B >= 16) {
#pragma GCC unroll 32
            for (int b = 0; b < B; b += 16) {
                edges(v + b, 4);
                step(v + b, 4, 1, tw[0], tw[8], tw[16], tw[24]);
            }
        }
    } else {
#pragma GCC unroll 32
        for (int g = 0; g < B; g += 8)
            stage8(v + g);
        if constexpr (B >= 32) {
#pragma GCC unroll 32
            for (int b = 0; b < B; b += 32) {
                edges(v + b, 8);
#pragma GCC unroll 32
                for (int u = 1; u < 4; ++u)
                    step(v + b, 8, u, tw[u - 1], tw[u + 7], tw[u + 15], tw[u + 23]);
            }
        }
    }
}

// The 4 x 4 transpose: lane k of r[j] = lane j of v[k].
HARTLEY_INLINE void transpose4(const v4d* v, v4d* r)
{
    const v4d t0 = __builtin_shufflevector(v[0], v[1], 0, 4, 2, 6);
    const v4d t1 = __builtin_shufflevector(v[0], v[1], 1, 5, 3, 7);
    const v4d t2 = __builtin_shufflevector(v[2], v[3], 0, 4, 2, 6);
    const v4d t3 = __builtin_shufflevector(v[2], v[3], 1, 5, 3, 7);
    r[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    r[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    r[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    r[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

constexpr unsigned char rev4[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
constexpr unsigned char rev5[32] = {0, 16, 8, 24, 4, 20, 12, 28, 2, 18, 10, 26, 6, 22, 14, 30,
                                    1, 17, 9, 25, 5, 21, 13, 29, 3, 19, 11, 27, 7, 23, 15, 31};

// Fills the rows of one tile from the buffered partner tile `from` and completes them: row a,
// entry b receives from[rev b][rev a]. Rows are taken four at a time, those whose reversed
// numbers are consecutive, so that each entry position of the four rows is one vector load.
template <int K, bool Odd>
HARTLEY_INLINE void filltile(double* __restrict tile, int hi, const double* __restrict from, const double* tw)
{
    constexpr int B = 1 << K;
    constexpr const unsigned char* revk = K == 4 ? rev4 : rev5;
    v4d v[B];
    for (int c = 0; c < B; c += 4) {  // rows rev c .. rev (c+3)
#pragma GCC unroll 32
        for (int b = 0; b < B; ++b)
            v[b] = load<4>(from + revk[b] * B + c);
        firstwork<K, Odd>(v, tw);
        double* rows[4];
#pragma GCC unroll 32
        for (int k = 0; k < 4; ++k)
            rows[k] = tile + (static_cast<std::size_t>(revk[c + k]) << hi);
#pragma GCC unroll 32
        for (int b = 0; b < B; b += 4) {
            v4d r[4];
            transpose4(v + b, r);
    #pragma GCC unroll 32
            for (int k = 0; k < 4; ++k)
                store<4>(rows[k] + b, r[k]);
        }
    }
}

// Bit reversal of x[0..2^L-1] by tiles, with the first stage (and the first pass, when its blocks
// fit) done on each block of 2^K entries as soon as it is final. An index is split as
// (high K bits a, middle L-2K bits m, low K bits b); its reversal is (rev b, rev m, rev a), so the
// tile of middle m (its rows (a, m, *) lie 2^(L-K) apart) exchanges with the tile of middle rev m.
// Both tiles are copied row by row into a buffer first, so that the strided rows are streamed
// once instead of being walked column-wise (which thrashes the cache sets for large n); then the
// rows of the new tiles are gathered from the buffers, completed and stored.
template <int K, bool Odd>
HARTLEY_CLONES void reverseandstart(double* __restrict x, int L)
{
    constexpr int B = 1 << K;
    alignas(64) double tw[32];
    smalltwiddles(Odd ? 3 : 2, tw);
    const int mb = L - 2 * K;  // bits of the middle
    const int hi = L - K;      // position of the high part
    const unsigned mcount = 1u << mb;
    const unsigned mhalf = mcount >> 1;
    alignas(32) double bufm[B * B], bufr[B * B];
    unsigned rm = 0;
    for (unsigned m = 0; m < mcount; ++m) {
        if (m != 0) {
            unsigned bit = mhalf;
            while (((rm ^= bit) & bit) == 0)
                bit >>= 1;
        }
        if (rm < m)
            continue;
        double* __restrict tm = x + (static_cast<std::size_t>(m) << K);
        double* __restrict tr = x + (static_cast<std::size_t>(rm) << K);
        for (int a = 0; a < B; ++a)
            __builtin_memcpy(bufm + a * B, tm + (static_cast<std::size_t>(a) << hi), B * sizeof(double));
        if (m == rm) {
            filltile<K, Odd>(tm, hi, bufm, tw);
            continue;
        }
        for (int a = 0; a < B; ++a)
            __builtin_memcpy(bufr + a * B, tr + (static_cast<std::size_t>(a) << hi), B * sizeof(double));
        filltile<K, Odd>(tm, hi, bufr, tw);
        filltile<K, Odd>(tr, hi, bufm, tw);
    }
}

// n = 2^(2K) (256 or 1024): one tile, its own partner, is the whole array. Its rows are filled four
// at a time as in filltile, into groups of vectors (group g: rows rev(4g) .. rev(4g+3), one per
// lane), and the groups are kept so that the second pass (s0 + 2 = 4, blocks of 64 entries) runs
// on them too, four blocks at once, before the rows are stored.
template <int K>
HARTLEY_CLONES void wholetile(double* __restrict x)
{
    constexpr int B = 1 << K;
    alignas(64) double tw[32], tw4[32];
    smalltwiddles(2, tw);
    smalltwiddles(4, tw4);
    constexpr const unsigned char* revk = K == 4 ? rev4 : rev5;
    constexpr int groups = B / 4;
    alignas(32) double buf[B * B];
    __builtin_memcpy(buf, x, sizeof buf);
    // Group g (rows rev(4g) .. rev(4g+3), lane k = row rev(4g+k)) is stored at slot(g), so that
    // the rows of one 64-entry block follow each other: for K = 4 a block is rows 4j..4j+3, found
    // in groups rev2(0..3) (slot = rev2(g)); for K = 5 it is rows 2j, 2j+1, in groups g and g+4
    // (slot = 2 (g mod 4) + g/4).
    alignas(32) v4d v[groups * B];
    for (int g = 0; g < groups; ++g) {
        const int slot = K == 4 ? rev4[g * 4] : 2 * (g % 4) + g / 4;
        v4d* w = v + slot * B;
#pragma GCC unroll 32
        for (int b = 0; b < B; ++b)
            w[b] = load<4>(buf + revk[b] * B + 4 * g);
        firstwork<K, false>(w, tw);
    }
    for (int blk = 0; blk < groups * B; blk += 64) {
        edges(v + blk, 16);
#pragma GCC unroll 8
        for (int u = 1; u < 8; ++u)
            step(v + blk, 16, u, tw4[u - 1], tw4[u + 7], tw4[u + 15], tw4[u + 23]);
    }
    for (int g = 0; g < groups; ++g) {
        const int slot = K == 4 ? rev4[g * 4] : 2 * (g % 4) + g / 4;
        const v4d* w = v + slot * B;
#pragma GCC unroll 32
        for (int b = 0; b < B; b += 4) {
            v4d r[4];
            transpose4(w + b, r);
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
                store<4>(x + (static_cast<std::size_t>(revk[4 * g + k]) << K) + b, r[k]);
        }
    }
}

// n = 512 (L = 9): an index is (a: 4 bits, m: 1 bit, b: 4 bits), and both tiles (m = 0 and 1) are
// their own partners. Row a of tile 0 followed by row a of tile 1 is the 32-entry block (a, *, *),
// so filling the two rows together also completes the blocks of the first pass (s = 3).
HARTLEY_CLONES void reverseandstart512(double* __restrict x)
{
    alignas(64) double tw[32];
    smalltwiddles(3, tw);
    alignas(32) double buf[2][256];
    for (int m = 0; m < 2; ++m)
        for (int a = 0; a < 16; ++a)
            __builtin_memcpy(buf[m] + a * 16, x + (a << 5) + (m << 4), 16 * sizeof(double));
    v4d v[32];
    for (int c = 0; c < 16; c += 4) {  // rows rev c .. rev (c+3)
#pragma GCC unroll 32
        for (int b = 0; b < 16; ++b) {
            v[b] = load<4>(buf[0] + rev4[b] * 16 + c);
            v[16 + b] = load<4>(buf[1] + rev4[b] * 16 + c);
        }
        firstwork<5, true>(v, tw);
#pragma GCC unroll 32
        for (int b = 0; b < 32; b += 4) {
            v4d r[4];
            transpose4(v + b, r);
#pragma GCC unroll 32
            for (int k = 0; k < 4; ++k)
                store<4>(x + (rev4[c + k] << 5) + b, r[k]);
        }
    }
}

// Same result as the tiles, for blocks too short for them.
void plainstart(double* __restrict x, int n, int L)
{
    bitreverse(x, n);
    if (L % 2 == 0)
        for (int g = 0; g < n; g += 4)
            stage4(x + g);
    else
        for (int g = 0; g < n; g += 8)
            stage8(x + g);
}

HARTLEY_CLONES void fold(double* __restrict data, int n)
{
    double* lo = data + 1;
    double* hi = data + n - 1;
    const int count = n / 2 - 1;  // k = 1 .. n/2 - 1
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        const v4d a = load<4>(lo + j), b = loadrev<4>(hi - j);
        storerev<4>(hi - j, (a - b) * 0.5);
        store<4>(lo + j, (a + b) * 0.5);
    }
    for (; j < count; ++j) {
        const double a = lo[j], b = hi[-j];
        hi[-j] = (a - b) * 0.5;
        lo[j] = (a + b) * 0.5;
    }
}

// The transform; with Fold (n >= 256) the last pass also folds it into the real spectrum.
template <bool Fold>
void transform(double* data, int n)
{
    int L = 0;
    while ((1 << L) < n)
        ++L;
    const int s0 = L % 2 + 2;  // quarter length 2^s0 of the first radix-4 pass
    int s = s0;
    if (n >= 256) {
        // Tiles of 32 x 32 from n = 1024 on, 16 x 16 below (two at once for n = 512); the first
        // pass is done with them, and for n = 256 and 1024 the second one too.
        if (L == 8 || L == 10) {
            if (L == 8)
                wholetile<4>(data);
            else
                wholetile<5>(data);
            s = s0 + 4;
        } else if (L == 9) {
            reverseandstart512(data);
            s = s0 + 2;
        } else {
            if (L % 2 == 0)
                reverseandstart<5, false>(data, L);
            else
                reverseandstart<5, true>(data, L);
            s = s0 + 2;
        }
    } else {
        plainstart(data, n, L);
        if (n < 16)
            return;
    }
    for (; (4 << s) < n; s += 2)
        radix4pass<false>(data, n, s);
    if ((4 << s) == n)
        radix4pass<Fold>(data, n, s);
}

}  // namespace

void fasthartley(double* data, int n)
{
    transform<false>(data, n);
}

int realspectrum(int n, double* data)
{
    if (n >= 256) {
        transform<true>(data, n);
        return 0;
    }
    fasthartley(data, n);
    fold(data, n);
    return 0;
}
