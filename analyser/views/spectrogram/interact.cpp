/*
 * Turns keys, a released band, the wheel and pointer positions into new view settings. Each step
 * copies the settings it is given, changes limits in the copy and returns it, so nothing takes
 * effect until the caller stores the result. Pixels become samples and hertz through the map in
 * the ViewPlace, which has to belong to the drawing the pointer is over.
 */
#include "analyser/views/spectrogram/interact.h"

#include <algorithm>
#include <cmath>

#include "analyser/views/band.h"
#include "core/dsp/fftlength.h"
#include "core/plot/logaxis.h"
#include "core/text/format.h"

namespace {

double sampleat(const PlotMap& m, int px)
{
    // Inverts px = ax * sample + bx: with ax 0.5 and bx 39.5, column 40 is sample 1. Nothing is
    // clamped, so columns outside the plot give samples outside the stretch.
    return (px - m.bx) / m.ax;
}

int axisscale(const SpectrogramParams& p)
{
    return frequencyscale(p.logfrequency);
}

double frequencyat(const SpectrogramParams& p, const PlotMap& m, int py)
{
    return axisfrequency((py - m.by) / m.ay, axisscale(p));
}

// The lower frequency limit as drawn (see drawnlowerlimit).
double drawnlow(const SpectrogramParams& p, const ViewPlace& at)
{
    return drawnlowerlimit(p.fmin, at.samplerate, fftlengthof(p.fftsize), axisscale(p));
}

// "+" and "-": the top of the frequency range so that the range halves or doubles, the minimum kept
// (in ratio on the logarithmic axis).
void zoomfrequency(SpectrogramParams& r, const ViewPlace& at, double factor)
{
    // On the linear axis the factor only picks the direction: 1000..5000 Hz becomes 1000..3000
    // below 1, otherwise 1000..9000.
    if (axisscale(r) == scalelog)
        r.fmax = asvalue(logzoomtop(drawnlow(r, at), r.fmax, factor));
    else if (factor < 1)
        r.fmax = asvalue((r.fmin + r.fmax) * 0.5);
    else
        r.fmax = asvalue(2 * r.fmax - r.fmin);
}

// Up and Down: both frequency limits by a quarter of the range (in ratio on the logarithmic axis).
void shiftfrequencies(SpectrogramParams& r, const ViewPlace& at, double sign)
{
    if (axisscale(r) == scalelog) {
        // Starts from the drawn limit because a ratio cannot move a lower limit of 0 Hz. The sign
        // is the exponent, so -1 divides: 100..1600 Hz has q = 2 and moves up to 200..3200.
        const double low = drawnlow(r, at), q = std::pow(logquarter(low, r.fmax), sign);
        r.fmin = asvalue(low * q);
        r.fmax = asvalue(r.fmax * q);
        return;
    }
    // Taken before either limit changes, so both move equally and the range keeps its width.
    const double d = (r.fmax - r.fmin) * 0.25;
    r.fmin = asvalue(r.fmin + sign * d);
    r.fmax = asvalue(r.fmax + sign * d);
}

}  // namespace

std::optional<SpectrogramParams> spectrogramkey(const SpectrogramParams& p, EventCode code, const ViewPlace& at)
{
    SpectrogramParams r = p;
    // A stretch under 4 samples gives a step of 0, and panning then leaves the first sample where
    // it is.
    const double panstep = std::trunc(p.segments * 0.25);  // a quarter of the stretch, whole samples
    switch (code) {
    case EventCode::plus: zoomfrequency(r, at, 0.5); break;
    case EventCode::minus: zoomfrequency(r, at, 2); break;
    case EventCode::comma:
    case EventCode::less: r.first = ascount(p.first - panstep); break;
    case EventCode::period:
    case EventCode::greater: r.first = ascount(p.first + panstep); break;
    case EventCode::keyA: r.segments = ascount(std::floor(p.segments * 0.5)); break;
    case EventCode::keyR: r.segments = ascount(p.segments * 2); break;
    case EventCode::arrowup: shiftfrequencies(r, at, 1); break;
    case EventCode::arrowdown: shiftfrequencies(r, at, -1); break;
    case EventCode::keyL: r.logfrequency = !p.logfrequency; break;
    default: return std::nullopt;
    }
    return r;
}

SpectrogramParams spectrogramzoom(const SpectrogramParams& p, const Band& b, const ViewPlace& at)
{
    SpectrogramParams r = p;
    r.first = ascount(std::trunc(std::max(sampleat(at.map, b.bandx1), 1.0)));
    r.segments = ascount(std::trunc((b.bandx2 - b.bandx1) / at.map.ax));
    // Pixel rows grow downwards, so the band's larger row holds the lower frequency.
    r.fmin = asvalue(frequencyat(p, at.map, b.bandy2));
    r.fmax = asvalue(frequencyat(p, at.map, b.bandy1));
    return r;
}

SpectrogramParams spectrogramhome(const SpectrogramParams& p, const ViewPlace& at)
{
    SpectrogramParams r = p;
    r.first = ascount(1);
    r.segments = ascount(static_cast<double>(at.nsamples) - 1);
    r.fmin = asvalue(0);
    r.fmax = asvalue(at.samplerate / 2);
    return r;
}

SpectrogramParams spectrogramwheel(const SpectrogramParams& p, const ViewPlace& at, int px, int py, double factor,
                                   bool vertical)
{
    SpectrogramParams r = p;
    const double w = scaledat(at.map, px, py, vertical);
    const double rate = at.samplerate;
    if (vertical) {
        const bool log = axisscale(p) == scalelog;
        // The logarithmic axis cannot reach 0 Hz, so its lowest bound is the first bin, rate / FFT
        // length.
        const AxisSpan a = zoomaxis(
            {p.fmin, p.fmax, false, log ? scalelog : scalelinear, log ? rate / fftlengthof(p.fftsize) : 0, rate / 2}, w,
            factor);
        r.fmin = a.lo;
        r.fmax = a.hi;
    } else {
        // On the time axis the second value is a width, not an end, hence a.hi goes into segments.
        const AxisSpan a =
            zoomaxis({p.first, p.segments, true, scalelinear, 1, static_cast<double>(at.nsamples)}, w, factor);
        r.first = a.lo;
        r.segments = a.hi;
    }
    return r;
}

std::string spectrogramreadout(const SpectrogramParams& p, const ViewPlace& at, int px, int py)
{
    double h = sampleat(at.map, px);
    // Samples count from 1, so sample 1 reads 0 s and, at 8000 Hz, sample 8001 reads 1 s.
    if (p.seconds)
        h = (h - 1) / at.samplerate;
    return strings::format("H=%g F=%g Hz", h, frequencyat(p, at.map, py));
}

SpectrumParams spectrogramsegment(SpectrumParams q, const SpectrogramParams& p, const ViewPlace& at, int px)
{
    // The floor here is 0, not 1 as for a band; drawing the spectrum raises a first sample below 1
    // to 1.
    q.first = ascount(std::trunc(std::max(sampleat(at.map, px), 0.0)));
    q.amin = asvalue(p.amin);
    q.amax = asvalue(p.amax);
    q.fmin = asvalue(p.fmin);
    q.fmax = asvalue(p.fmax);
    return q;
}
