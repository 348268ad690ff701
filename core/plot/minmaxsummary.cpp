/*
 * Cuts a signal into blocks and builds a pyramid of their extremes. The constructor fixes block
 * size and count, add fills level 0 in sample order, even with a block spread over several calls,
 * and finish stacks the upper levels. Only then can extremes answer a range from the largest
 * entries that fit.
 */
#include "core/plot/minmaxsummary.h"

#include <algorithm>
#include <cstring>

namespace {

// Samples side by side (vector extension of GCC and Clang: element-wise operations): sixteen of 16
// bits, and thirty-two of 32 bits. On processors without a 32-bit minimum instruction each comparison
// takes several dependent steps, so those lanes are kept in several registers whose chains run side
// by side.
using Lanes16 = std::int16_t __attribute__((vector_size(32)));
using Lanes32 = std::int32_t __attribute__((vector_size(128)));

template <class Lanes, class T> void fold(const T* s, std::size_t n, T& lo, T& hi)
{
    constexpr std::size_t lanes = sizeof(Lanes) / sizeof(T);
    std::size_t j = 0;
    if (n >= lanes) {
        Lanes mn, mx, v;
        // Copied with memcpy because s need not have the alignment a vector type demands.
        std::memcpy(&mn, s, sizeof mn);
        mx = mn;
        for (j = lanes; j + lanes <= n; j += lanes) {
            std::memcpy(&v, s + j, sizeof v);
            mn = v < mn ? v : mn;
            mx = v > mx ? v : mx;
        }
        for (std::size_t l = 0; l < lanes; ++l) {
            lo = std::min(lo, static_cast<T>(mn[l]));
            hi = std::max(hi, static_cast<T>(mx[l]));
        }
    }
    // Takes the remainder, or everything when n is below one vector: of 70 samples of 32 bits, 64
    // go through the lanes and 6 through here.
    for (; j < n; ++j) {
        lo = std::min(lo, s[j]);
        hi = std::max(hi, s[j]);
    }
}

MinMax merge(MinMax a, MinMax b)
{
    return {std::min(a.lo, b.lo), std::max(a.hi, b.hi)};
}

}  // namespace

void foldextremes(const std::int32_t* s, std::size_t n, std::int32_t& lo, std::int32_t& hi)
{
    fold<Lanes32>(s, n, lo, hi);
}

void foldextremes(const std::int16_t* s, std::size_t n, std::int16_t& lo, std::int16_t& hi)
{
    fold<Lanes16>(s, n, lo, hi);
}

std::int64_t MinMaxSummary::blocksizefor(std::int64_t nsamples)
{
    std::int64_t b = minblocksize;
    // For 2^32 samples, blocks of 256 would number 2^24, so the size doubles three times to 2048,
    // giving exactly 2^21.
    while (nsamples / b > maxblocks)
        b *= 2;
    return b;
}

MinMaxSummary::MinMaxSummary(std::int64_t nsamples)
    : blocksize_(blocksizefor(std::max<std::int64_t>(nsamples, 0))),
      blocks_(std::max<std::int64_t>(nsamples, 0) / blocksize_)
{
    levels_.emplace_back();
    levels_[0].reserve(static_cast<std::size_t>(blocks_));
}

void MinMaxSummary::add(const std::int32_t* s, std::size_t n)
{
    addsamples(s, n);
}

void MinMaxSummary::add(const std::int16_t* s, std::size_t n)
{
    addsamples(s, n);
}

template <class T> void MinMaxSummary::addsamples(const T* s, std::size_t n)
{
    std::vector<MinMax>& level0 = levels_[0];
    // The extremes of the block being fed come from samples of type T, so they fit T.
    T lo = static_cast<T>(current_.lo), hi = static_cast<T>(current_.hi);
    while (n > 0 && fed_ < covered()) {
        const std::int64_t inblock = fed_ % blocksize_;
        // Stops at the block's end: with blocks of 256, a first call of 300 samples is folded as
        // 256 and 44, a second as 212 and 88.
        const std::size_t m =
            static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), blocksize_ - inblock));
        // A new block starts from its own first sample, since lo and hi still hold the previous
        // block's extremes.
        if (inblock == 0)
            lo = hi = s[0];
        foldextremes(s, m, lo, hi);
        fed_ += static_cast<std::int64_t>(m);
        s += m;
        n -= m;
        if (fed_ % blocksize_ == 0)
            level0.push_back({lo, hi});
    }
    current_ = {lo, hi};
}

bool MinMaxSummary::finish()
{
    if (fed_ < covered())
        return false;
    if (finished_)
        return true;
    while (levels_.back().size() >= static_cast<std::size_t>(fanout)) {
        const std::vector<MinMax>& below = levels_.back();
        // The division drops entries after the last full group, so 1000 blocks give levels of
        // 1000, 62 and 3; extremes reads the dropped ones from the level below.
        std::vector<MinMax> up(below.size() / fanout);
        for (std::size_t i = 0; i < up.size(); ++i) {
            MinMax m = below[i * fanout];
            for (int j = 1; j < fanout; ++j)
                m = merge(m, below[i * fanout + static_cast<std::size_t>(j)]);
            up[i] = m;
        }
        levels_.push_back(std::move(up));
    }
    finished_ = true;
    return true;
}

MinMax MinMaxSummary::extremes(std::int64_t ka, std::int64_t kb) const
{
    MinMax m = levels_[0][static_cast<std::size_t>(ka)];
    while (ka < kb) {
        // The highest level whose entry starts at ka and ends within kb.
        std::size_t l = 0;
        std::int64_t span = 1;
        // The test against kb also keeps the index inside the upper level, which has no entry for
        // an incomplete group. For ka 5 and kb 40 this reads 11 single blocks, one level-1 entry
        // for 16..31, then 8 singles.
        while (l + 1 < levels_.size() && ka % (span * fanout) == 0 && ka + span * fanout <= kb) {
            ++l;
            span *= fanout;
        }
        m = merge(m, levels_[l][static_cast<std::size_t>(ka / span)]);
        ka += span;
    }
    return m;
}

std::size_t MinMaxSummary::bytes() const
{
    std::size_t b = 0;
    for (const std::vector<MinMax>& l : levels_)
        b += l.capacity() * sizeof(MinMax);
    return b;
}
