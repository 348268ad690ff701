// The spectrogram drawing: the paint action of cspectrum. It corrects the segment fields, maps
// samples and hertz (by their logarithm after key L) onto the plot rectangle, transforms
// overlapping segments of the current signal and paints one column of palette-coloured cells per
// segment between two drawings of the frame, the columns shared out between the processors.
#include "analyser/views/spectrogram/spectrogram.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

#include "analyser/dsp/windowing.h"
#include "analyser/model/log.h"
#include "analyser/model/palette.h"
#include "analyser/model/state.h"
#include "analyser/signal/samples.h"
#include "analyser/views/band.h"
#include "analyser/views/framescales.h"
#include "analyser/views/plotframe.h"
#include "analyser/views/spectrogram/column.h"
#include "core/dsp/hartley.h"
#include "core/io/processors.h"
#include "core/plot/devicemap.h"
#include "core/plot/logaxis.h"
#include "core/plot/segmentcolumns.h"
#include "core/plot/stretch.h"
#include "core/wav/samplerange.h"
#include "platform/canvas.h"

namespace {

// A drawing that transforms fewer samples than this in all (segments painted times the FFT length)
// paints on the calling thread alone: more threads would cost about what they save.
constexpr std::int64_t threadedwork = std::int64_t{1} << 21;

// Samples read at once, at most, where the painted segments overlap or follow one another.
constexpr std::int64_t blocksamples = std::int64_t{1} << 16;

int& threadsetting()
{
    static int threads = std::min(fileio::processors(), 8);
    return threads;
}

// The column painter of the calling thread's share: its buffers, sized by the first drawing, live as
// long as the program, so that a later drawing of the same size allocates nothing.
SpectrogramColumn& painter()
{
    static SpectrogramColumn column;
    return column;
}

// Brings shift, first sample and span into range: a shift of 1..n, a stretch of at least one step
// that lies within samples 1..nsamples.
void correctsegment(SpectrogramParams& p, int n, double nsamples)
{
    if (p.shift > n)
        p.shift = n;
    else if (p.shift < 1)  // the segment loop steps by the shift: zero would never end
        p.shift = 1;
    clampstretch(CountValue{p.first}, CountValue{p.segments}, nsamples);
}

// A segment whose cells cover a pixel column: its first sample and the columns its cells run
// between (see forpaintedsegments).
struct PaintedSegment {
    std::int64_t first;
    int left, right;
};

// The image and the transform every share paints with.
struct Columns {
    const std::vector<PaintedSegment>* segments;
    int n;
    const double* weights;  // null: the rectangular window
    std::uint32_t* const* lines;
    int width;
};

// The segments from .. to - 1 of a drawing, painted by one thread with a painter and buffers of its
// own. Their cells cover pixel columns no other share's cover.
struct Share {
    std::size_t from = 0, to = 0;
    SpectrogramColumn* column = nullptr;
    std::vector<std::int32_t> raw;  // samples of the file, from `held` on
    std::vector<double> buffer;     // the segment being transformed, from a 64-byte boundary on
    SampleReader::Scratch scratch;

