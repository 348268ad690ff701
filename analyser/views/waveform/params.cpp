#include "analyser/views/waveform/params.h"

#include "analyser/model/state.h"
#include "analyser/model/upcalls.h"
#include "analyser/model/windows.h"
#include "analyser/views/waveform/waveform.h"
#include "core/plot/stretch.h"
#include "core/text/convert.h"
#include "platform/ui.h"

void clampsegment(double nsamples)
{
    clampstretch(CountField{*fpwave->txmin}, CountField{*fpwave->txdelta}, nsamples);
}

WaveformParams waveformparams()
{
    WaveformParams p;
    p.ymin = fieldvalue(*fpwave->tymin);
    p.ymax = fieldvalue(*fpwave->tymax);
    p.first = fieldvalue(*fpwave->txmin);
    p.segments = fieldvalue(*fpwave->txdelta);
    p.seconds = inseconds();
    p.grid = state().showgrid != 0;
    return p;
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
    fwave->activate();  // the keys go to the new drawing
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
