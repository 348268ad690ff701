/*
 * Reads the amplitude scale from its control afresh on each call.
 */
#include "analyser/views/spectrum/spectrumscale.h"

#include "analyser/model/windows.h"
#include "platform/ui.h"

int spectrumscale()
{
    return amplitudescale(fpspectrum->slog->itemIndex());
}
