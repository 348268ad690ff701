#include "analyser/views/spectrogram/column.h"

#include <algorithm>
#include <cmath>

#include "core/plot/plotmap.h"
#include "platform/canvas.h"

bool fillspan(int from, int to, int size, int& p, int& q)
{
    if (from == to)
        return false;
    p = std::max(from < to ? from : to + 1, 0);
    q = std::min(from < to ? to - 1 : from, size - 1);
    return p <= q;
}

void SpectrogramColumn::setup(int n, int height, int scale, double levelscale, double leveloffset,
                              const unsigned* colours)
{
    n_ = n;
    half_ = n / 2;
    inverse_ = 1.0 / half_;
    height_ = height;
    scale_ = scale;
    levelscale_ = levelscale;
    leveloffset_ = leveloffset;
    for (int c = 0; c < 256; ++c)
        raw_[c] = plat::Canvas::toRaw(colours[c]);
    rowcolour_.assign(std::max(height, 0), 0);
    rowstamp_.assign(std::max(height, 0), 0);
    stamp_ = 0;
}

void SpectrogramColumn::prepare(int n, double binscale, double by, std::int16_t y0, std::int16_t y1, int height,
                                int scale, double levelscale, double leveloffset, const unsigned* colours)
{
    setup(n, height, scale, levelscale, leveloffset, colours);
    logaxis_ = false;
    binrow_.resize(half_ + 1);
    for (int k = 0; k <= half_; ++k)
        binrow_[k] = static_cast<std::int16_t>(mapvalue(k, binscale, by, y0, y1));
    runs_.clear();
    for (int k = 0; k < half_;) {
        int last = k;
        while (last + 1 < half_ && binrow_[last + 1] == binrow_[k])
            ++last;
        runs_.push_back(Run{k, last});
        k = last + 1;
    }
}

void SpectrogramColumn::preparelog(int n, double rate, double ay, double by, std::int16_t y0, std::int16_t y1,
                                   int height, int scale, double levelscale, double leveloffset,
                                   const unsigned* colours)
{
    setup(n, height, scale, levelscale, leveloffset, colours);
    logaxis_ = true;
    // Rows outside the image are left out, so that laying out a column writes only rows it has.
    logbinrows(n, rate, ay, by, y0, y1, logrows_);
    for (BinRows& run : logrows_) {
        run.top = std::max(run.top, 0);
        run.bottom = std::min(run.bottom, height - 1);
    }
    logrows_.erase(std::remove_if(logrows_.begin(), logrows_.end(), [](const BinRows& r) { return r.top > r.bottom; }),
                   logrows_.end());
}

namespace {

// Whether the scaled amplitude of a is certainly not above that of `last`, the amplitude of the last
// painted bin, without scaling a: a bin that fails this is scaled and compared as it stands. The
// linear scale is a itself, and the square root is correctly rounded, so it never decreases: a not
// above `last` is enough. The logarithm of a + 0.00001 is only faithfully rounded, so only an equal
// argument, or one smaller by more than a relative 2^-39, is taken as certain: ln of the two then
// differs by more than 2^-39, many units in the last place of any logarithm below 2^10 in size
// (one unit there is 2^-42 at most), so no rounding of the library's logarithm (within one unit)
// can bring them into the other order.
bool notlouder(double a, double last, int scale)
{
    if (scale != scalelog)
        return a <= last;
    const double x = a + 0.00001, y = last + 0.00001;
    constexpr double margin = 1.0 - 1.0 / 549755813888.0;  // 1 - 2^-39
    return x == y || x <= y * margin;
}

}  // namespace

double SpectrogramColumn::amplitude(int k) const
{
    return k == 0 ? amplitude0_ : std::sqrt(power_[k]) * inverse_;
}

double SpectrogramColumn::maxpower(int first, int last) const
{
    // Two maxima side by side, which the processor keeps apart.
    double m0 = power_[first], m1 = m0;
    int k = first + 1;
    for (; k + 1 <= last; k += 2) {
        m0 = std::max(m0, power_[k]);
        m1 = std::max(m1, power_[k + 1]);
    }
    if (k == last)
        m0 = std::max(m0, power_[k]);
    return std::max(m0, m1);
}

std::int64_t SpectrogramColumn::reaching(int first, int last, double floor) const
{
    std::int64_t count = 0;
    for (int k = first; k <= last; ++k)
        count += power_[k] >= floor ? 1 : 0;
    return count;
}

double SpectrogramColumn::loudest(int first, int last) const
{
    if (first > 0)
        return std::sqrt(maxpower(first, last)) * inverse_;
    // Bin 0's amplitude is no root of a power: it is compared as an amplitude.
    return last == 0 ? amplitude0_ : std::max(amplitude0_, std::sqrt(maxpower(1, last)) * inverse_);
}

double SpectrogramColumn::floorpower(double loud) const
{
    // A bin whose amplitude lies below t, loud less a relative 2^-36 of loud + 0.00001, is certainly
    // below the loudest: its x lies below y by far more than the margin of notlouder and the
    // roundings of these sums. Its power lies below the power of t with a margin for the roundings
    // of the root and of the squares. Where t is not above 0 (amplitudes of the order of 10^-16)
    // no power is certainly below.
    const double t = loud - (loud + 0.00001) * 0x1p-36;
    const double root = t * half_;
    return t > 0 ? root * root * (1 - 0x1p-36) : 0;
}

