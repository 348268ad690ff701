// The spectrogram drawing: the paint action of cspectrum. It corrects the segment fields, maps
// samples and hertz (by their logarithm after key L) onto the plot rectangle, transforms
// overlapping segments of the current signal and paints one column of palette-coloured cells per
// segment between two drawings of the frame.
#include "analyser/views/spectrogram/spectrogram.h"

#include <cmath>
#include <cstdint>
#include <cstring>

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
#include "core/plot/devicemap.h"
#include "core/plot/logaxis.h"
#include "core/plot/segmentcolumns.h"
#include "core/plot/stretch.h"
#include "core/wav/samplerange.h"
#include "platform/canvas.h"

namespace {

constexpr int maxfft = 16384;  // the longest FFT length, and the size of the segment buffers

// The column painter of every drawing: its buffers, sized by the first drawing, live as long as the
// program, so that a later drawing of the same size allocates nothing.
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

}  // namespace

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

    // Each segment is the n samples from s on. Only the segments whose cells cover a pixel column
    // are read and transformed (found directly, see forpaintedsegments): the picture of any other is
    // nothing. A segment that overlaps the one before takes the n - step samples they share from it
    // and reads the step that follow in the file; one far from it is read on its own, its n samples
    // and no more.
    std::int32_t raw[maxfft];
    alignas(64) double block[maxfft];  // where the transform is fastest
    std::int64_t held = -1;            // first sample of the segment in raw, -1 before the first
    std::int64_t next = -1;            // the sample the file stands at for sequential reading, -1: not placed
    forpaintedsegments(s0, s1, static_cast<std::uint64_t>(shift), dm.ax, dm.bx, dm.x0, dm.x1,
                       [&](std::uint64_t s, int left, int right) {
                           const auto first = static_cast<std::int64_t>(s);
                           const std::int64_t step = first - held;
                           if (held >= 0 && step < n) {
                               std::memmove(raw, raw + step, sizeof raw[0] * static_cast<std::size_t>(n - step));
                               if (next != held + n)
                                   seeksample(held + n);
                               readsamples(raw + (n - step), static_cast<std::size_t>(step), 0);
                               next = first + n;
                           } else {
                               readsamplesat(first, raw, static_cast<std::size_t>(n), 0);
                           }
                           held = first;
                           for (int i = 0; i < n; ++i)
                               block[i] = raw[i];
                           applywindow(block, p.window, n);
                           realspectrum(n, block);
                           column.lay(block);
                           column.paint(canvas, left, right);
                       });
    canvas.changed();
    canvas.setUnits(plat::Units::Logical);  // the frame on top, in the view's own pixels

    plotframe(canvas, signal.file, xlo, xhi, flo, tfmax, m.x0, m.x1, m.y0, m.y1, grid,
              static_cast<std::int16_t>(fscale), scalelinear, scales ? &*scales : nullptr);
    closesignal();
    d.plotted = true;
    return d;
}
