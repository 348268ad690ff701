// The spectrogram parameters window: the commit step of its fields, the FFT length rounding, "Apply"
// and "Copy waveform limits".
#include "analyser/views/spectrogram/spectrogram.h"

#include "analyser/dsp/windowing.h"
#include "analyser/model/state.h"
#include "analyser/model/upcalls.h"
#include "analyser/model/windows.h"
#include "core/text/convert.h"

SpectrogramParams spectrogramparams()
{
    const Tfpspectrum& f = *fpspectrum;
    const AnalysisState& st = state();
    SpectrogramParams p;
    p.fftsize = strings::strtoint(f.tfftsize->text());
    p.fmin = strings::strtofloat(f.tfmin->text());
    p.fmax = strings::strtofloat(f.tfmax->text());
    p.first = strings::strtofloat(f.tsmin->text());
    p.segments = strings::strtofloat(f.tsdelta->text());
    p.amin = strings::strtofloat(f.tamin->text());
    p.amax = strings::strtofloat(f.tamax->text());
    p.scale = f.slog->itemIndex();
    p.shift = strings::strtoint(f.tshift->text());
    p.window = f.swindow->itemIndex();
    p.palette = f.spalette->itemIndex();
    p.seconds = fpwave->stime->itemIndex() == 1;
    p.grid = st.showgrid != 0;
    p.logfrequency = st.spectrogramlogaxis != 0;
    return p;
}

void spectrogramcommit()
{
    state().spectrogramplotted = 0;
    // The square-root and logarithmic scales need a positive lower amplitude; whenever the
    // spectrogram's is raised, the spectrum view's follows it.
    const int scale = fpspectrum->slog->itemIndex();
    if (scale != 1 && scale != 2)
        return;
    if (strings::strtofloat(fpspectrum->tamin->text()) >= 0.01)
        return;
    fpspectrum->tamin->setText(strings::fmtlg(0.01));
    fpfft->tfftamin->setText(strings::fmtlg(0.01));
}

void tfftsizeExit()
{
    // Up to the next power of two, within the 4..16384 that the transform and its buffers take.
    const int n = fftlengthof(strings::strtoint(fpspectrum->tfftsize->text()));
    fpspectrum->tfftsize->setText(strings::fmtd(n));
    updatewindowmean();
    spectrogramcommit();
}

void swindowExit()
{
    updatewindowmean();
    spectrogramcommit();
}

void bapplyspectrumClick()
{
    hideparameterwindows();
    // Showing the window again repaints its paint box, whose paint action draws the spectrogram.
    fspectrum->hide();
    fspectrum->show();
    fspectrum->activate();  // the keys go to the new drawing
}

void bcopyClick()
{
    fpspectrum->tsdelta->setText(strings::fmtcount(strings::strtofloat(fpwave->txdelta->text())));
    fpspectrum->tsmin->setText(strings::fmtcount(strings::strtofloat(fpwave->txmin->text())));
}
