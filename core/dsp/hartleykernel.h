#pragma once
// The clones of the transform, private to core/dsp and its tests. The same code is compiled once per
// processor family the build targets; fasthartley and realspectrum run the first clone that this
// processor can run, and a test runs every clone with both lane widths against plainhartley.
#include <vector>

struct HartleyClone {
    const char* name;  // "x86-64-v4", "avx2" or "baseline"
    bool runs;         // this processor has every instruction the clone may use
    bool wide;         // the lane width the transform uses with it: eight steps at a time (512-bit vectors)
    // As fasthartley and realspectrum, with the lane width given: wide takes eight neighbouring
    // steps per butterfly, otherwise four. Both widths give the same bits on every clone.
    void (*fasthartley)(double* data, int n, bool wide);
    void (*realspectrum)(int n, double* data, bool wide);
};

// Every clone the build contains, the one for the most capable processor first; the last one (the
// baseline) runs everywhere.
const std::vector<HartleyClone>& hartleyclones();
