// The spectrogram view's interaction: the zoom band, the keys that zoom and pan in time and
// frequency, the read-out under the pointer, the segment sent to the spectrum view and the switch of
// the frequency axis between linear and logarithmic. Pointer positions become samples and hertz
// through the mapping of the last drawing.
#include "analyser/views/spectrogram/spectrogram.h"
#include "core/text/format.h"

#include <cmath>

#include "analyser/dsp/windowing.h"
#include "analyser/model/state.h"
#include "analyser/model/upcalls.h"
#include "analyser/model/windows.h"
#include "analyser/views/band.h"
#include "analyser/views/fields.h"
#include "analyser/views/plotframe.h"
#include "analyser/views/viewevent.h"
#include "core/plot/logaxis.h"
#include "core/text/convert.h"
#include "platform/ui.h"

namespace {

// The sample at pixel column px and the frequency at pixel row py, unclamped.
double sampleat(int px)
{
    const PlotMap& m = state().spectrogrammap;
    return (px - m.bx) / m.ax;
}

// The scale of the frequency axis: logarithmic after key L.
int axisscale()
{
    return frequencyscale(state().spectrogramlogaxis != 0);
}

double frequencyat(int py)
{
    const PlotMap& m = state().spectrogrammap;
    return axisfrequency((py - m.by) / m.ay, axisscale());
}

// The lower frequency limit as drawn (see drawnlowerlimit).
double drawnlow()
{
    return drawnlowerlimit(fieldvalue(*fpspectrum->tfmin), state().samplerate, fftlength(), axisscale());
}

// Key L: the other frequency axis, named in the window's caption.
void switchaxis()
{
    AnalysisState& st = state();
    st.spectrogramlogaxis = st.spectrogramlogaxis == 0 ? 1 : 0;
    fspectrum->setCaption(withaxisnote("Spectrogram", st.spectrogramlogaxis != 0));
}

// "+" and "-": the top of the frequency range so that the range halves or doubles, the minimum kept
// (in ratio on the logarithmic axis).
void zoomfrequency(double factor)
{
    Tfpspectrum& p = *fpspectrum;
    if (axisscale() == scalelog) {
        writevalue(*p.tfmax, logzoomtop(drawnlow(), fieldvalue(*p.tfmax), factor));
        return;
    }
    if (factor < 1)
        writevalue(*p.tfmax, (fieldvalue(*p.tfmin) + fieldvalue(*p.tfmax)) * 0.5);
    else
        writevalue(*p.tfmax, 2 * fieldvalue(*p.tfmax) - fieldvalue(*p.tfmin));
}

plat::Canvas& canvas()
{
    return fspectrum->cspectrum->canvas();
}

// The band was released over a rectangle: its left edge (not before sample 1), its width in samples
// and the frequencies at its bottom and top edges become the new stretch and band.
void zoomtoband(const Band& b)
{
    Tfpspectrum& p = *fpspectrum;
    writecount(*p.tsmin, std::trunc(std::max(sampleat(b.bandx1), 1.0)));
    writecount(*p.tsdelta, std::trunc((b.bandx2 - b.bandx1) / state().spectrogrammap.ax));
    writevalue(*p.tfmin, frequencyat(b.bandy2));
    writevalue(*p.tfmax, frequencyat(b.bandy1));
}

// The read-out: time (or sample) and frequency under the pointer.
std::string readout(std::int16_t px, std::int16_t py)
{
    double h = sampleat(px);
    if (fpwave->stime->itemIndex() == 1)
        h = (h - 1) / state().samplerate;
    return strings::format("H=%g F=%g Hz", h, frequencyat(py));
}

// Sends the segment under the pointer, with the spectrogram's limits, to the spectrum view.
void spectrumat(std::int16_t px)
{
    Tfpspectrum& p = *fpspectrum;
    Tfpfft& f = *fpfft;
    const double s = std::max(sampleat(px), 0.0);
    writecount(*f.tfftsmin, std::trunc(s));
    writevalue(*f.tfftamin, fieldvalue(*p.tamin));
    writevalue(*f.tfftamax, fieldvalue(*p.tamax));
    writevalue(*f.tfftfmin, fieldvalue(*p.tfmin));
    writevalue(*f.tfftfmax, fieldvalue(*p.tfmax));
    showspectrum();
}

// The quarter of the stretch by which "," and "." pan, a whole number of samples.
double panstep()
{
    return std::trunc(fieldvalue(*fpspectrum->tsdelta) * 0.25);
}

void shiftfrequencies(double sign)
{
    Tfpspectrum& p = *fpspectrum;
    if (axisscale() == scalelog) {
        // A quarter of the range in ratio: both limits times or by (top / bottom)^(1/4).
        const double low = drawnlow(), r = std::pow(logquarter(low, fieldvalue(*p.tfmax)), sign);
        writevalue(*p.tfmin, low * r);
        writevalue(*p.tfmax, fieldvalue(*p.tfmax) * r);
        return;
    }
    const double d = (fieldvalue(*p.tfmax) - fieldvalue(*p.tfmin)) * 0.25;
    writevalue(*p.tfmin, fieldvalue(*p.tfmin) + sign * d);
    writevalue(*p.tfmax, fieldvalue(*p.tfmax) + sign * d);
}

// The spectrogram's own keys.
ViewAfter command(EventCode code, std::int16_t px, std::int16_t)
{
    Tfpspectrum& p = *fpspectrum;
    switch (code) {
    case EventCode::plus: zoomfrequency(0.5); break;
    case EventCode::minus: zoomfrequency(2); break;
    case EventCode::comma:
    case EventCode::less: writecount(*p.tsmin, fieldvalue(*p.tsmin) - panstep()); break;
    case EventCode::period:
    case EventCode::greater: writecount(*p.tsmin, fieldvalue(*p.tsmin) + panstep()); break;
    case EventCode::middledown:
    case EventCode::keyS: spectrumat(px); return ViewAfter::nothing;
    case EventCode::keyA: writecount(*p.tsdelta, std::floor(fieldvalue(*p.tsdelta) * 0.5)); break;
    case EventCode::keyR: writecount(*p.tsdelta, fieldvalue(*p.tsdelta) * 2); break;
    case EventCode::arrowup: shiftfrequencies(1); break;
    case EventCode::arrowdown: shiftfrequencies(-1); break;
    case EventCode::keyL: switchaxis(); break;
    default: return ViewAfter::nothing;
    }
    return ViewAfter::redraw;
}

std::vector<plat::Edit*> limits()
{
    return {fpspectrum->tsmin, fpspectrum->tsdelta, fpspectrum->tfmin, fpspectrum->tfmax};
}

// Home: the whole file, from 0 to half the sampling rate.
void home()
{
    writecount(*fpspectrum->tsmin, 1);
    writecount(*fpspectrum->tsdelta, static_cast<double>(state().nsamples) - 1);
    writevalue(*fpspectrum->tfmin, 0);
    writevalue(*fpspectrum->tfmax, state().samplerate / 2);
}

ViewEvents::Axis axis(bool vertical)
{
    const double rate = state().samplerate;
    if (vertical && axisscale() == scalelog)
        return {fpspectrum->tfmin, fpspectrum->tfmax, false, scalelog, rate / fftlength(), rate / 2};
    if (vertical)
        return {fpspectrum->tfmin, fpspectrum->tfmax, false, scalelinear, 0, rate / 2};
    return {fpspectrum->tsmin, fpspectrum->tsdelta, true, scalelinear, 1, static_cast<double>(state().nsamples)};
}

const ViewEvents spectrogramview{&AnalysisState::spectrogramplotted,
                                 &AnalysisState::spectrograminput,
                                 canvas,
                                 plotspectrogram,
                                 zoomtoband,
                                 readout,
                                 &AnalysisState::spectrogrammap,
                                 1,
                                 command,
                                 limits,
                                 home,
                                 axis};

}  // namespace

void spectrogramevent(EventCode code, int x, int y)
{
    viewevent(spectrogramview, code, x, y);
}

plat::HoverTip spectrogramhover(int x, int y)
{
    return viewhover(spectrogramview, x, y);
}

void spectrogramwheel(int x, int y, int steps, bool shift, bool ctrl)
{
    viewwheel(spectrogramview, x, y, steps, shift, ctrl);
}
