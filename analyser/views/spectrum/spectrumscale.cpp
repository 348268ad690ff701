#include "views/spectrum/spectrumscale.h"

#include "platform/ui.h"
#include "shell/windows.h"

int spectrumscale()
{
    return amplitudescale(fpspectrum->slog->itemIndex());
}
