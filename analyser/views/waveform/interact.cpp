/*
 * Computes new waveform settings from a key, a band, the wheel or Home, working on copies and
 * touching neither fields nor shared state. Pixel positions become sample numbers and values by
 * inverting the linear map in ViewPlace, so that map needs nonzero ax and ay. Keys do not keep the
 * stretch inside the signal; the drawing clamps it later.
 */
#include "analyser/views/waveform/interact.h"

#include <cmath>

#include "analyser/views/band.h"
#include "core/text/format.h"
#include "core/wav/samplerange.h"

namespace {

// Sample number under pixel column px (not clamped), and the value under pixel row py.
double sampleat(const PlotMap& m, int px)
{
    return (px - m.bx) / m.ax;
}

double valueat(const PlotMap& m, int py)
{
    // The drawing's ay is negative when ymax exceeds ymin, because rows grow downward: a larger py
    // gives a smaller value.
    return (py - m.by) / m.ay;
}

}  // namespace

std::optional<WaveformParams> wavekey(const WaveformParams& p, EventCode code, const ViewPlace&)
{
    WaveformParams r = p;
    switch (code) {
    case EventCode::keyA: r.segments = ascount(std::floor(p.segments * 0.5)); break;
    case EventCode::keyR: r.segments = ascount(p.segments * 2); break;
    case EventCode::less:
    case EventCode::comma:
    case EventCode::greater:
    case EventCode::period: {
        // The first sample by a quarter of the segment, back or forward.
        const double s = std::trunc(p.segments * 0.25);
        // With first 501 and segments 1000, s is 250 and first becomes 251 or 751. Below 4
        // segments s is 0 and nothing moves.
        const int direction = code == EventCode::less || code == EventCode::comma ? -1 : 1;
        r.first = ascount(p.first + direction * s);
        break;
    }
    // Only ymax moves: -100..100 becomes -100..0, and minus turns that back into -100..100.
    case EventCode::plus: r.ymax = asvalue((p.ymax + p.ymin) * 0.5); break;
    case EventCode::minus: r.ymax = asvalue(2 * p.ymax - p.ymin); break;
    case EventCode::arrowup:
    case EventCode::arrowdown: {
        // The vertical window by a quarter of its range, up or down in value.
        const double d = (p.ymax - p.ymin) * 0.25 * (code == EventCode::arrowup ? 1 : -1);
        r.ymin = asvalue(p.ymin + d);
        r.ymax = asvalue(p.ymax + d);
        break;
    }
    default: return std::nullopt;
    }
    return r;
}

WaveformParams wavezoom(const WaveformParams& p, const Band& b, const ViewPlace& at)
{
    WaveformParams r = p;
    double h = sampleat(at.map, b.bandx1);
    if (h < 1)
        h = 1;
    r.first = ascount(std::trunc(h));
    // A width needs only the scale, as bx cancels out: 200 pixels at ax 0.5 are 400 samples, even
    // when the left edge was raised to 1.
    r.segments = ascount(std::trunc((b.bandx2 - b.bandx1) / at.map.ax));
    r.ymin = asvalue(valueat(at.map, b.bandy2));
    r.ymax = asvalue(valueat(at.map, b.bandy1));
    return r;
}

WaveformParams wavehome(const WaveformParams& p, const ViewPlace& at)
{
    WaveformParams r = p;
    const double top = samplemax(at.bytespersample);
    r.ymax = ascount(top);
    r.ymin = ascount(-top - 1);
    r.first = ascount(1);
    // The drawing ends at first + segments, so starting from 1 this length reaches exactly sample
    // nsamples.
    r.segments = ascount(static_cast<double>(at.nsamples) - 1);
    return r;
}

WaveformParams wavewheel(const WaveformParams& p, const ViewPlace& at, int px, int py, double factor, bool vertical)
{
    const double nan = std::nan("");
    WaveformParams r = p;
    const double w = scaledat(at.map, px, py, vertical);
    if (vertical) {
        const AxisSpan a = zoomaxis({p.ymin, p.ymax, false, scalelinear, nan, nan}, w, factor);
        r.ymin = a.lo;
        r.ymax = a.hi;
    } else {
        // This pair is a start and a length, not two ends, so a.hi goes back into segments.
        const AxisSpan a =
            zoomaxis({p.first, p.segments, true, scalelinear, 1, static_cast<double>(at.nsamples)}, w, factor);
        r.first = a.lo;
        r.segments = a.hi;
    }
    return r;
}

std::string wavereadout(const WaveformParams& p, const ViewPlace& at, int px, int py)
{
    double h = sampleat(at.map, px);
    if (p.seconds)
        h = (h - 1) / at.samplerate;  // sample 1 is time 0
    return strings::format("H=%g V=%g", h, valueat(at.map, py));
}

SpectrumParams wavesegment(SpectrumParams q, const ViewPlace& at, int px)
{
    double n = sampleat(at.map, px);
    if (n < 0)
        n = 0;
    q.first = ascount(std::trunc(n));
    return q;
}
