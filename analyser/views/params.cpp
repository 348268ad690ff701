#include "analyser/views/params.h"

#include "core/text/convert.h"

double ascount(double v)
{
    return strings::strtofloat(strings::fmtcount(v));
}

double asvalue(double v)
{
    return strings::strtofloat(strings::fmtlg(v));
}
