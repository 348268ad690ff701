// The spectrogram view's interaction: the zoom band, the keys that zoom and pan in time and
// frequency, the read-out under the pointer and the segment sent to the spectrum view. Pointer
// positions become samples and hertz through the mapping of the last drawing.
#include "core/text/format.h"
#include "views/spectrogram/spectrogram.h"

#include <cctype>
#include <cmath>

#include "platform/convert.h"
#include "shell/commands.h"
#include "shell/state.h"
#include "shell/windows.h"
#include "views/band.h"

namespace {

double field(plat::Edit* e)
{
    return plat::strtofloat(e->text());
}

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
    p.tsmin->setText(plat::fmtcount(std::trunc(std::max(sampleat(b.bandx1), 1.0))));
    p.tsdelta->setText(plat::fmtcount(std::trunc((b.bandx2 - b.bandx1) / state().spectrogrammap.ax)));
    p.tfmin->setText(plat::fmtlg(frequencyat(b.bandy2)));
    p.tfmax->setText(plat::fmtlg(frequencyat(b.bandy1)));
}

void onband(char code, int x, int y)
{
    Band& band = state().spectrograminput.band;
    switch (bandevent(canvas(), band, code, static_cast<std::int16_t>(x - 1), static_cast<std::int16_t>(y - 1))) {
    case BandAction::zoom:
        zoomtoband(band);
        plotspectrogram();
        break;
    case BandAction::redraw: plotspectrogram(); break;
    case BandAction::none: break;
    }
}

// Time and frequency under the pointer, over the top left corner of the plot.
void readout(int x, int y)
{
    const AnalysisState& st = state();
    double h = sampleat(x - 1);
    if (fpwave->stime->itemIndex() == 1)
        h = (h - 1) / st.samplerate;
    const std::string text = strings::format("H=%g F=%g Hz", h, frequencyat(y - 1));
    showreadout(canvas(), st.spectrogrammap, 1, text);
}

// Sends the segment under the pointer, with the spectrogram's limits, to the spectrum view.
void spectrumat(int x)
{
    Tfpspectrum& p = *fpspectrum;
    Tfpfft& f = *fpfft;
    const double s = std::max(sampleat(x - 1), 0.0);
    f.tfftsmin->setText(plat::fmtcount(std::trunc(s)));
    f.tfftamin->setText(plat::fmtlg(field(p.tamin)));
    f.tfftamax->setText(plat::fmtlg(field(p.tamax)));
    f.tfftfmin->setText(plat::fmtlg(field(p.tfmin)));
    f.tfftfmax->setText(plat::fmtlg(field(p.tfmax)));
    showspectrum();
}

// The quarter of the stretch by which "," and "." pan, a whole number of samples.
double panstep()
{
    return std::trunc(field(fpspectrum->tsdelta) * 0.25);
}

void shiftfrequencies(double sign)
{
    Tfpspectrum& p = *fpspectrum;
    const double d = (field(p.tfmax) - field(p.tfmin)) * 0.25;
    p.tfmin->setText(plat::fmtlg(field(p.tfmin) + sign * d));
    p.tfmax->setText(plat::fmtlg(field(p.tfmax) + sign * d));
}

// The keys and clicks outside a band drag; true when the view is to be drawn again.
bool command(char code, int x, int y)
{
    Tfpspectrum& p = *fpspectrum;
    switch (std::toupper(static_cast<unsigned char>(code))) {
    case ' ': readout(x, y); return false;
    case '+': p.tfmax->setText(plat::fmtlg((field(p.tfmin) + field(p.tfmax)) * 0.5)); return true;
    case '-': p.tfmax->setText(plat::fmtlg(2 * field(p.tfmax) - field(p.tfmin))); return true;
    case ',':
    case '<': p.tsmin->setText(plat::fmtcount(field(p.tsmin) - panstep())); return true;
    case '.':
    case '>': p.tsmin->setText(plat::fmtcount(field(p.tsmin) + panstep())); return true;
    case '1':
        startband(canvas(), state().spectrograminput.band, static_cast<std::int16_t>(x - 1),
                  static_cast<std::int16_t>(y - 1));
        return false;
    case '2':
    case 'S': spectrumat(x); return false;
    case 'A': p.tsdelta->setText(plat::fmtcount(std::floor(field(p.tsdelta) * 0.5))); return true;
    case 'R': p.tsdelta->setText(plat::fmtcount(field(p.tsdelta) * 2)); return true;
    case 'G': state().showgrid = state().showgrid == 0 ? 1 : 0; return true;
    case '^': shiftfrequencies(1); return true;
    case '_': shiftfrequencies(-1); return true;
    default: return false;
    }
}

}  // namespace

void spectrogramevent(char code, int x, int y)
{
    if (!state().spectrogramplotted)
        return;
    if (state().spectrograminput.band.active) {
        onband(code, x, y);
        return;
    }
    if (command(code, x, y))
        plotspectrogram();
}
