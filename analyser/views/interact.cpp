/*
 * Zooms an axis about a fixed point and turns pixels back into scaled values by inverting the
 * plot's linear mapping. zoomaxis takes that point in scaled units, the ones scaledat returns, and
 * converts the new limits back to plain values.
 */
#include "analyser/views/interact.h"

#include <algorithm>
#include <cmath>

#include "analyser/views/params.h"

namespace {

// The inverse of scalevalue.
double unscale(double w, int scale)
{
    return scale == scalelog ? std::exp(w) : scale == scalesqrt ? w * w : w;
}

}  // namespace

AxisSpan zoomaxis(const AxisSpan& a, double w, double factor)
{
    double lo = a.lo;
    const double hi = a.span ? lo + a.hi : a.hi;
    if (a.scale == scalelog && !(lo > 0) && a.least > 0)
        lo = a.least;
    const double slo = scalevalue(lo, a.scale), shi = scalevalue(hi, a.scale);
    // Linear limits 0 and 100 with w = 25 and factor 0.5 become 12.5 and 62.5, so w stays a
    // quarter of the way along.
    double nlo = unscale(w - (w - slo) * factor, a.scale);
    double nhi = unscale(w + (shi - w) * factor, a.scale);
    if (!std::isnan(a.least) && !std::isnan(a.most)) {
        // No wider than the range, and moved back into it.
        const double least = scalevalue(a.least, a.scale), most = scalevalue(a.most, a.scale);
        double wlo = scalevalue(nlo, a.scale);
        const double width = std::min(scalevalue(nhi, a.scale) - wlo, most - least);
        // width is capped first, so moving the upper end back cannot push the lower one below
        // least.
        if (wlo < least)
            wlo = least;
        if (wlo + width > most)
            wlo = most - width;
        nlo = unscale(wlo, a.scale);
        nhi = unscale(wlo + width, a.scale);
    }
    AxisSpan r = a;
    if (a.span) {
        r.lo = ascount(std::trunc(nlo));
        r.hi = ascount(std::max(1.0, std::trunc(nhi - nlo)));
    } else {
        r.lo = asvalue(nlo);
        r.hi = asvalue(nhi);
    }
    return r;
}

double scaledat(const PlotMap& m, int px, int py, bool vertical)
{
    return vertical ? (py - m.by) / m.ay : (px - m.bx) / m.ax;
}
