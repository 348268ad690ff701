#pragma once
// The clones of the transform, private to core/dsp and its tests. The same code is compiled once per
// processor family the build targets; fasthartley and realspectrum run the first clone that this
// processor can run, and a test runs every clone with every lane width against plainhartley.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct HartleyClone {
    const char* name;   // "x86-64-v4", "avx2" or "portable"
    const char* needs;  // the processor features the clone may use, blank-separated; "" runs everywhere
    int lanes;          // the lane width the transform uses with it: 2, 4 or 8 doubles per vector
    // As fasthartley and realspectrum, with the lane width given (2, 4 or 8): the number of
    // neighbouring steps per butterfly. Every width gives the same bits on every clone.
    void (*fasthartley)(double* data, int n, int lanes);
    void (*realspectrum)(int n, double* data, int lanes);
};

// Answers whether a processor has a feature, named as the compiler's feature tests name it
// ("avx2", "avx512f", ...).
using ProcessorHas = std::function<bool(std::string_view feature)>;

// This processor: the features it reports; every feature is absent on a processor the clones do not
// target.
bool thisprocessorhas(std::string_view feature);

// Every clone the build contains, the one for the most capable processor first; the last one (the
// portable path) needs nothing and runs everywhere.
const std::vector<HartleyClone>& hartleyclones();

// The features of clone.needs that the processor lacks, blank-separated in the order needed; empty
// when it can run the clone.
std::string hartleymissing(const HartleyClone& clone, const ProcessorHas& has = thisprocessorhas);

// The clone the transform runs on that processor: the first of `clones` that it lacks nothing for,
// or the last one when it lacks something for all of them.
const HartleyClone& hartleychoose(const std::vector<HartleyClone>& clones, const ProcessorHas& has = thisprocessorhas);
