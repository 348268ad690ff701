// The spectrum view's interaction: rubber-band zoom, read-out, keys that zoom and pan both axes,
// keys that step the segment, the grid switch and the switch of the frequency axis between linear
// and logarithmic. Every change rewrites fields of the spectrum parameters and draws again.
#include "analyser/views/spectrum/spectrum.h"
#include "core/text/format.h"

#include <cmath>

#include "analyser/dsp/windowing.h"
#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/views/band.h"
#include "analyser/views/fields.h"
#include "analyser/views/plotframe.h"
#include "analyser/views/spectrum/spectrumscale.h"
#include "analyser/views/viewevent.h"
#include "core/plot/logaxis.h"
#include "core/text/convert.h"
#include "platform/ui.h"

namespace {

plat::Canvas& canvas()
{
    return ffft->cfft->canvas();
}

// The scale of the frequency axis: logarithmic after key L.
int axisscale()
{
    return frequencyscale(state().spectrumlogaxis != 0);
}

// The frequency at pixel column px.
double frequencyat(double px)
{
    const PlotMap& m = state().spectrummap;
    return axisfrequency((px - m.bx) / m.ax, axisscale());
}

// The lower frequency limit as drawn (see drawnlowerlimit).
double drawnlow()
{
    return drawnlowerlimit(fieldvalue(*fpfft->tfftfmin), state().samplerate, fftlength(), axisscale());
}

// Key L: the other frequency axis; the drawing names it in the window's caption, and so does the
// caption at once, should the drawing end early.
void switchaxis()
{
    AnalysisState& st = state();
    st.spectrumlogaxis = st.spectrumlogaxis == 0 ? 1 : 0;
    ffft->setCaption(withaxisnote(ffft->caption(), st.spectrumlogaxis != 0));
}

// The band's rectangle becomes the new frequency and amplitude limits (a drag to the right and down).
void zoomtoband(const Band& b)
{
    const PlotMap& m = state().spectrummap;
    const int scale = spectrumscale();
    writevalue(*fpfft->tfftfmax, frequencyat(b.bandx2));
    writevalue(*fpfft->tfftfmin, frequencyat(b.bandx1));
    const double ttop = (b.bandy1 - m.by) / m.ay;
    const double tbottom = (b.bandy2 - m.by) / m.ay;
    writevalue(*fpfft->tfftamax, amplitudeat(ttop, scale));
    writevalue(*fpfft->tfftamin, amplitudeat(tbottom, scale));
}

// The read-out: frequency and amplitude under pixel (px, py).
std::string readout(std::int16_t px, std::int16_t py)
{
    const PlotMap& m = state().spectrummap;
    const double f = frequencyat(px);
    const double t = (py - m.by) / m.ay;
    return strings::format("F=%g Hz M=%g", f, amplitudeat(t, spectrumscale()));
}

// Frequency span: zoom keeping the left edge, or pan by a quarter of the span (in ratio on the
// logarithmic axis).
void zoomfrequency(double factor)
{
    if (axisscale() == scalelog) {
        writevalue(*fpfft->tfftfmax, logzoomtop(drawnlow(), fieldvalue(*fpfft->tfftfmax), factor));
        return;
    }
    const double fmin = fieldvalue(*fpfft->tfftfmin), fmax = fieldvalue(*fpfft->tfftfmax);
    writevalue(*fpfft->tfftfmax, fmin + factor * (fmax - fmin));
}

void panfrequency(int direction)
{
    if (axisscale() == scalelog) {
        const double low = drawnlow(), fmax = fieldvalue(*fpfft->tfftfmax);
        const double r = std::pow(logquarter(low, fmax), direction);
        writevalue(*fpfft->tfftfmin, low * r);
        writevalue(*fpfft->tfftfmax, fmax * r);
        return;
    }
    const double fmin = fieldvalue(*fpfft->tfftfmin), fmax = fieldvalue(*fpfft->tfftfmax);
    const double d = 0.25 * (fmax - fmin) * direction;
    writevalue(*fpfft->tfftfmin, fmin + d);
    writevalue(*fpfft->tfftfmax, fmax + d);
}

// '+' and '-': the top of the amplitude axis so that the span in the scale's own units halves or
// doubles, the bottom kept.
void zoomamplitude(bool in)
{
    const double amin = fieldvalue(*fpfft->tfftamin), amax = fieldvalue(*fpfft->tfftamax);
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
    default: top = in ? (amax + amin) * 0.5 : 2 * amax - amin;
    }
    writevalue(*fpfft->tfftamax, top);
}

