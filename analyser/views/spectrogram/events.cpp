// The spectrogram view's interaction: the zoom band, the keys that zoom and pan in time and
// frequency, the read-out under the pointer and the segment sent to the spectrum view. Pointer
// positions become samples and hertz through the mapping of the last drawing.
#include "analyser/views/spectrogram/spectrogram.h"
#include "core/text/format.h"

#include <cmath>

#include "analyser/model/state.h"
#include "analyser/model/upcalls.h"
#include "analyser/model/windows.h"
#include "analyser/views/band.h"
#include "analyser/views/fields.h"
#include "analyser/views/viewevent.h"
#include "core/text/convert.h"
#include "platform/ui.h"

namespace {

// The sample at pixel column px and the frequency at pixel row py, unclamped.
double sampleat(int px)
{
    const PlotMap& m = state().spectrogrammap;
    return (px - m.bx) / m.ax;
}

double frequencyat(int py)
{
    const PlotMap& m = state().spectrogrammap;
    return (py - m.by) / m.ay;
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
    const double d = (fieldvalue(*p.tfmax) - fieldvalue(*p.tfmin)) * 0.25;
    writevalue(*p.tfmin, fieldvalue(*p.tfmin) + sign * d);
    writevalue(*p.tfmax, fieldvalue(*p.tfmax) + sign * d);
}

// The spectrogram's own keys.
ViewAfter command(EventCode code, std::int16_t px, std::int16_t)
{
    Tfpspectrum& p = *fpspectrum;
    switch (code) {
    case EventCode::plus: writevalue(*p.tfmax, (fieldvalue(*p.tfmin) + fieldvalue(*p.tfmax)) * 0.5); break;
    case EventCode::minus: writevalue(*p.tfmax, 2 * fieldvalue(*p.tfmax) - fieldvalue(*p.tfmin)); break;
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
    if (vertical)
        return {fpspectrum->tfmin, fpspectrum->tfmax, false, scalelinear, 0, state().samplerate / 2};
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
