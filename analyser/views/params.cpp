#include "analyser/views/params.h"

#include <cmath>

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
