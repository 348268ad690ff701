#include "core/screen/devicepixels.h"

#include <cmath>

namespace devicepixels {

namespace {

double valid(double ratio)
{
    return ratio > 0 && std::isfinite(ratio) ? ratio : 1.0;
}

}  // namespace

int edge(int p, double ratio)
{
    return static_cast<int>(std::floor(p * valid(ratio) + 0.5));
}

int pixelat(double pos, double ratio)
{
    const double r = valid(ratio);
    // The device pixel under the point; a position that is a device pixel divided by the ratio may
    // come back a hair below it (5 / 1.5 * 1.5), which must not drop it into the pixel before.
    const int device = static_cast<int>(std::floor(pos * r + 1e-6));
    // edge(p) <= device  <=>  p * r + 0.5 < device + 1  <=>  p < (device + 0.5) / r.
    int p = static_cast<int>(std::ceil((device + 0.5) / r)) - 1;
    // The division rounds: a step either way gives the exact answer of the comparison itself.
    if (edge(p + 1, r) <= device)
        ++p;
    else if (edge(p, r) > device)
        --p;
    return p;
}

}  // namespace devicepixels
