// waveevent: the waveform view's pointer and key commands. Positions are turned back into values
// through wavemap; commands that change the parameters write the fields and draw again, and the
// drawing's clamping brings the segment back into the file.
#include "analyser/views/waveform/waveform.h"
#include "core/text/format.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "analyser/model/state.h"
#include "analyser/model/upcalls.h"
#include "analyser/model/windows.h"
#include "analyser/views/band.h"
#include "analyser/views/fields.h"
#include "analyser/views/viewevent.h"
#include "analyser/views/waveform/params.h"
#include "core/text/convert.h"
#include "core/wav/samplerange.h"
#include "platform/canvas.h"
#include "platform/ui.h"

namespace {

plat::Canvas& canvas()
{
    return fwave->cwave->canvas();
}

// Sample number under pixel column px (not clamped).
double sampleat(int px)
{
    const PlotMap& m = state().wavemap;
    return (px - m.bx) / m.ax;
}

double valueat(int py)
{
    const PlotMap& m = state().wavemap;
    return (py - m.by) / m.ay;
}

// The band was released over a rectangle: its left edge (not before sample 1), its width in samples
// and the values at its bottom and top edges become the new parameters.
void zoomtoband(const Band& b)
{
    const PlotMap& m = state().wavemap;
    double h = sampleat(b.bandx1);
    if (h < 1)
        h = 1;
    writecount(*fpwave->txmin, std::trunc(h));
    writecount(*fpwave->txdelta, std::trunc((b.bandx2 - b.bandx1) / m.ax));
    writevalue(*fpwave->tymin, valueat(b.bandy2));
    writevalue(*fpwave->tymax, valueat(b.bandy1));
}

// The read-out: the sample number (or time) and the value under the pointer.
std::string readout(std::int16_t px, std::int16_t py)
{
    double h = sampleat(px);
    if (inseconds())
        h = sampletime(h, state().samplerate);
    return strings::format("H=%g V=%g", h, valueat(py));
}

// "2" or "S": the segment under the pointer goes to the spectrum view.
void sendsegment(std::int16_t px)
{
    double n = sampleat(px);
    if (n < 0)
        n = 0;
    writecount(*fpfft->tfftsmin, std::trunc(n));
    showspectrum();
}

void halvesegment()
{
    writecount(*fpwave->txdelta, std::floor(fieldvalue(*fpwave->txdelta) * 0.5));
}

void doublesegment()
{
    writecount(*fpwave->txdelta, fieldvalue(*fpwave->txdelta) * 2);
}

// Moves the first sample by a quarter of the segment, back (-1) or forward (+1).
void shiftsegment(int direction)
{
    const double s = std::trunc(fieldvalue(*fpwave->txdelta) * 0.25);
    writecount(*fpwave->txmin, fieldvalue(*fpwave->txmin) + direction * s);
}

void halverange()
{
    writevalue(*fpwave->tymax, (fieldvalue(*fpwave->tymax) + fieldvalue(*fpwave->tymin)) * 0.5);
}

void doublerange()
{
    writevalue(*fpwave->tymax, 2 * fieldvalue(*fpwave->tymax) - fieldvalue(*fpwave->tymin));
}

// Moves the vertical window by a quarter of its range, up (+1) or down (-1) in value.
void shiftrange(int direction)
{
    const double d = (fieldvalue(*fpwave->tymax) - fieldvalue(*fpwave->tymin)) * 0.25;
    writevalue(*fpwave->tymin, fieldvalue(*fpwave->tymin) + direction * d);
    writevalue(*fpwave->tymax, fieldvalue(*fpwave->tymax) + direction * d);
}

// The waveform's own keys.
ViewAfter command(EventCode code, std::int16_t px, std::int16_t)
{
    switch (code) {
    case EventCode::middledown:
    case EventCode::keyS: sendsegment(px); return ViewAfter::nothing;
    case EventCode::keyA: halvesegment(); break;
    case EventCode::keyR: doublesegment(); break;
    case EventCode::less:
    case EventCode::comma: shiftsegment(-1); break;
    case EventCode::greater:
    case EventCode::period: shiftsegment(+1); break;
    case EventCode::plus: halverange(); break;
    case EventCode::minus: doublerange(); break;
    case EventCode::arrowup: shiftrange(+1); break;
    case EventCode::arrowdown: shiftrange(-1); break;
    default: return ViewAfter::nothing;
    }
    return ViewAfter::redraw;
}

std::vector<plat::Edit*> limits()
{
    return {fpwave->tymax, fpwave->tymin, fpwave->txmin, fpwave->txdelta};
}

// Home: every sample, and the full range of the sample size.
void home()
{
    const double top = samplemax(state().bytespersample);
    writecount(*fpwave->tymax, top);
    writecount(*fpwave->tymin, -top - 1);
    writecount(*fpwave->txmin, 1);
    writecount(*fpwave->txdelta, static_cast<double>(state().nsamples) - 1);
}

ViewEvents::Axis axis(bool vertical)
{
    const double nan = std::nan("");
    if (vertical)
        return {fpwave->tymin, fpwave->tymax, false, scalelinear, nan, nan};
    return {fpwave->txmin, fpwave->txdelta, true, scalelinear, 1, static_cast<double>(state().nsamples)};
}

const ViewEvents waveview{&AnalysisState::waveplotted,
                          &AnalysisState::waveinput,
                          canvas,
                          plotwaveform,
                          zoomtoband,
                          readout,
                          &AnalysisState::wavemap,
                          2,
                          command,
                          limits,
                          home,
                          axis};

}  // namespace

void waveevent(EventCode code, int x, int y)
{
    viewevent(waveview, code, x, y);
}

plat::HoverTip wavehover(int x, int y)
{
    return viewhover(waveview, x, y);
}

void wavewheel(int x, int y, int steps, bool shift, bool ctrl)
{
    viewwheel(waveview, x, y, steps, shift, ctrl);
}
