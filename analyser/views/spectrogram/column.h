#pragma once
// One column of the spectrogram: the cells of one segment, laid out row by row and written straight
// into the image rows. The result is pixel for pixel that of filling each cell as a rectangle with
// the canvas's half-open fill, one after the other, in bin order.
#include <cstdint>
#include <vector>

#include "core/plot/amplitudescale.h"
#include "core/plot/logaxis.h"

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

    // Takes a block after realspectrum (n entries), whose bins have the amplitudes |sum|/n (bin 0) and
    // magnitude/(n/2) (bin j, 1 <= j < n/2), and lays out the cells of bins 0..n/2-1 (on a logarithmic
    // axis, the rows of preparelog; on the linear one as follows): a bin paints
    // unless it lies on the row of the last painted bin without being strictly louder; its cell runs
    // from its own row toward the row of the next bin, or is the one row above its own when those
    // coincide. Each row keeps the colour of the last cell that covers it. The block is used as room
    // for the work: its contents are left undefined.
    void lay(double* block);

    // Writes the rows of the last laid-out column into the image columns that a fill from `left`
    // toward `right` covers. Rows no cell covered keep their pixels. The image is given by its rows
    // (lines[y]: device row y of the canvas as Canvas::scanLine gives it, `width` pixels wide, as
    // many rows as prepare was told), so that painters on several threads, one each, can write the
    // columns of their own segments at once.
    void paint(std::uint32_t* const* lines, int width, int left, int right);

private:
    // The bins first..last that lie on one row, on the linear axis.
    struct Run {
        int first, last;
    };

    void setup(int n, int height, int scale, double levelscale, double leveloffset, const unsigned* colours);
    void laylog();
    // Paints bin k, of scaled amplitude v, as lay describes.
    void paintbin(int k, double v);
    // Of the column being laid out: the amplitude of bin k; that of the loudest of bins first..last
    // (first <= last); and the largest scaled amplitude of those bins, given the amplitude `loud`
    // of the loudest and its scaled amplitude `best`, on the logarithmic scale.
    double amplitude(int k) const;
    double loudest(int first, int last) const;
    double nearties(int first, int last, double loud, double best) const;
    // Of bins first..last (1 <= first <= last): the largest power, and how many reach `floor`.
    double maxpower(int first, int last) const;
    std::int64_t reaching(int first, int last, double floor) const;
    // The power below which a bin is certainly below the amplitude `loud` on the logarithmic scale.
    double floorpower(double loud) const;

    int n_ = 0, half_ = 0, height_ = 0, scale_ = scalelinear;
    double inverse_ = 0;             // 1 / half
    double amplitude0_ = 0;          // of the column being laid out: bin 0's amplitude,
    const double* power_ = nullptr;  // and the powers of bins 1 .. half - 1 (in its block)
    double levelscale_ = 0, leveloffset_ = 0;
    std::uint32_t raw_[256] = {};           // image words of the palette colours
    std::vector<std::int16_t> binrow_;      // row of bin k, k = 0..half (half: the top of the last cell)
    std::vector<Run> runs_;                 // on the linear axis, the bins of each row in bin order
    std::vector<BinRows> logrows_;          // on a logarithmic axis, the bins of each run of rows
    bool logaxis_ = false;                  // the rows are laid out by logrows_
    std::vector<std::uint32_t> rowcolour_;  // colour word of each image row in this column
    std::vector<std::uint32_t> rowstamp_;   // column number that last painted the row
    std::uint32_t stamp_ = 0;               // number of the current column
    int minrow_ = 0, maxrow_ = -1;          // rows that this column may have painted
};
