#pragma once
// What the three views' interactions share, as plain values: where the last drawing put the signal
// (its mapping) and which signal it is, and the zoom of one axis by the wheel. Each view's own
// interaction (analyser/views/<view>/interact.h) takes its settings and returns the new ones; the
// shell reads them from the parameter windows' fields and writes what changed back.
#include <cstdint>

#include "core/plot/plotmap.h"

// Where a view's pointer positions and limits stand.
struct ViewPlace {
    PlotMap map;                       // the mapping of the view's last drawing
    double samplerate = 0;             // Hz
    std::uint32_t nsamples = 0;        // samples of the signal
    std::uint16_t bytespersample = 0;  // sample size in bytes
};

// One axis as the wheel zooms it.
struct AxisSpan {
    double lo = 0;      // the first value or sample
    double hi = 0;      // the last value, or (span) the count of samples after the first
    bool span = false;  // a sample axis: first sample and a count, kept whole
    int scale = 0;      // scalelinear, scalesqrt or scalelog
    double least = 0;   // the range the axis may show; NaN where it is free
    double most = 0;
};

// The axis zoomed by `factor` around the scaled value w under the pointer, kept inside its range. On
// a logarithmic axis with a range, a lower limit at or below 0 counts as the range's least value
// (where such an axis is drawn from), and the range is kept in the scale's own units. The new limits
// are as their fields would hold them (see ascount and asvalue); a sample axis keeps at least one
// sample.
AxisSpan zoomaxis(const AxisSpan& a, double w, double factor);

// The scaled value under pixel column px (horizontal) or row py (vertical) of the mapping.
double scaledat(const PlotMap& m, int px, int py, bool vertical);
