/*
 * Parses the size field's text anew on each call, caching nothing.
 */
#include "analyser/dsp/windowing.h"

#include "analyser/model/windows.h"
#include "core/text/convert.h"

int fftlength()
{
    return fftlengthof(strings::strtoint(fpspectrum->tfftsize->text()));
}
