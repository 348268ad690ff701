#include "core/plot/minmaxsummary.h"

#include <algorithm>
#include <cstring>

namespace {

// Thirty-two samples side by side (vector extension of GCC and Clang: element-wise operations). On
// processors without a 32-bit minimum instruction each comparison takes several dependent steps, so
// the lanes are kept in several registers whose chains run side by side.
using Lanes = std::int32_t __attribute__((vector_size(128)));
constexpr std::size_t lanes = sizeof(Lanes) / sizeof(std::int32_t);

MinMax merge(MinMax a, MinMax b)
{
    return {std::min(a.lo, b.lo), std::max(a.hi, b.hi)};
}

}  // namespace

void foldextremes(const std::int32_t* s, std::size_t n, std::int32_t& lo, std::int32_t& hi)
{
    std::size_t j = 0;
    if (n >= lanes) {
        Lanes mn, mx, v;
        std::memcpy(&mn, s, sizeof mn);
        mx = mn;
        for (j = lanes; j + lanes <= n; j += lanes) {
            std::memcpy(&v, s + j, sizeof v);
            mn = v < mn ? v : mn;
            mx = v > mx ? v : mx;
        }
        for (std::size_t l = 0; l < lanes; ++l) {
            lo = std::min(lo, static_cast<std::int32_t>(mn[l]));
            hi = std::max(hi, static_cast<std::int32_t>(mx[l]));
        }
    }
    for (; j < n; ++j) {
        lo = std::min(lo, s[j]);
        hi = std::max(hi, s[j]);
    }
}

std::int64_t MinMaxSummary::blocksizefor(std::int64_t nsamples)
{
    std::int64_t b = minblocksize;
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
    std::vector<MinMax>& level0 = levels_[0];
    while (n > 0 && fed_ < covered()) {
        const std::int64_t inblock = fed_ % blocksize_;
        const std::size_t m =
            static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), blocksize_ - inblock));
        if (inblock == 0)
            current_ = {s[0], s[0]};
        foldextremes(s, m, current_.lo, current_.hi);
        fed_ += static_cast<std::int64_t>(m);
        s += m;
        n -= m;
        if (fed_ % blocksize_ == 0)
            level0.push_back(current_);
    }
}

bool MinMaxSummary::finish()
{
    if (fed_ < covered())
        return false;
    if (finished_)
        return true;
    while (levels_.back().size() >= static_cast<std::size_t>(fanout)) {
        const std::vector<MinMax>& below = levels_.back();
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
