// The spectrum view's drawing: the amplitude spectrum of one segment as a line over frequency (on a
// linear axis, or a logarithmic one after key L), with the palette bar at the left, the sample range
// in the caption and the peak in the log.
#include "analyser/views/spectrum/spectrum.h"
#include "core/text/format.h"

#include <cmath>

#include "analyser/dsp/windowing.h"
#include "analyser/model/log.h"
#include "analyser/model/palette.h"
#include "analyser/model/state.h"
#include "analyser/signal/samples.h"
#include "analyser/views/band.h"
#include "analyser/views/framescales.h"
#include "analyser/views/plotframe.h"
#include "analyser/views/spectrum/columnline.h"
#include "analyser/views/spectrum/segment.h"
#include "core/dsp/amplitudes.h"
#include "core/dsp/hartley.h"
#include "core/plot/amplitudescale.h"
#include "core/plot/devicemap.h"
#include "core/plot/logaxis.h"
#include "core/wav/samplerange.h"
#include "platform/canvas.h"

namespace {

constexpr int palettebarright = 32;  // the column right of the palette bar's frame

// The 256 palette colours as rows 20 pixels wide, colour 0 at the bottom row yc, in a white frame,
// centred on the middle of the plot rectangle.
void drawpalettebar(plat::Canvas& c, const PlotMap& m)
{
    const int yc = (m.y0 + m.y1) / 2 + 128;
    c.setPenColour(plat::clWhite);
    c.setBrushColour(plat::clBlack);
    c.rectangle(8, yc + 2, 32, yc - 257);
    // Each colour fills its row, columns 10..29, at any device pixel ratio.
    for (int i = 0; i < 256; ++i) {
        c.setBrushColour(palettecolour(i));
        c.fillRect(10, yc - i, 30, yc - i + 1);
    }
    c.setBrushColour(plat::clBlack);
}

// The line through the amplitudes m[0..h-1] of an n-point transform, bin k at k * samplerate / n
// (placed by its logarithm when fscale is scalelog, bin 0 then on the left edge): the pixels of a
// moveTo to bin 0 and a lineTo to each later bin, laid onto the device pixels of the picture (at
// ratio 1 the logical ones, through the view's own map).
void drawspectrumline(plat::Canvas& c, const PlotMap& view, const double* amp, int h, int n, int scale, int fscale,
                      double rate)
{
    plat::DeviceUnits device(c);
    const PlotMap m = devicemap(view, c.ratio());
    ColumnLine line(c);
    for (int k = 0; k < h; ++k)
        line.add(mapvalue(scalevalue(k * rate / n, fscale), m.ax, m.bx, m.x0, m.x1),
                 mapvalue(scaledamplitude(amp[k], scale), m.ay, m.by, m.y0, m.y1));
    line.finish();
}

}  // namespace

const char* modename(SpectrumMode mode)
{
    return mode == SpectrumMode::peakhold ? "Peak hold" : "Average";
}

std::string overcaption(const SpectrumOver& over)
{
    const long long count = over.run.count();
    return strings::format("%s of %lld segment%s at samples %lld-%lld", modename(over.mode), count,
                           count == 1 ? "" : "s", static_cast<long long>(over.run.first),
                           static_cast<long long>(over.run.last + over.run.n - 1));
}