// Up and Down arrows: both ends of the amplitude axis by a quarter of its span in the scale's units.
void panamplitude(bool up)
{
    const double amin = fieldvalue(*fpfft->tfftamin), amax = fieldvalue(*fpfft->tfftamax);
    switch (spectrumscale()) {
    case scalesqrt: {
        const double rmin = std::sqrt(amin), rmax = std::sqrt(amax);
        const double d = 0.25 * (rmax - rmin);
        if (up) {
            writevalue(*fpfft->tfftamin, (rmin + d) * (rmin + d));
            writevalue(*fpfft->tfftamax, (rmax + d) * (rmax + d));
        } else if (d < rmin) {
            writevalue(*fpfft->tfftamin, (rmin - d) * (rmin - d));
            writevalue(*fpfft->tfftamax, (rmax - d) * (rmax - d));
        } else {
            // The bottom would pass zero: it stops at 0.01 and the span is kept.
            writevalue(*fpfft->tfftamin, 0.01);
            const double top = std::sqrt(0.01) + 4 * d;
            writevalue(*fpfft->tfftamax, top * top);
        }
        break;
    }
    case scalelog: {
        const double r = std::sqrt(std::sqrt(amax / amin));
        writevalue(*fpfft->tfftamin, up ? amin * r : amin / r);
        writevalue(*fpfft->tfftamax, up ? amax * r : amax / r);
        break;
    }
    default: {
        const double d = 0.25 * (amax - amin) * (up ? 1 : -1);
        writevalue(*fpfft->tfftamin, amin + d);
        writevalue(*fpfft->tfftamax, amax + d);
    }
    }
}

// Moves the segment by `step` samples; the drawing brings it back into the signal.
void stepsegment(double step)
{
    writecount(*fpfft->tfftsmin, fieldvalue(*fpfft->tfftsmin) + step);
}

double shiftstep()
{
    return strings::strtoint(fpspectrum->tshift->text());
}

// The spectrum's own keys ("2" is a second read-out key here).
ViewAfter command(EventCode code, std::int16_t px, std::int16_t py)
{
    switch (code) {
    case EventCode::middledown:
        showreadout(canvas(), state().spectrummap, 1, readout(px, py));
        return ViewAfter::nothing;
    case EventCode::keyA: zoomfrequency(0.5); break;
    case EventCode::keyR: zoomfrequency(2); break;
    case EventCode::comma:
    case EventCode::less: panfrequency(-1); break;
    case EventCode::period:
    case EventCode::greater: panfrequency(1); break;
    case EventCode::plus: zoomamplitude(true); break;
    case EventCode::minus: zoomamplitude(false); break;
    case EventCode::arrowup: panamplitude(true); break;
    case EventCode::arrowdown: panamplitude(false); break;
    case EventCode::closebrace: stepsegment(1); break;
    case EventCode::openbrace: stepsegment(-1); break;
    case EventCode::closebracket: stepsegment(shiftstep()); break;
    case EventCode::openbracket: stepsegment(-shiftstep()); break;
    case EventCode::keyL: switchaxis(); break;
    default: return ViewAfter::nothing;
    }
    return ViewAfter::redraw;
}

std::vector<plat::Edit*> limits()
{
    return {fpfft->tfftfmin, fpfft->tfftfmax, fpfft->tfftsmin, fpfft->tfftamin, fpfft->tfftamax};
}

// Home: from 0 to half the sampling rate.
void home()
{
    writevalue(*fpfft->tfftfmin, 0);
    writevalue(*fpfft->tfftfmax, state().samplerate / 2);
}

ViewEvents::Axis axis(bool vertical)
{
    if (vertical)
        return {fpfft->tfftamin, fpfft->tfftamax, false, spectrumscale(), std::nan(""), std::nan("")};
    const double rate = state().samplerate;
    if (axisscale() == scalelog)
        return {fpfft->tfftfmin, fpfft->tfftfmax, false, scalelog, rate / fftlength(), rate / 2};
    return {fpfft->tfftfmin, fpfft->tfftfmax, false, scalelinear, 0, rate / 2};
}

const ViewEvents spectrumview{&AnalysisState::spectrumplotted,
                              &AnalysisState::spectruminput,
                              canvas,
                              plotspectrum,
                              zoomtoband,
                              readout,
                              &AnalysisState::spectrummap,
                              1,
                              command,
                              limits,
                              home,
                              axis};

}  // namespace

void spectrumevent(EventCode code, int x, int y)
{
    viewevent(spectrumview, code, x, y);
}

plat::HoverTip spectrumhover(int x, int y)
{
    return viewhover(spectrumview, x, y);
}

void spectrumwheel(int x, int y, int steps, bool shift, bool ctrl)
{
    viewwheel(spectrumview, x, y, steps, shift, ctrl);
}
