#include "core/dsp/samplestats.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/plot/minmaxsummary.h"
#include "core/text/format.h"
#include "core/wav/samplerange.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Eight samples side by side (vector extension of GCC and Clang: element-wise operations).
using I32x8 = std::int32_t __attribute__((vector_size(32)));
using U32x8 = std::uint32_t __attribute__((vector_size(32)));
using I64x8 = std::int64_t __attribute__((vector_size(64)));
using U64x8 = std::uint64_t __attribute__((vector_size(64)));

// Eight samples as they are read.
template <class T> struct Eight;
template <> struct Eight<std::int16_t> {
    using type = std::int16_t __attribute__((vector_size(16)));
};
template <> struct Eight<std::int32_t> {
    using type = std::int32_t __attribute__((vector_size(32)));
};

// Samples summed at once: the lanes' partial sums stay far from their limits (see sums).
constexpr std::size_t piece = std::size_t{1} << 16;

// Adds the samples s[0 .. n-1] (n <= piece) to sum and their squares to squares, for samples whose
// magnitude is at most `peak` <= 2^23. Up to 2^15 a square fits 31 bits and a lane's sum of piece / 8
// samples 28 bits; up to 2^23 a square fits 47 bits and a lane's sum of squares 60 bits.
template <class T>
void sums(const T* s, std::size_t n, std::int64_t peak, std::int64_t& sum, unsigned __int128& squares)
{
    using TL = typename Eight<T>::type;
    std::size_t j = 0;
    std::int64_t total = 0;
    std::uint64_t square = 0;
    if (peak <= 32768) {
        I32x8 vs = {};
        U64x8 vq = {};
        for (; j + 8 <= n; j += 8) {
            TL t;
            std::memcpy(&t, s + j, sizeof t);
            const I32x8 w = __builtin_convertvector(t, I32x8);
            vs += w;
            vq += __builtin_convertvector(__builtin_convertvector(w * w, U32x8), U64x8);
        }
        for (int l = 0; l < 8; ++l) {
            total += vs[l];
            square += vq[l];
        }
    } else {
        I64x8 vs = {};
        I64x8 vq = {};
        for (; j + 8 <= n; j += 8) {
            TL t;
            std::memcpy(&t, s + j, sizeof t);
            const I64x8 w = __builtin_convertvector(t, I64x8);
            vs += w;
            vq += w * w;
        }
        for (int l = 0; l < 8; ++l) {
            total += vs[l];
            square += static_cast<std::uint64_t>(vq[l]);
        }
    }
    for (; j < n; ++j) {
        const std::int64_t v = s[j];
        total += v;
        square += static_cast<std::uint64_t>(v * v);
    }
    sum += total;
    squares += square;
}

#if defined(__SSE2__)
// The same for 16-bit samples with SSE2's multiply-add, which every x86-64 processor has: it forms
// x0 * x0 + x1 * x1 for each pair in 32 bits, at most 2^31 and so exact when read as unsigned, and
// x0 + x1 by multiplying with 1. The pair sums of the squares are widened to 64-bit lanes, those of
// the samples stay in 32-bit lanes (piece / 8 steps of at most 2^16 each).
// The extremes come from the same loads, folded into lo and hi.
void sums16(const std::int16_t* s, std::size_t n, std::int16_t& lo, std::int16_t& hi, std::int64_t& sum,
            unsigned __int128& squares)
{
    const __m128i ones = _mm_set1_epi16(1), zero = _mm_setzero_si128();
    __m128i vs0 = zero, vs1 = zero, vq0 = zero, vq1 = zero, vq2 = zero, vq3 = zero;
    __m128i mn = _mm_set1_epi16(lo), mx = _mm_set1_epi16(hi);
    std::size_t j = 0;
    for (; j + 16 <= n; j += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j + 8));
        mn = _mm_min_epi16(mn, _mm_min_epi16(a, b));
        mx = _mm_max_epi16(mx, _mm_max_epi16(a, b));
        vs0 = _mm_add_epi32(vs0, _mm_madd_epi16(a, ones));
        vs1 = _mm_add_epi32(vs1, _mm_madd_epi16(b, ones));
        const __m128i qa = _mm_madd_epi16(a, a), qb = _mm_madd_epi16(b, b);
        vq0 = _mm_add_epi64(vq0, _mm_unpacklo_epi32(qa, zero));
        vq1 = _mm_add_epi64(vq1, _mm_unpackhi_epi32(qa, zero));
        vq2 = _mm_add_epi64(vq2, _mm_unpacklo_epi32(qb, zero));
        vq3 = _mm_add_epi64(vq3, _mm_unpackhi_epi32(qb, zero));
    }
    std::int32_t ls[8];
    std::uint64_t lq[8];
    std::int16_t ln[8], lx[8];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ln), mn);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lx), mx);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ls), vs0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ls + 4), vs1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lq), vq0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lq + 2), vq1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lq + 4), vq2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lq + 6), vq3);
    std::int64_t total = 0;
    std::uint64_t square = 0;
    for (int l = 0; l < 8; ++l) {
        total += ls[l];
        square += lq[l];
        lo = std::min(lo, ln[l]);
        hi = std::max(hi, lx[l]);
    }
    for (; j < n; ++j) {
        const std::int64_t v = s[j];
        total += v;
        square += static_cast<std::uint64_t>(v * v);
        lo = std::min(lo, s[j]);
        hi = std::max(hi, s[j]);
    }
    sum += total;
    squares += square;
}
#endif