ViewDrawing drawspectrum(plat::Canvas& c, const SignalDesc& signal, SpectrumParams& p, Band* band,
                         const SpectrumOver* over)
{
    ViewDrawing d;
    const double rate = signal.samplerate;
    // The first sample within the signal: below 1 it is 1, beyond the last sample the one before it
    // (never less than 1), as the field's guard writes it.
    const double nsamples = signal.nsamples;
    if (p.first < 1)
        p.first = ascount(1);
    if (p.first > nsamples)
        p.first = ascount(nsamples - 1 >= 1 ? nsamples - 1 : 1);

    const double fmin = p.fmin, fmax = p.fmax, amin = p.amin, amax = p.amax;
    const int scale = amplitudescale(p.scale);
    const int n = fftlengthof(p.fftsize);
    // On the logarithmic axis a lower limit at or below 0 Hz is drawn from the first bin.
    const int fscale = frequencyscale(p.logfrequency);
    const double flo = fscale == scalelog ? drawnlowerlimit(fmin, rate, n, fscale) : fmin;

    std::optional<FrameScales> scales;
    if (p.scales) {
        // The palette bar keeps its columns at the left; the amplitude's labels stand right of it.
        scales = FrameScales{frequencyticks(flo, fmax, fscale, false),
                             amplitudeticks(amin, amax, scale, samplemax(signal.bytespersample), true), std::nullopt,
                             palettebarright + 2};
    }
    PlotMap m = framerect(c, scales, flo, fmax, amin, amax);
    if (fscale == scalelog) {
        const LogCoefficients lc = logcoefficients(flo, fmax, m.x0, m.x1);
        m.ax = lc.a;
        m.bx = lc.b;
    } else {
        m.ax = (m.x1 - m.x0) / (fmax - fmin);
        m.bx = m.x1 - fmax * m.ax;
    }
    const double gmin = scalevalue(amin, scale), gmax = scalevalue(amax, scale);
    m.ay = (m.y0 - m.y1) / (gmax - gmin);
    m.by = m.y1 - gmin * m.ay;

    if (!hasplotarea(m)) {
        noplotarea(c, band);
        d.plotted = false;
        return d;
    }
    // Limits that give no scale (equal, or a root or logarithm of a limit out of its domain) are
    // reported once; nothing is divided by them and the view stays cleared.
    if (degeneraterange(flo, fmax, fscale, m.x1 - m.x0)) {
        cannotplot(c, band, "frequency", flo, fmax);
        d.plotted = false;
        return d;
    }
    if (degeneraterange(amin, amax, scale, m.y1 - m.y0)) {
        cannotplot(c, band, "amplitude", amin, amax);
        d.plotted = false;
        return d;
    }
    clearview(c, band);

    if (over) {
        // The spectrum over the segments: the frame at once, the line once the spectra are ready.
        drawpalettebar(c, m);
        plotframe(c, signal.file, flo, fmax, amin, amax, m.x0, m.x1, m.y0, m.y1, p.grid ? 1 : 0,
                  static_cast<std::int16_t>(scale), static_cast<std::int16_t>(fscale), scales ? &*scales : nullptr);
        d.map = m;
        d.plotted = true;
        if (!over->spectra) {
            d.caption = withaxisnote(overcaption(*over) + ": computing", p.logfrequency);
            return d;
        }
        d.caption = withaxisnote(overcaption(*over), p.logfrequency);
        c.setPenColour(plat::clWhite);
        const int h = n / 2;
        double* x = segmentbuffer();
        over->spectra->amplitudes(over->mode, x);
        const Peak top = findpeak(x, h);
        drawspectrumline(c, m, x, h, n, scale, fscale, rate);
        logprintf("%s of %lld segments of samples %lld - %lld  Max. amplitude: %g, at %g Hz ", modename(over->mode),
                  static_cast<long long>(over->spectra->segments()), static_cast<long long>(over->run.first),
                  static_cast<long long>(over->run.last + n - 1), top.amplitude, top.bin * rate / n);
        return d;
    }

    if (!opensignal(signal))
        return d;
    const auto first = static_cast<std::int64_t>(std::trunc(p.first));
    Peak peak{0, -1.0};
    {
        SignalCloser closer;
        drawpalettebar(c, m);
        plotframe(c, signal.file, flo, fmax, amin, amax, m.x0, m.x1, m.y0, m.y1, p.grid ? 1 : 0,
                  static_cast<std::int16_t>(scale), static_cast<std::int16_t>(fscale), scales ? &*scales : nullptr);

        d.caption = withaxisnote(strings::format("Spectrum at samples %lu-%lu", static_cast<unsigned long>(first),
                                                 static_cast<unsigned long>(first + n - 1)),
                                 p.logfrequency);
        c.setPenColour(plat::clWhite);

        double* x = segmentbuffer();
        readsegment(first, n, x);
        applywindow(x, p.window, n);
        realspectrum(n, x);
        const int h = spectrumamplitudes(x, n);
        peak = findpeak(x, h);
        drawspectrumline(c, m, x, h, n, scale, fscale, rate);
    }
    logprintf("Spectrum of samples %lu - %lu  Max. amplitude: %g, at %g Hz ", static_cast<unsigned long>(first),
              static_cast<unsigned long>(first + n - 1), peak.amplitude, peak.bin * rate / n);
    d.map = m;
    d.plotted = true;
    return d;
}