double SpectrogramColumn::nearties(int first, int last, double loud, double best) const
{
    const double floor = floorpower(loud);
    for (int k = first; k <= last; ++k) {
        if (k > 0 && power_[k] < floor)
            continue;
        const double a = amplitude(k);
        if (a != loud && !notlouder(a, loud, scale_))
            best = std::max(best, scaledamplitude(a, scale_));
    }
    return best;
}

void SpectrogramColumn::lay(double* block)
{
    ++stamp_;
    minrow_ = height_;
    maxrow_ = -1;
    // The amplitude of bin 0 is |sum| / n, that of bin j of 1 .. half - 1 the root of its power (its
    // cosine sum at j squared plus its sine sum at n - j squared, the two never meeting) times
    // 1 / half, which is the quotient by half to the last bit, half being a power of two. The powers
    // go into block[j] and the root is taken only where a bin's amplitude is needed itself: the
    // correctly rounded root and the product never decrease, so the loudest of several bins is the
    // one of the largest power, and its amplitude the same number whichever way it is found.
    amplitude0_ = std::fabs(block[0]) / n_;
    double* __restrict cosine = block;
    const double* __restrict sine = block + n_;
    for (int j = 1; j < half_; ++j)
        cosine[j] = cosine[j] * cosine[j] + sine[-j] * sine[-j];
    power_ = block;
    if (logaxis_) {
        laylog();
        return;
    }

    // Bins in order, a bin paints unless it lies on the row of the last painted bin without being
    // strictly louder on the scale. So on a row of several bins the first paints, and then each one
    // louder than all before it: every one of them but the row's last bin covers the one row above
    // (its next bin shares its row), which thus ends in the colour of the loudest of them, and the
    // last bin paints its own cell after them when it is louder still. That is what is written
    // here, a row at a time, with the scale (a logarithm, say) computed for the loudest bin and
    // the last one, not for every bin that would paint.
    const bool logscale = scale_ == scalelog;
    for (const Run& run : runs_) {
        if (run.first == run.last) {
            paintbin(run.first, scaledamplitude(amplitude(run.first), scale_));
            continue;
        }
        const int inner = run.last - 1;  // the bins before the last
        double loud, best;
        double top = -1;  // the largest power among them, in a run without bin 0
        double floor = 0;
        if (run.first == 0) {
            loud = loudest(0, inner);
            best = scaledamplitude(loud, scale_);
            if (logscale)
                best = nearties(0, inner, loud, best);
        } else {
            top = maxpower(run.first, inner);
            loud = std::sqrt(top) * inverse_;
            best = scaledamplitude(loud, scale_);
            // A bin that is not certainly below the loudest may scale above it (the logarithm is
            // only faithfully rounded): it is scaled too. On the other scales none is, and where
            // no bin but the loudest reaches the floor, none is either.
            if (logscale) {
                floor = floorpower(loud);
                if (top > 0 && reaching(run.first, inner, floor) > 1)
                    best = nearties(run.first, inner, loud, best);
            }
        }
        paintbin(run.first, best);  // the row above, in the colour of the loudest
        // The last bin paints when it is louder still. Certainly not when its power is not above
        // the loudest's (on the logarithmic scale, when it is below the floor): no root is taken.
        const double last = power_[run.last];
        if (top >= 0 && last <= top && (!logscale || last < floor))
            continue;
        const double a = amplitude(run.last);
        if (notlouder(a, loud, scale_))
            continue;
        const double v = scaledamplitude(a, scale_);
        if (v > best)
            paintbin(run.last, v);
    }
}

void SpectrogramColumn::paintbin(int k, double v)
{
    const std::uint32_t colour = raw_[mapvalue(v, levelscale_, leveloffset_, 0, 255)];
    // The cell runs from the bin's row toward the next bin's, or is the one row above its own when
    // the two coincide.
    int top = binrow_[k];
    const int bottom = binrow_[k + 1];
    if (bottom == top)
        top = top - 1;
    int p, q;
    if (!fillspan(top, bottom, height_, p, q))
        return;
    for (int y = p; y <= q; ++y) {
        rowcolour_[y] = colour;
        rowstamp_[y] = stamp_;
    }
    minrow_ = std::min(minrow_, p);
    maxrow_ = std::max(maxrow_, q);
}

void SpectrogramColumn::laylog()
{
    // One scaling per run of rows: the loudest of its bins gives its colour, the scale never
    // decreasing.
    for (const BinRows& run : logrows_) {
        const double a = loudest(run.first, run.last);
        const std::uint32_t colour = raw_[mapvalue(scaledamplitude(a, scale_), levelscale_, leveloffset_, 0, 255)];
        for (int y = run.top; y <= run.bottom; ++y) {
            rowcolour_[y] = colour;
            rowstamp_[y] = stamp_;
        }
        minrow_ = std::min(minrow_, run.top);
        maxrow_ = std::max(maxrow_, run.bottom);
    }
}

void SpectrogramColumn::paint(std::uint32_t* const* lines, int width, int left, int right)
{
    int p, q;
    if (!fillspan(left, right, width, p, q))
        return;
    for (int y = minrow_; y <= maxrow_; ++y) {
        if (rowstamp_[y] != stamp_)
            continue;
        std::uint32_t* line = lines[y];
        std::fill(line + p, line + q + 1, rowcolour_[y]);
    }
}
