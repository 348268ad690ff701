#include "core/dsp/filterio.h"

#include <cmath>

#include "core/io/files.h"

int outputsample(double y, int b)
{
    const double m = b == 1 ? 127 : 32767;
    if (std::isnan(y))
        y = 0;
    if (y > m)
        y = m;
    if (y < -m)
        y = -m;
    if (b == 1)
        y += 128;
    return static_cast<int>(y);  // toward zero
}

int writtenvalue(int written, int b)
{
    return b == 1 ? written - 128 : written;
}

bool samefile(const std::string& a, const std::string& b)
{
    return fileio::samefile(a, b);
}
