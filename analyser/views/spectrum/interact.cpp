#include "analyser/views/spectrum/interact.h"

#include <cmath>

#include "analyser/views/band.h"
#include "core/dsp/fftlength.h"
#include "core/plot/amplitudescale.h"
#include "core/plot/logaxis.h"
#include "core/text/format.h"
#include "core/wav/samplerange.h"

namespace {

int axisscale(const SpectrumParams& p)
{
    return frequencyscale(p.logfrequency);
}

double frequencyat(const SpectrumParams& p, const PlotMap& m, double px)
{
    return axisfrequency((px - m.bx) / m.ax, axisscale(p));
}

// The lower frequency limit as drawn (see drawnlowerlimit).
double drawnlow(const SpectrumParams& p, const ViewPlace& at)
{
    return drawnlowerlimit(p.fmin, at.samplerate, fftlengthof(p.fftsize), axisscale(p));
}

// Frequency span: zoom keeping the left edge (in ratio on the logarithmic axis).
void zoomfrequency(SpectrumParams& r, const ViewPlace& at, double factor)
{
    if (axisscale(r) == scalelog)
        r.fmax = asvalue(logzoomtop(drawnlow(r, at), r.fmax, factor));
    else
        r.fmax = asvalue(r.fmin + factor * (r.fmax - r.fmin));
}

// Pan by a quarter of the span (in ratio on the logarithmic axis).
void panfrequency(SpectrumParams& r, const ViewPlace& at, int direction)
{
    if (axisscale(r) == scalelog) {
        const double low = drawnlow(r, at), q = std::pow(logquarter(low, r.fmax), direction);
        r.fmin = asvalue(low * q);
        r.fmax = asvalue(r.fmax * q);
        return;
    }
    const double d = 0.25 * (r.fmax - r.fmin) * direction;
    r.fmin = asvalue(r.fmin + d);
    r.fmax = asvalue(r.fmax + d);
}

// "+" and "-": the top of the amplitude axis so that the span in the scale's own units halves or
// doubles, the bottom kept.
void zoomamplitude(SpectrumParams& r, bool in)
{
    const double amin = r.amin, amax = r.amax;
    double top;
    switch (amplitudescale(r.scale)) {
    case scalesqrt: {
        const double q = std::sqrt(amax), b = std::sqrt(amin);
        top = in ? (q + b) * 0.5 : 2 * q - b;
        top *= top;
        break;
    }
    case scalelog: {
        const double q = amax / amin;
        top = in ? amin * std::sqrt(q) : amin * q * q;
        break;
    }
    default: top = in ? (amax + amin) * 0.5 : 2 * amax - amin;
    }
    r.amax = asvalue(top);
}

// Up and Down: both ends of the amplitude axis by a quarter of its span in the scale's units.
void panamplitude(SpectrumParams& r, bool up)
{
    const double amin = r.amin, amax = r.amax;
    switch (amplitudescale(r.scale)) {
    case scalesqrt: {
        const double rmin = std::sqrt(amin), rmax = std::sqrt(amax);
        const double d = 0.25 * (rmax - rmin);
        if (up) {
            r.amin = asvalue((rmin + d) * (rmin + d));
            r.amax = asvalue((rmax + d) * (rmax + d));
        } else if (d < rmin) {
            r.amin = asvalue((rmin - d) * (rmin - d));
            r.amax = asvalue((rmax - d) * (rmax - d));
        } else {
            // The bottom would pass zero: it stops at 0.01 and the span is kept.
            r.amin = asvalue(0.01);
            const double top = std::sqrt(0.01) + 4 * d;
            r.amax = asvalue(top * top);
        }
        break;
    }
    case scalelog: {
        const double q = std::sqrt(std::sqrt(amax / amin));
        r.amin = asvalue(up ? amin * q : amin / q);
        r.amax = asvalue(up ? amax * q : amax / q);
        break;
    }
    default: {
        const double d = 0.25 * (amax - amin) * (up ? 1 : -1);
        r.amin = asvalue(amin + d);
        r.amax = asvalue(amax + d);
    }
    }
}

}  // namespace

