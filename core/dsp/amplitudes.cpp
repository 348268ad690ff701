#include "core/dsp/amplitudes.h"

#include <cmath>

int spectrumamplitudes(double* x, int n)
{
    const int h = n / 2;
    x[0] = std::fabs(x[0]) / n;
    // x[n-k] lies above h, so writing x[k] in place never overwrites a value still to be read.
    for (int k = 1; k < h; ++k)
        x[k] = std::sqrt(x[k] * x[k] + x[n - k] * x[n - k]) / h;
    return h;
}

Peak findpeak(const double* m, int h)
{
    Peak p{0, -1.0};
    for (int k = 0; k < h; ++k) {
        if (m[k] > p.amplitude) {
            p.amplitude = m[k];
            p.bin = k;
        }
    }
    return p;
}
