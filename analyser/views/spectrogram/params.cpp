// The spectrogram parameters window: the commit step of its fields, the FFT length rounding, "Apply"
// and "Copy waveform limits".
#include "analyser/views/spectrogram/spectrogram.h"

#include "analyser/dsp/windowing.h"
#include "analyser/model/state.h"
#include "analyser/model/upcalls.h"
#include "analyser/model/windows.h"
#include "core/text/convert.h"

void spectrogramcommit()
{
    state().spectrogramplotted = 0;
    // The square-root and logarithmic scales need a positive lower amplitude; whenever the
    // spectrogram's is raised, the spectrum view's follows it.
    const int scale = fpspectrum->slog->itemIndex();
    if (scale != 1 && scale != 2)
        return;
    if (!amplituderaised(scale, strings::strtofloat(fpspectrum->tamin->text())))
        return;
    fpspectrum->tamin->setText(strings::fmtlg(lowestlogamplitude));
    fpfft->tfftamin->setText(strings::fmtlg(lowestlogamplitude));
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
    // The paint box's paint action draws the spectrogram.
    fspectrum->cspectrum->invalidate();
    showdrawing(*fspectrum, true);  // the keys go to the new drawing
}

void bcopyClick()
{
    fpspectrum->tsdelta->setText(strings::fmtcount(strings::strtofloat(fpwave->txdelta->text())));
    fpspectrum->tsmin->setText(strings::fmtcount(strings::strtofloat(fpwave->txmin->text())));
}
