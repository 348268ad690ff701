#include "analyser/views/spectrum/segment.h"

#include <cmath>
#include <cstdint>

#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/signal/samples.h"
#include "core/text/convert.h"

void guardfirstsample()
{
    plat::Edit* field = fpfft->tfftsmin;
    if (strings::strtofloat(field->text()) < 1)
        field->setText(strings::fmtcount(1));
    const double nsamples = state().nsamples;
    if (strings::strtofloat(field->text()) > nsamples)
        field->setText(strings::fmtcount(nsamples - 1 >= 1 ? nsamples - 1 : 1));
}

std::int64_t firstsample()
{
    // The guard keeps the value within 1..nsamples, so it fits.
    return static_cast<std::int64_t>(std::trunc(strings::strtofloat(fpfft->tfftsmin->text())));
}

double* segmentbuffer()
{
    // On a 64-byte boundary, where the transform is fastest.
    double* x = state().segment.data();
    return x + (64 - reinterpret_cast<std::uintptr_t>(x) % 64) % 64 / sizeof(double);
}

void readsegment(std::int64_t first, int n, double* x)
{
    seeksample(first);
    for (int i = 0; i < n; ++i) {
        std::int32_t s = 0;
        x[i] = readsample(s) ? s : 0;
    }
}