    // Everything a share needs, so that nothing is allocated on its thread.
    void allocate(int n)
    {
        raw.resize(static_cast<std::size_t>(blocksamples + n));
        buffer.resize(static_cast<std::size_t>(n) + 8);
        scratch.bytes.reserve(raw.size() * sizeof(std::int32_t));
    }
};

// Each segment is the n samples from its first on. Segments that overlap or follow one another are
// read together, up to a block's worth of samples; one far from the last is read on its own, its n
// samples and no more. Each is windowed, transformed, laid out and painted into its columns.
void paintshare(const Columns& c, Share& share)
{
    const std::vector<PaintedSegment>& segments = *c.segments;
    const std::int64_t n = c.n;
    // The segment from a 64-byte boundary on, where the transform is fastest.
    double* block = share.buffer.data();
    block += (64 - reinterpret_cast<std::uintptr_t>(block) % 64) % 64 / sizeof(double);
    const auto room = static_cast<std::int64_t>(share.raw.size());
    std::int64_t held = 0, heldcount = 0;  // raw holds samples held .. held + heldcount - 1
    for (std::size_t i = share.from; i < share.to; ++i) {
        const PaintedSegment& seg = segments[i];
        const std::int64_t first = seg.first;
        if (heldcount == 0 || first < held || first + n > held + heldcount) {
            std::int64_t end = first + n;
            for (std::size_t j = i + 1;
                 j < share.to && segments[j].first <= end && segments[j].first + n - first <= room; ++j)
                end = segments[j].first + n;
            readsamplesat(first, share.raw.data(), static_cast<std::size_t>(end - first), 0, share.scratch);
            held = first;
            heldcount = end - first;
        }
        const std::int32_t* samples = share.raw.data() + (first - held);
        if (c.weights) {
            for (std::int64_t t = 0; t < n; ++t)
                block[t] = c.weights[t] * static_cast<double>(samples[t]);
        } else {
            for (std::int64_t t = 0; t < n; ++t)
                block[t] = samples[t];
        }
        realspectrum(c.n, block);
        share.column->lay(block);
        share.column->paint(c.lines, c.width, seg.left, seg.right);
    }
}

// Paints every segment, shared out in runs of neighbouring segments between as many threads as the
// setting and the work allow (each share's cells cover columns of their own, so the picture is
// the same on any number). `column` is prepared for the drawing; the other shares paint with copies.
void paintsegments(const Columns& c, SpectrogramColumn& column)
{
    const std::size_t count = c.segments->size();
    const std::int64_t work = static_cast<std::int64_t>(count) * c.n;
    const std::size_t threads = work < threadedwork
        ? 1
        : std::min<std::size_t>(static_cast<std::size_t>(threadsetting()), std::max<std::size_t>(count, 1));
    std::vector<Share> shares(threads);
    std::vector<SpectrogramColumn> copies(threads - 1, column);
    for (std::size_t k = 0; k < threads; ++k) {
        shares[k].from = count * k / threads;
        shares[k].to = count * (k + 1) / threads;
        shares[k].column = k == 0 ? &column : &copies[k - 1];
        shares[k].allocate(c.n);
    }
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    std::size_t started = 1;
    for (; started < threads; ++started) {
        try {
            helpers.emplace_back([&c, &share = shares[started]] { paintshare(c, share); });
        } catch (const std::system_error&) {
            break;  // no thread to be had: the shares left are painted here
        }
    }
    paintshare(c, shares[0]);
    for (std::size_t k = started; k < threads; ++k)
        paintshare(c, shares[k]);
    for (std::thread& t : helpers)
        t.join();
    for (const Share& share : shares)
        keepreaderror(share.scratch);
}

}  // namespace

void setspectrogramthreads(int threads)
{
    threadsetting() = std::max(threads, 1);
}

int spectrogramthreads()
{
    return threadsetting();
}

