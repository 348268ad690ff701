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

void SpectrogramColumn::lay(double* block)
{
    ++stamp_;
    minrow_ = height_;
    maxrow_ = -1;
    block[0] = std::fabs(block[0]) / n_;
    // Bin j of 1 .. half - 1 from its cosine sum at j and its sine sum at n - j (above half, so the
    // two never meet). The product with 1 / half is the quotient by half to the last bit, half being
    // a power of two, and lets the loop run several bins at a time (with no errno to set for a root,
    // see CMakeLists.txt).
    double* __restrict cosine = block;
    const double* __restrict sine = block + n_;
    const double inverse = 1.0 / half_;
    for (int j = 1; j < half_; ++j)
        cosine[j] = std::sqrt(cosine[j] * cosine[j] + sine[-j] * sine[-j]) * inverse;
    if (logaxis_) {
        laylog(block);
        return;
    }

    // Only a bin louder than the last one painted on its row paints, so the scale (a logarithm, say)
    // is computed only for bins that may paint: the first of each row and the louder ones after it.
    std::int16_t lastrow = 0;
    double lastvalue = -1000;
    double lastamplitude = -HUGE_VAL;  // below every amplitude: the first bin is compared on its scale
    for (int k = 0; k < half_; ++k) {
        const double a = block[k];
        const std::int16_t row = binrow_[k];
        if (row == lastrow && notlouder(a, lastamplitude, scale_))
            continue;
        const double v = scaledamplitude(a, scale_);
        if (row == lastrow && v <= lastvalue)
            continue;
        const std::uint32_t colour = raw_[mapvalue(v, levelscale_, leveloffset_, 0, 255)];
        int top = row;
        const int bottom = binrow_[k + 1];
        if (bottom == top)
            top = top - 1;
        int p, q;
        if (fillspan(top, bottom, height_, p, q)) {
            for (int y = p; y <= q; ++y) {
                rowcolour_[y] = colour;
                rowstamp_[y] = stamp_;
            }
            minrow_ = std::min(minrow_, p);
            maxrow_ = std::max(maxrow_, q);
        }
        lastrow = row;
        lastvalue = v;
        lastamplitude = a;
    }
}

void SpectrogramColumn::laylog(const double* amplitude)
{
    // One scaling per run of rows: the loudest of its bins gives its colour, the scale never
    // decreasing.
    for (const BinRows& run : logrows_) {
        double a = amplitude[run.first];
        for (int k = run.first + 1; k <= run.last; ++k)
            a = std::max(a, amplitude[k]);
        const std::uint32_t colour = raw_[mapvalue(scaledamplitude(a, scale_), levelscale_, leveloffset_, 0, 255)];
        for (int y = run.top; y <= run.bottom; ++y) {
            rowcolour_[y] = colour;
            rowstamp_[y] = stamp_;
        }
        minrow_ = std::min(minrow_, run.top);
        maxrow_ = std::max(maxrow_, run.bottom);
    }
}

void SpectrogramColumn::paint(plat::Canvas& canvas, int left, int right)
{
    int p, q;
    if (!fillspan(left, right, canvas.width(), p, q))
        return;
    const int rows = std::min(maxrow_, canvas.height() - 1);
    for (int y = minrow_; y <= rows; ++y) {
        if (rowstamp_[y] != stamp_)
            continue;
        std::uint32_t* line = canvas.scanLine(y);
        std::fill(line + p, line + q + 1, rowcolour_[y]);
    }
}
