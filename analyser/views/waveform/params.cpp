/*
 * Turns sample numbers into seconds and handles the parameter window's actions, which edit fields
 * or request a repaint rather than draw.
 */
#include "analyser/views/waveform/params.h"

#include "analyser/views/fields.h"

#include "analyser/model/state.h"
#include "analyser/model/upcalls.h"
#include "analyser/model/windows.h"
#include "analyser/views/waveform/waveform.h"
#include "core/text/convert.h"
#include "platform/ui.h"

double sampletime(double n, double samplerate)
{
    return (n - 1) / samplerate;
}

// ---- the parameter window's own actions ----

void applywaveform()
{
    hideparameterwindows();
    fwave->cwave->invalidate();
    showdrawing(*fwave, true);  // the keys go to the new drawing
}

void bcopywaveClick()
{
    writecount(*fpwave->txdelta, fieldvalue(*fpspectrum->tsdelta));
    writecount(*fpwave->txmin, fieldvalue(*fpspectrum->tsmin));
}

void tymaxExit()
{
    // No values are compared, so leaving a control unchanged also marks the drawing as outdated.
    state().waveplotted = 0;
}
