#include "analyser/dsp/windowing.h"

#include "analyser/model/windows.h"
#include "platform/convert.h"

int fftlength()
{
    return fftlengthof(plat::strtoint(fpspectrum->tfftsize->text()));
}
