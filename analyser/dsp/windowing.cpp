#include "dsp/windowing.h"

#include "core/dsp/windowshape.h"
#include "shell/state.h"
#include "shell/windows.h"
#include "views/spectrogram/spectrogram.h"

namespace {

// The weights of the last window used, kept while the choice and the length stay the same (each
// spectrogram column applies the same window). The mean is always that of this choice and length.
struct WindowCache {
    int choice = -1;
    int n = 0;
    double mean = 0;
    double weights[16384];
};

WindowCache& windowcache(int choice, int n)
{
    static WindowCache cache;
    if (cache.choice != choice || cache.n != n) {
        cache.choice = choice;
        cache.n = n;
        cache.mean = windowshapemean(choice, n);
        for (int i = 0; i < n; ++i)
            cache.weights[i] = windowweight(choice, i, n, cache.mean);
    }
    return cache;
}

}  // namespace

void applywindow(double* values)
{
    const int choice = fpspectrum->swindow->itemIndex();
    if (choice < 1 || choice > 3)
        return;  // rectangular (or none): the block stays as it is, the length is not read
    const int n = fftlength();
    const WindowCache& cache = windowcache(choice, n);
    state().windowmean = cache.mean;  // the parabolic window divides by the mean of its own shape
    for (int i = 0; i < n; ++i)
        values[i] = cache.weights[i] * values[i];
}

void updatewindowmean()
{
    const int n = fftlength();
    state().windowmean = windowshapemean(fpspectrum->swindow->itemIndex(), n);
    spectrogramcommit();
}
