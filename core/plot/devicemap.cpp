/*
 * Multiplies a plot mapping by the device pixel ratio, the edges becoming whole pixels.
 */
#include "core/plot/devicemap.h"

#include <algorithm>

#include "core/screen/devicepixels.h"

namespace {

std::int16_t deviceedge(std::int16_t p, double ratio)
{
    // Clamped before the narrowing cast: an edge that comes to 40000 device pixels is held at
    // 32767 instead of wrapping negative.
    return static_cast<std::int16_t>(std::clamp(devicepixels::edge(p, ratio), -32768, 32767));
}

}  // namespace

PlotMap devicemap(const PlotMap& m, double ratio)
{
    if (ratio == 1.0)
        return m;
    PlotMap d;
    d.x0 = deviceedge(m.x0, ratio);
    d.x1 = deviceedge(m.x1, ratio);
    d.y0 = deviceedge(m.y0, ratio);
    d.y1 = deviceedge(m.y1, ratio);
    d.ax = m.ax * ratio;
    d.bx = m.bx * ratio;
    d.ay = m.ay * ratio;
    d.by = m.by * ratio;
    return d;
}
