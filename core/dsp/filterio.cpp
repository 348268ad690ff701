/*
 * Turns filtered values into integer samples and little-endian bytes. outputsample handles one
 * value, outputbytes a block by way of outputvalues; both must give the same integers, so a change
 * to the clamping or truncation belongs in both.
 */
#include "core/dsp/filterio.h"

#include <cmath>

#include "core/io/paths.h"
#include "core/wav/samplerange.h"

int outputsample(double y, int b)
{
    const double m = samplemax(b);
    // NaN goes first because it would slip through both comparisons below, and converting it to
    // int is undefined; the clamp likewise keeps the value within the range of int.
    if (std::isnan(y))
        y = 0;
    if (y > m)
        y = m;
    if (y < -m)
        y = -m;
    // The sum is at least 1, so for one byte the truncation rounds the signed value down, not
    // toward zero.
    if (b == 1)
        y += 128;
    return static_cast<int>(y);  // toward zero
}

namespace {

// The values of y[0..n-1] as outputsample gives them, each passed to put(j, value).
template <class Put> void outputvalues(const double* y, std::size_t n, int b, Put put)
{
    // outputsample without branches, so that the loops run on vectors.
    const double m = samplemax(b);
    const double offset = b == 1 ? 128 : 0;
    for (std::size_t j = 0; j < n; ++j) {
        double v = y[j];
        v = v != v ? 0.0 : v;  // NaN: silence
        v = v > m ? m : v;
        v = v < -m ? -m : v;
        put(j, static_cast<int>(v + offset));  // toward zero
    }
}

}  // namespace

void outputbytes(const double* y, std::size_t n, int b, std::uint8_t* out)
{
    switch (b) {
    case 1: outputvalues(y, n, b, [out](std::size_t j, int w) { out[j] = static_cast<std::uint8_t>(w); }); return;
    case 3:
        outputvalues(y, n, b, [out](std::size_t j, int w) {
            out[3 * j] = static_cast<std::uint8_t>(w);
            out[3 * j + 1] = static_cast<std::uint8_t>(w >> 8);
            out[3 * j + 2] = static_cast<std::uint8_t>(w >> 16);
        });
        return;
    case 4:
        outputvalues(y, n, b, [out](std::size_t j, int w) {
            out[4 * j] = static_cast<std::uint8_t>(w);
            out[4 * j + 1] = static_cast<std::uint8_t>(w >> 8);
            out[4 * j + 2] = static_cast<std::uint8_t>(w >> 16);
            out[4 * j + 3] = static_cast<std::uint8_t>(w >> 24);
        });
        return;
    // The shifts pick bytes of the two's complement form: -2 is stored as FE FF.
    default:
        outputvalues(y, n, b, [out](std::size_t j, int w) {
            out[2 * j] = static_cast<std::uint8_t>(w);
            out[2 * j + 1] = static_cast<std::uint8_t>(w >> 8);
        });
        return;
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
