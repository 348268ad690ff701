#pragma once
// One column of the spectrogram: the cells of one segment, laid out row by row and written straight
// into the image rows. The result is pixel for pixel that of filling each cell as a rectangle with
// the canvas's half-open fill, one after the other, in bin order.
#include <cstdint>
#include <vector>

#include "core/plot/amplitudescale.h"
#include "core/plot/logaxis.h"

namespace plat {
class Canvas;
}

// The rows p..q (p <= q) that a half-open fill from `from` toward `to` covers on one axis, clipped to
// 0..size-1; false when it covers nothing there.
bool fillspan(int from, int to, int size, int& p, int& q);

class SpectrogramColumn {
public:
    // Sets up one drawing (allocates; nothing later does). n: FFT length, a power of two 4..16384;
    // bin k lies on row mapvalue(k, binscale, by, y0, y1); the image has `height` rows; scale: the amplitude scale (see
    // scaledamplitude); colour index of a scaled amplitude v: mapvalue(v, levelscale, leveloffset, 0, 255); colours:
    // the 256 palette colours, 0xBBGGRR.
    void prepare(int n, double binscale, double by, std::int16_t y0, std::int16_t y1, int height, int scale,
                 double levelscale, double leveloffset, const unsigned* colours);

    // The same for a logarithmic frequency axis, row = ay * ln f + by: the rows y0..y1 show their bins
    // as logbinrows lays them out (core/plot/logaxis.h), each row in the colour of the loudest; rows
    // that show no bin keep their pixels.
    void preparelog(int n, double rate, double ay, double by, std::int16_t y0, std::int16_t y1, int height, int scale,
                    double levelscale, double leveloffset, const unsigned* colours);

    // Takes a block after realspectrum (n entries), turns it into amplitudes in place (bin 0: |sum|/n;
    // bin j, 1 <= j < n/2: magnitude/(n/2)) and lays out the cells of bins 0..n/2-1 (on a logarithmic
    // axis, the rows of preparelog; on the linear one as follows): a bin paints
    // unless it lies on the row of the last painted bin without being strictly louder; its cell runs
    // from its own row toward the row of the next bin, or is the one row above its own when those
    // coincide. Each row keeps the colour of the last cell that covers it.
    void lay(double* block);

    // Writes the rows of the last laid-out column into the image columns that a fill from `left`
    // toward `right` covers. Rows no cell covered keep their pixels.
    void paint(plat::Canvas& canvas, int left, int right);

private:
    void setup(int n, int height, int scale, double levelscale, double leveloffset, const unsigned* colours);
    void laylog(const double* amplitude);

    int n_ = 0, half_ = 0, height_ = 0, scale_ = scalelinear;
    double levelscale_ = 0, leveloffset_ = 0;
    std::uint32_t raw_[256] = {};           // image words of the palette colours
    std::vector<std::int16_t> binrow_;      // row of bin k, k = 0..half (half: the top of the last cell)
    std::vector<BinRows> logrows_;          // on a logarithmic axis, the bins of each run of rows
    bool logaxis_ = false;                  // the rows are laid out by logrows_
    std::vector<std::uint32_t> rowcolour_;  // colour word of each image row in this column
    std::vector<std::uint32_t> rowstamp_;   // column number that last painted the row
    std::uint32_t stamp_ = 0;               // number of the current column
    int minrow_ = 0, maxrow_ = -1;          // rows that this column may have painted
};
