#include "dsp/windowing.h"

#include "platform/convert.h"
#include "shell/windows.h"

int fftlengthof(long long v)
{
    int p = 4;
    while (p < v && p < 16384)
        p *= 2;
    return p;
}

int fftlength()
{
    return fftlengthof(plat::strtoint(fpspectrum->tfftsize->text()));
}
