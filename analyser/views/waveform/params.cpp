#include "analyser/views/waveform/params.h"

#include "analyser/model/state.h"
#include "analyser/model/upcalls.h"
#include "analyser/model/windows.h"
#include "analyser/views/waveform/waveform.h"
#include "core/text/convert.h"
#include "platform/ui.h"

void clampsegment(double nsamples)
{
    plat::Edit& txmin = *fpwave->txmin;
    plat::Edit& txdelta = *fpwave->txdelta;
    if (fieldvalue(txmin) < 1)
        writecount(txmin, 1);
    if (fieldvalue(txdelta) < 1)
        writecount(txdelta, 1);
    if (fieldvalue(txdelta) > nsamples - 1)
        writecount(txdelta, nsamples - 1);
    if (fieldvalue(txmin) + fieldvalue(txdelta) > nsamples)
        writecount(txmin, nsamples - fieldvalue(txdelta));
}

bool inseconds()
{
    return fpwave->stime->itemIndex() == 1;
}

double sampletime(double n, double samplerate)
{
    return (n - 1) / samplerate;
}

// ---- the parameter window's own actions ----

void applywaveform()
{
    hideparameterwindows();
    fwave->cwave->invalidate();
    fwave->show();
}

void bcopywaveClick()
{
    writecount(*fpwave->txdelta, fieldvalue(*fpspectrum->tsdelta));
    writecount(*fpwave->txmin, fieldvalue(*fpspectrum->tsmin));
}

void tymaxExit()
{
    state().waveplotted = 0;
}
