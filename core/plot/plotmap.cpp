/*
 * Lays values onto a plot's pixels: the rectangle comes first, setcoefficients derives factors and
 * offsets from it, and mapvalue applies them. setcoefficients divides by the spans of the limits,
 * so degeneraterange belongs before it.
 */
#include "core/plot/plotmap.h"

int mapvalue(double v, double a, double b, std::int16_t lo, std::int16_t hi)
{
    double f = a * v + b;
    // Tested first because a NaN passes both comparisons below and its cast to int is undefined.
    if (std::isnan(f))
        return lo;
    if (f > hi)
        f = hi;
    else if (f < lo)
        f = lo;
    return static_cast<int>(f);
}

PlotMap standardrect(int width, int height)
{
    PlotMap m;
    m.x0 = 65;
    m.y0 = 3;
    m.x1 = static_cast<std::int16_t>(width - 5);
    m.y1 = static_cast<std::int16_t>(height - 15);
    return m;
}

bool hasplotarea(const PlotMap& m)
{
    return m.x1 > m.x0 && m.y1 > m.y0;
}

double scalevalue(double v, int scale)
{
    if (scale == scalelog)
        return std::log(v);
    if (scale == scalesqrt)
        return std::sqrt(v);
    return v;
}

bool degeneraterange(double lo, double hi, int scale, int pixels)
{
    const double wlo = scalevalue(lo, scale), whi = scalevalue(hi, scale);
    const double span = whi - wlo;
    if (!std::isfinite(wlo) || !std::isfinite(whi) || !std::isfinite(span) || span == 0)
        return true;
    const double a = pixels / span;
    return !std::isfinite(a) || !std::isfinite(wlo * a);
}

void setcoefficients(PlotMap& m, double xmin, double xmax, double ymin, double ymax, int scale)
{
    m.ax = (m.x1 - m.x0) / (xmax - xmin);
    m.bx = m.x0 - xmin * m.ax;
    // ymin belongs to the bottom edge, so rising limits give a negative ay: linear 0..10 on rows
    // 3..103 gives ay -10 and by 103.
    m.ay = (m.y1 - m.y0) / (scalevalue(ymin, scale) - scalevalue(ymax, scale));
    m.by = m.y1 - scalevalue(ymin, scale) * m.ay;
}
