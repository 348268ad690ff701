#include "analyser/views/params.h"

#include <cmath>

#include "analyser/signal/readfile.h"
#include "core/text/convert.h"

// A value that is not finite stays as it is: no field takes it (the write is refused).
double ascount(double v)
{
    if (!std::isfinite(v))
        return v;
    return strings::strtofloat(strings::fmtcount(v));
}

double asvalue(double v)
{
    if (!std::isfinite(v))
        return v;
    return strings::strtofloat(strings::fmtlg(v));
}

bool amplituderaised(int scale, double amin)
{
    return (scale == 1 || scale == 2) && !(amin >= lowestlogamplitude);
}

// Each limit as its field holds it once the reader has written it: counts in full, the lower
// amplitude with "%lg".
WaveformParams waveformread(const ReadLimits& l, WaveformParams p)
{
    p.first = ascount(l.first);
    p.segments = ascount(l.segments);
    p.ymin = ascount(l.ymin);
    p.ymax = ascount(l.ymax);
    return p;
}

SpectrogramParams spectrogramread(const ReadLimits& l, SpectrogramParams p)
{
    p.first = ascount(l.first);
    p.segments = ascount(l.segments);
    p.amin = asvalue(l.amin);
    p.amax = ascount(l.amax);
    if (amplituderaised(p.scale, p.amin))
        p.amin = asvalue(lowestlogamplitude);
    return p;
}

SpectrumParams spectrumread(const ReadLimits& l, SpectrumParams p)
{
    p.amin = asvalue(l.amin);
    p.amax = ascount(l.amax);
    if (amplituderaised(p.scale, p.amin))
        p.amin = asvalue(lowestlogamplitude);
    return p;
}

const std::vector<std::string>& scaleitems()
{
    static const std::vector<std::string> items = {"Linear", "Sqrt", "Log"};
    return items;
}

const std::vector<std::string>& windowitems()
{
    static const std::vector<std::string> items = {"Rectangular", "Triangular", "Parabolic", "Raised cosine"};
    return items;
}

const std::vector<std::string>& paletteitems()
{
    static const std::vector<std::string> items = {"Color", "B&W"};
    return items;
}

const std::vector<std::string>& timeunititems()
{
    static const std::vector<std::string> items = {"Samples", "Seconds"};
    return items;
}
