// The spectrum parameters window: the commit step run when one of its fields is left, and the
// "Plot" action that brings the spectrum view up.
#include "analyser/views/spectrum/spectrum.h"

#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "core/text/convert.h"

void spectrumcommit()
{
    state().spectrumplotted = 0;
    // The square-root and logarithmic scales need a positive bottom; "Linear" never reads the field.
    const int scale = fpspectrum->slog->itemIndex();
    if (scale != 1 && scale != 2)
        return;
    if (amplituderaised(scale, strings::strtofloat(fpfft->tfftamin->text())))
        fpfft->tfftamin->setText(strings::fmtlg(lowestlogamplitude));
}
