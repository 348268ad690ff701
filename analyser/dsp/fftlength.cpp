/*
 * Dereferences fpspectrum unchecked, so the window must exist before any call.
 */
#include "dsp/windowing.h"

#include "platform/convert.h"
#include "shell/windows.h"

int fftlength()
{
    return fftlengthof(plat::strtoint(fpspectrum->tfftsize->text()));
}
