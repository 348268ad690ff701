#include "analyser/dsp/windowing.h"

#include "analyser/model/windows.h"
#include "core/text/convert.h"

int fftlength()
{
    return fftlengthof(plat::strtoint(fpspectrum->tfftsize->text()));
}
