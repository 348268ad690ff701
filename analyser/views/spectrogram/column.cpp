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

void SpectrogramColumn::prepare(int n, double binscale, double by, std::int16_t y0, std::int16_t y1, int height,
                                int scale, double levelscale, double leveloffset, const unsigned* colours)
{
    n_ = n;
    half_ = n / 2;
    height_ = height;
    scale_ = scale;
    levelscale_ = levelscale;
    leveloffset_ = leveloffset;
    for (int c = 0; c < 256; ++c)
        raw_[c] = plat::Canvas::toRaw(colours[c]);
    binrow_.resize(half_ + 1);
    for (int k = 0; k <= half_; ++k)
        binrow_[k] = static_cast<std::int16_t>(mapvalue(k, binscale, by, y0, y1));
    rowcolour_.assign(std::max(height, 0), 0);
    rowstamp_.assign(std::max(height, 0), 0);
    stamp_ = 0;
}

void SpectrogramColumn::lay(double* block)
{
    ++stamp_;
    minrow_ = height_;
    maxrow_ = -1;
    block[0] = std::fabs(block[0]) / n_;
    for (int j = 1; j < half_; ++j)
        block[j] = std::sqrt(block[j] * block[j] + block[n_ - j] * block[n_ - j]) / half_;

    std::int16_t lastrow = 0;
    double lastvalue = -1000;
    for (int k = 0; k < half_; ++k) {
        const double v = scaledamplitude(block[k], scale_);
        const std::int16_t row = binrow_[k];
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
