/*
 * Aligns the shared segment storage and fills a buffer in sample order from the open signal.
 */
#include "analyser/views/spectrum/segment.h"

#include <cmath>
#include <cstdint>

#include "analyser/model/state.h"
#include "analyser/signal/samples.h"

double* segmentbuffer()
{
    // On a 64-byte boundary, where the transform is fastest.
    double* x = state().segment.data();
    // An address 16 bytes past a boundary skips 48 bytes, six doubles; an aligned one skips none.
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