std::optional<SpectrumParams> spectrumkey(const SpectrumParams& p, EventCode code, const ViewPlace& at)
{
    SpectrumParams r = p;
    switch (code) {
    case EventCode::keyA: zoomfrequency(r, at, 0.5); break;
    case EventCode::keyR: zoomfrequency(r, at, 2); break;
    case EventCode::comma:
    case EventCode::less: panfrequency(r, at, -1); break;
    case EventCode::period:
    case EventCode::greater: panfrequency(r, at, 1); break;
    case EventCode::plus: zoomamplitude(r, true); break;
    case EventCode::minus: zoomamplitude(r, false); break;
    case EventCode::arrowup: panamplitude(r, true); break;
    case EventCode::arrowdown: panamplitude(r, false); break;
    // The segment moves by one sample or by the shift step; the drawing brings it back into the signal.
    case EventCode::closebrace: r.first = ascount(p.first + 1); break;
    case EventCode::openbrace: r.first = ascount(p.first - 1); break;
    case EventCode::closebracket: r.first = ascount(p.first + p.shift); break;
    case EventCode::openbracket: r.first = ascount(p.first - p.shift); break;
    case EventCode::keyL: r.logfrequency = !p.logfrequency; break;
    case EventCode::keyV: r.mode = (p.mode + 1) % 3; break;
    default: return std::nullopt;
    }
    return r;
}

SpectrumParams spectrumzoom(const SpectrumParams& p, const Band& b, const ViewPlace& at)
{
    SpectrumParams r = p;
    const int scale = amplitudescale(p.scale);
    r.fmax = asvalue(frequencyat(p, at.map, b.bandx2));
    r.fmin = asvalue(frequencyat(p, at.map, b.bandx1));
    r.amax = asvalue(amplitudeat((b.bandy1 - at.map.by) / at.map.ay, scale));
    r.amin = asvalue(amplitudeat((b.bandy2 - at.map.by) / at.map.ay, scale));
    return r;
}

SpectrumParams spectrumhome(const SpectrumParams& p, const ViewPlace& at)
{
    SpectrumParams r = p;
    r.fmin = asvalue(0);
    r.fmax = asvalue(at.samplerate / 2);
    return r;
}

SpectrumParams spectrumwheel(const SpectrumParams& p, const ViewPlace& at, int px, int py, double factor, bool vertical)
{
    SpectrumParams r = p;
    const double w = scaledat(at.map, px, py, vertical);
    if (vertical) {
        const double nan = std::nan("");
        const AxisSpan a = zoomaxis({p.amin, p.amax, false, amplitudescale(p.scale), nan, nan}, w, factor);
        r.amin = a.lo;
        r.amax = a.hi;
        return r;
    }
    const double rate = at.samplerate;
    const bool log = axisscale(p) == scalelog;
    const AxisSpan a = zoomaxis(
        {p.fmin, p.fmax, false, log ? scalelog : scalelinear, log ? rate / fftlengthof(p.fftsize) : 0, rate / 2}, w,
        factor);
    r.fmin = a.lo;
    r.fmax = a.hi;
    return r;
}

std::string spectrumreadout(const SpectrumParams& p, const ViewPlace& at, int px, int py)
{
    const double t = (py - at.map.by) / at.map.ay;
    const int scale = amplitudescale(p.scale);
    const double m = amplitudeat(t, scale);
    std::string text = strings::format("F=%g Hz M=%g", frequencyat(p, at.map, px), m);
    // On the logarithmic scale also the level relative to full scale, the sample size's largest value.
    if (scale == scalelog && at.bytespersample > 0)
        text += strings::format(" %.1f dBFS", 20 * std::log10(m / samplemax(at.bytespersample)));
    return text;
}