ViewDrawing drawspectrogram(plat::Canvas& canvas, const SignalDesc& signal, SpectrogramParams& p, Band* band)
{
    ViewDrawing d;
    const int n = fftlengthof(p.fftsize);
    correctsegment(p, n, signal.nsamples);
    const double rate = signal.samplerate;

    const double tfmin = p.fmin, tfmax = p.fmax;
    // On the logarithmic axis a lower limit at or below 0 Hz is drawn from the first bin.
    const int fscale = frequencyscale(p.logfrequency);
    const double flo = drawnlowerlimit(tfmin, rate, n, fscale);
    const double tsmin = p.first, tsdelta = p.segments;
    const double amin = p.amin, amax = p.amax;
    const int scale = amplitudescale(p.scale);
    const int shift = p.shift;
    double xlo = tsmin, xhi = tsmin + tsdelta;
    if (p.seconds) {
        xlo = (tsmin - 1) / rate;
        xhi = (tsmin + tsdelta - 1) / rate;
    }
    std::optional<FrameScales> scales;
    if (p.scales) {
        // The bar's colour levels are those of the cells, set below once the limits are known to map.
        const double fullscale = samplemax(signal.bytespersample);
        scales = FrameScales{
            timeticks(xlo, xhi, p.seconds), frequencyticks(flo, tfmax, fscale, true),
            ColourBar{amplitudeticks(amin, amax, scale, fullscale, true), amin, amax, scale, fullscale, 0, 0}, 0};
    }
    PlotMap m = framerect(canvas, scales, xlo, xhi, flo, tfmax);

    // A box without room for a plot, and limits that would divide by zero, end the drawing on a
    // cleared view, which then no longer answers the pointer: nothing it shows matches a mapping.
    if (!hasplotarea(m)) {
        noplotarea(canvas, band);
        d.plotted = false;
        return d;
    }
    const char* axis = nullptr;
    double lo = 0, hi = 0;
    if (tsdelta < 1 || degeneraterange(xlo, xhi, scalelinear, m.x1 - m.x0))
        axis = "horizontal", lo = xlo, hi = xhi;
    else if (degeneraterange(flo, tfmax, fscale, m.y1 - m.y0))
        axis = "frequency", lo = flo, hi = tfmax;
    else if (degeneraterange(amin, amax, scale, 255))
        axis = "amplitude", lo = amin, hi = amax;
    if (axis) {
        cannotplot(canvas, band, axis, lo, hi);
        d.plotted = false;
        return d;
    }

    if (fscale == scalelog) {
        const LogCoefficients c = logcoefficients(flo, tfmax, m.y1, m.y0);
        m.ay = c.a;
        m.by = c.b;
    } else {
        m.ay = (m.y1 - m.y0) / (tfmin - tfmax);
        m.by = m.y1 - tfmin * m.ay;
    }
    m.ax = (m.x1 - m.x0) / tsdelta;
    m.bx = m.x0 - tsmin * m.ax;
    d.map = m;
    double levelscale = 0, leveloffset = 0;
    if (scale == scalesqrt) {
        levelscale = 255 / (std::sqrt(amax) - std::sqrt(amin));
        leveloffset = 0 - std::sqrt(amin) * levelscale;
    } else if (scale == scalelog) {
        levelscale = 255 / (std::log(amax) - std::log(amin));
        leveloffset = 0 - std::log(amin) * levelscale;
    } else {
        levelscale = 255 / (amax - amin);
        leveloffset = 0 - levelscale * amin;
    }
    if (scales && scales->bar) {
        scales->bar->levelscale = levelscale;
        scales->bar->leveloffset = leveloffset;
    }
    d.levelscale = levelscale;
    d.leveloffset = leveloffset;

    clearview(canvas, band);
    if (!opensignal(signal))
        return d;
    const std::uint64_t s0 = static_cast<std::uint32_t>(tsmin);
    const std::uint64_t s1 = s0 + static_cast<std::uint32_t>(tsdelta);

    const std::int16_t grid = p.grid ? 1 : 0;
    plotframe(canvas, signal.file, xlo, xhi, flo, tfmax, m.x0, m.x1, m.y0, m.y1, grid,
              static_cast<std::int16_t>(fscale), scalelinear, scales ? &*scales : nullptr);

    // The cells are laid onto the device pixels of the picture, the screen's full resolution: the
    // same rules on the mapping carried onto them (at ratio 1 the logical pixels and the map itself).
    const PlotMap dm = devicemap(m, canvas.ratio());
    const double binscale = dm.ay * rate / n;
    unsigned colours[256];
    for (int c = 0; c < 256; ++c)
        colours[c] = palettecolour(c);
    SpectrogramColumn& column = painter();
    plat::DeviceUnits device(canvas);
    if (fscale == scalelog)
        column.preparelog(n, rate, dm.ay, dm.by, dm.y0, dm.y1, canvas.height(), scale, levelscale, leveloffset,
                          colours);
    else
        column.prepare(n, binscale, dm.by, dm.y0, dm.y1, canvas.height(), scale, levelscale, leveloffset, colours);

    // Only the segments whose cells cover a pixel column are read and transformed (found directly,
    // see forpaintedsegments): the picture of any other is nothing.
    std::vector<PaintedSegment> segments;
    forpaintedsegments(s0, s1, static_cast<std::uint64_t>(shift), dm.ax, dm.bx, dm.x0, dm.x1,
                       [&](std::uint64_t s, int left, int right) {
                           segments.push_back(PaintedSegment{static_cast<std::int64_t>(s), left, right});
                       });
    // The rows are taken here, on the thread that owns the picture; the painters write through them.
    std::vector<std::uint32_t*> lines(static_cast<std::size_t>(canvas.height()));
    for (int y = 0; y < canvas.height(); ++y)
        lines[static_cast<std::size_t>(y)] = canvas.scanLine(y);
    paintsegments(Columns{&segments, n, windowweights(p.window, n), lines.data(), canvas.width()}, column);
    canvas.changed();
    canvas.setUnits(plat::Units::Logical);  // the frame on top, in the view's own pixels

    plotframe(canvas, signal.file, xlo, xhi, flo, tfmax, m.x0, m.x1, m.y0, m.y1, grid,
              static_cast<std::int16_t>(fscale), scalelinear, scales ? &*scales : nullptr);
    closesignal();
    d.plotted = true;
    return d;
}
