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

void outputbytes(const double* y, std::size_t n, int b, std::uint8_t* out)
{
    // outputsample without branches, so that the loops run on vectors.
    const double m = b == 1 ? 127 : 32767;
    const double offset = b == 1 ? 128 : 0;
    auto value = [&](double v) {
        v = v != v ? 0.0 : v;  // NaN: silence
        v = v > m ? m : v;
        v = v < -m ? -m : v;
        return static_cast<int>(v + offset);  // toward zero
    };
    if (b == 1) {
        for (std::size_t j = 0; j < n; ++j)
            out[j] = static_cast<std::uint8_t>(value(y[j]));
        return;
    }
    for (std::size_t j = 0; j < n; ++j) {
        const int w = value(y[j]);
        out[2 * j] = static_cast<std::uint8_t>(w);
        out[2 * j + 1] = static_cast<std::uint8_t>(w >> 8);
    }
}

int writtenvalue(int written, int b)
{
    return b == 1 ? written - 128 : written;
}

bool samefile(const std::string& a, const std::string& b)
{
    return fileio::samefile(a, b);
}
