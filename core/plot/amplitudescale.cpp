/*
 * Turns the chosen item into a scale code and converts amplitudes both ways under it; amplitudeat
 * undoes scaledamplitude, so the logarithm's offset must stay equal in both.
 */
#include "core/plot/amplitudescale.h"

#include <cmath>

PlotScale amplitudescale(int item)
{
    if (item == 1)
        return scalesqrt;
    if (item == 2)
        return scalelog;
    return scalelinear;
}

double scaledamplitude(double a, int scale)
{
    if (scale == scalesqrt)
        return std::sqrt(a);
    if (scale == scalelog)
        return std::log(a + 0.00001);
    return a;
}

double amplitudeat(double t, int scale)
{
    if (scale == scalesqrt)
        return t * t;
    if (scale == scalelog)
        return std::exp(t) - 0.00001;
    return t;
}
