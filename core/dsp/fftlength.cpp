/*
 * Doubles from 4 until v or 16384 is reached: 1000 gives 1024.
 */
#include "core/dsp/fftlength.h"

int fftlengthof(long long v)
{
    int p = 4;
    while (p < v && p < 16384)
        p *= 2;
    return p;
}
