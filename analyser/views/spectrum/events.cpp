// The spectrum view's interaction: rubber-band zoom, read-out, keys that zoom and pan both axes,
// keys that step the segment, and the grid switch. Every change rewrites fields of the spectrum
// parameters and draws again.
#include "core/text/format.h"
#include "views/spectrum/spectrum.h"

#include <cmath>

#include "platform/convert.h"
#include "platform/ui.h"
#include "shell/state.h"
#include "shell/windows.h"
#include "views/band.h"
#include "views/plotframe.h"
#include "views/spectrum/spectrumscale.h"

namespace {

double field(plat::Edit* e)
{
    return plat::strtofloat(e->text());
}

void setfield(plat::Edit* e, double v)
{
    e->setText(plat::fmtlg(v));
}

plat::Canvas& canvas()
{
    return ffft->cfft->canvas();
}

// The band's rectangle becomes the new frequency and amplitude limits (a drag to the right and down).
void zoomtoband(const Band& b)
{
    const PlotMap& m = state().spectrummap;
    const int scale = spectrumscale();
    setfield(fpfft->tfftfmax, (b.bandx2 - m.bx) / m.ax);
    setfield(fpfft->tfftfmin, (b.bandx1 - m.bx) / m.ax);
    const double ttop = (b.bandy1 - m.by) / m.ay;
    const double tbottom = (b.bandy2 - m.by) / m.ay;
    setfield(fpfft->tfftamax, amplitudeat(ttop, scale));
    setfield(fpfft->tfftamin, amplitudeat(tbottom, scale));
}

void onband(char code, int x, int y)
{
    Band& band = state().spectruminput.band;
    switch (bandevent(canvas(), band, code, static_cast<std::int16_t>(x - 1), static_cast<std::int16_t>(y - 1))) {
    case BandAction::zoom:
        zoomtoband(band);
        plotspectrum();
        break;
    case BandAction::redraw: plotspectrum(); break;
    case BandAction::none: break;
    }
}

// Frequency and amplitude under pixel (x - 1, y - 1), written at the top left of the plot.
void readout(int x, int y)
{
    const PlotMap& m = state().spectrummap;
    const double f = ((x - 1) - m.bx) / m.ax;
    const double t = ((y - 1) - m.by) / m.ay;
    const std::string text = strings::format("F=%g Hz M=%g", f, amplitudeat(t, spectrumscale()));
    showreadout(canvas(), m, 1, text);
}

// Frequency span: zoom keeping the left edge, or pan by a quarter of the span.
void zoomfrequency(double factor)
{
    const double fmin = field(fpfft->tfftfmin), fmax = field(fpfft->tfftfmax);
    setfield(fpfft->tfftfmax, fmin + factor * (fmax - fmin));
}

void panfrequency(int direction)
{
    const double fmin = field(fpfft->tfftfmin), fmax = field(fpfft->tfftfmax);
    const double d = 0.25 * (fmax - fmin) * direction;
    setfield(fpfft->tfftfmin, fmin + d);
    setfield(fpfft->tfftfmax, fmax + d);
}

// '+' and '-': the top of the amplitude axis so that the span in the scale's own units halves or
// doubles, the bottom kept.
void zoomamplitude(bool in)
{
    const double amin = field(fpfft->tfftamin), amax = field(fpfft->tfftamax);
    double top;
    switch (spectrumscale()) {
    case scalesqrt: {
        const double r = std::sqrt(amax), b = std::sqrt(amin);
        top = in ? (r + b) * 0.5 : 2 * r - b;
        top *= top;
        break;
    }
    case scalelog: {
        const double r = amax / amin;
        top = in ? amin * std::sqrt(r) : amin * r * r;
        break;
    }
    default:
        top = in ? (amax + amin) * 0.5 : 2 * amax - amin;
    }
    setfield(fpfft->tfftamax, top);
}

// Up and Down arrows: both ends of the amplitude axis by a quarter of its span in the scale's units.
void panamplitude(bool up)
{
    const double amin = field(fpfft->tfftamin), amax = field(fpfft->tfftamax);
    switch (spectrumscale()) {
    case scalesqrt: {
        const double rmin = std::sqrt(amin), rmax = std::sqrt(amax);
        const double d = 0.25 * (rmax - rmin);
        if (up) {
            setfield(fpfft->tfftamin, (rmin + d) * (rmin + d));
            setfield(fpfft->tfftamax, (rmax + d) * (rmax + d));
        } else if (d < rmin) {
            setfield(fpfft->tfftamin, (rmin - d) * (rmin - d));
            setfield(fpfft->tfftamax, (rmax - d) * (rmax - d));
        } else {
            // The bottom would pass zero: it stops at 0.01 and the span is kept.
            setfield(fpfft->tfftamin, 0.01);
            const double top = std::sqrt(0.01) + 4 * d;
            setfield(fpfft->tfftamax, top * top);
        }
        break;
    }
    case scalelog: {
        const double r = std::sqrt(std::sqrt(amax / amin));
        setfield(fpfft->tfftamin, up ? amin * r : amin / r);
        setfield(fpfft->tfftamax, up ? amax * r : amax / r);
        break;
    }
    default: {
        const double d = 0.25 * (amax - amin) * (up ? 1 : -1);
        setfield(fpfft->tfftamin, amin + d);
        setfield(fpfft->tfftamax, amax + d);
    }
    }
}

// Moves the segment by `step` samples; the drawing brings it back into the signal.
void stepsegment(double step)
{
    fpfft->tfftsmin->setText(plat::fmtcount(field(fpfft->tfftsmin) + step));
}

double shiftstep()
{
    return plat::strtoint(fpspectrum->tshift->text());
}

char uppercase(char code)
{
    return (code >= 'a' && code <= 'z') ? static_cast<char>(code - 'a' + 'A') : code;
}

}  // namespace

void spectrumevent(char code, int x, int y)
{
    AnalysisState& st = state();
    if (!st.spectrumplotted)
        return;
    if (st.spectruminput.band.active) {
        onband(code, x, y);
        return;
    }
    switch (uppercase(code)) {
    case '1':
        startband(canvas(), st.spectruminput.band, static_cast<std::int16_t>(x - 1), static_cast<std::int16_t>(y - 1));
        return;
    case '2':
    case ' ': readout(x, y); return;
    case 'A': zoomfrequency(0.5); break;
    case 'R': zoomfrequency(2); break;
    case ',':
    case '<': panfrequency(-1); break;
    case '.':
    case '>': panfrequency(1); break;
    case '+': zoomamplitude(true); break;
    case '-': zoomamplitude(false); break;
    case '^': panamplitude(true); break;
    case '_': panamplitude(false); break;
    case '}': stepsegment(1); break;
    case '{': stepsegment(-1); break;
    case ']': stepsegment(shiftstep()); break;
    case '[': stepsegment(-shiftstep()); break;
    case 'G': st.showgrid = !st.showgrid; break;
    default: return;
    }
    plotspectrum();
}