// The same for samples of any 32-bit value: each square (up to 2^62) goes straight into 128 bits.
template <class T> void widesums(const T* s, std::size_t n, std::int64_t& sum, unsigned __int128& squares)
{
    std::int64_t total = 0;
    unsigned __int128 square = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const std::int64_t v = s[j];
        total += v;
        square += static_cast<std::uint64_t>(v * v);
    }
    sum += total;
    squares += square;
}

template <class T> std::int64_t countat(const T* s, std::size_t n, std::int32_t lo, std::int32_t hi)
{
    std::int64_t c = 0;
    for (std::size_t j = 0; j < n; ++j)
        c += (s[j] == lo) | (s[j] == hi);
    return c;
}

// A level in dBFS with one decimal, "-inf" for 0.
std::string dbtext(double db)
{
    return std::isinf(db) ? std::string("-inf") : strings::format("%.1f", db);
}

}  // namespace

double SampleStats::peak() const
{
    return std::max(std::abs(static_cast<double>(min)), std::abs(static_cast<double>(max)));
}

double SampleStats::mean() const
{
    return count > 0 ? static_cast<double>(sum) / static_cast<double>(count) : 0;
}

double SampleStats::rms() const
{
    // The quotient of two exact integers, rounded once each: relative error below 2^-52.
    return count > 0 ? std::sqrt(static_cast<double>(squares) / static_cast<double>(count)) : 0;
}

double SampleStats::crest() const
{
    const double r = rms();
    return r > 0 ? peak() / r : 0;
}

double SampleStats::fullscale() const
{
    return samplemax(bytespersample);
}

double SampleStats::dbfs(double x) const
{
    return x == 0 ? -std::numeric_limits<double>::infinity() : 20 * std::log10(std::abs(x) / fullscale());
}

StatsAccumulator::StatsAccumulator(int bytespersample)
{
    stats_.bytespersample = bytespersample >= 1 && bytespersample <= 4 ? bytespersample : 4;
    highest_ = samplemax(stats_.bytespersample);
    lowest_ = -highest_ - 1;
}

void StatsAccumulator::add(const std::int32_t* s, std::size_t n)
{
    addsamples(s, n);
}

void StatsAccumulator::add(const std::int16_t* s, std::size_t n)
{
    addsamples(s, n);
}

template <class T> void StatsAccumulator::addsamples(const T* s, std::size_t n)
{
    for (std::size_t at = 0; at < n;) {
        const std::size_t m = std::min(piece, n - at);
        const T* p = s + at;
        T lo = p[0], hi = p[0];
        bool summed = false;
#if defined(__SSE2__)
        if constexpr (std::is_same_v<T, std::int16_t>) {
            sums16(p, m, lo, hi, stats_.sum, stats_.squares);  // the extremes and the sums in one pass
            summed = true;
        }
#endif
        if (!summed)
            foldextremes(p, m, lo, hi);
        if (stats_.count == 0) {
            stats_.min = lo;
            stats_.max = hi;
        } else {
            stats_.min = std::min<std::int32_t>(stats_.min, lo);
            stats_.max = std::max<std::int32_t>(stats_.max, hi);
        }
        // Most pieces reach neither clipping level: only those that do are counted.
        if (lo <= lowest_ || hi >= highest_)
            stats_.clipped += countat(p, m, lowest_, highest_);
        // The lanes that hold the sums are chosen by the piece's own extremes, so the sums are exact
        // for any 32-bit values.
        const std::int64_t peak = std::max(-static_cast<std::int64_t>(lo), static_cast<std::int64_t>(hi));
        if (!summed) {
            if (peak <= (std::int64_t{1} << 23))
                sums(p, m, peak, stats_.sum, stats_.squares);
            else
                widesums(p, m, stats_.sum, stats_.squares);
        }
        stats_.count += static_cast<std::int64_t>(m);
        at += m;
    }
}

void StatsAccumulator::merge(const StatsAccumulator& other)
{
    const SampleStats& o = other.stats_;
    if (o.count == 0)
        return;
    if (stats_.count == 0) {
        stats_.min = o.min;
        stats_.max = o.max;
    } else {
        stats_.min = std::min(stats_.min, o.min);
        stats_.max = std::max(stats_.max, o.max);
    }
    stats_.count += o.count;
    stats_.sum += o.sum;
    stats_.squares += o.squares;
    stats_.clipped += o.clipped;
}

std::string statsline(const SampleStats& s, std::int64_t first, double rate)
{
    const auto count = static_cast<long long>(s.count);
    const auto from = static_cast<long long>(first);
    std::string line = strings::format("Statistics of samples %lld to %lld (%lld sample%s", from, from + count - 1,
                                       count, count == 1 ? "" : "s");
    if (rate > 0)
        line += strings::format(", %lg s from %lg s", static_cast<double>(count) / rate,
                                static_cast<double>(first - 1) / rate);
    const double crest = s.crest();
    line +=
        strings::format("): min %ld, max %ld, peak %lg (%s dBFS), RMS %.6g (%s dBFS), DC offset %.6g (%s dBFS), "
                        "crest factor ",
                        static_cast<long>(s.min), static_cast<long>(s.max), s.peak(), dbtext(s.dbfs(s.peak())).c_str(),
                        s.rms(), dbtext(s.dbfs(s.rms())).c_str(), s.mean(), dbtext(s.dbfs(s.mean())).c_str());
    line += crest > 0 ? strings::format("%.4g (%.2f dB)", crest, 20 * std::log10(crest)) : std::string("none");
    line += strings::format(", clipped %lld", static_cast<long long>(s.clipped));
    return line;
}
