#include "core/plot/logaxis.h"

#include <algorithm>
#include <climits>
#include <cmath>

double drawnlowerlimit(double lo, double rate, int n, int scale)
{
    if (scale != scalelog || lo > 0)
        return lo;
    return rate / n;
}

LogCoefficients logcoefficients(double lo, double hi, double p0, double p1)
{
    const double a = (p1 - p0) / (std::log(hi) - std::log(lo));
    return {a, p0 - std::log(lo) * a};
}

int logpixel(double f, const LogCoefficients& c, std::int16_t plo, std::int16_t phi)
{
    return mapvalue(std::log(f), c.a, c.b, plo, phi);
}

double axisfrequency(double w, int scale)
{
    return scale == scalelog ? std::exp(w) : w;
}

double logzoomtop(double lo, double hi, double factor)
{
    return lo * std::pow(hi / lo, factor);
}

double logquarter(double lo, double hi)
{
    return std::pow(hi / lo, 0.25);
}

std::vector<BinRows> logbinrows(int n, double rate, double ay, double by, int y0, int y1)
{
    std::vector<BinRows> runs;
    const int half = n / 2;
    if (!(ay != 0) || !(rate > 0) || n < 2 || y1 < y0)
        return runs;
    const double width = rate / n;  // of a bin, in hertz
    const int rows = y1 - y0 + 1;

    // The bins whose centre frequency lies in each row: one logarithm per bin. Bins outside the rows
    // (above, below, or a centre that maps to no number) belong to none.
    std::vector<int> homefirst(static_cast<std::size_t>(rows), INT_MAX), homelast(static_cast<std::size_t>(rows), -1);
    for (int k = 0; k < half; ++k) {
        const double p = ay * std::log((k + 0.5) * width) + by;
        if (!(p >= y0) || !(p < y1 + 1.0))
            continue;
        const auto i = static_cast<std::size_t>(static_cast<int>(p) - y0);
        homefirst[i] = std::min(homefirst[i], k);
        homelast[i] = std::max(homelast[i], k);
    }

    // Each row's own bin, that of its centre frequency (one exponential per row), joined with the
    // bins centred in it.
    for (int r = y0; r <= y1; ++r) {
        const auto i = static_cast<std::size_t>(r - y0);
        int first = homefirst[i], last = homelast[i];
        const double centre = std::floor(std::exp((r + 0.5 - by) / ay) / width);
        if (centre >= 0 && centre < half) {
            const int k = static_cast<int>(centre);
            first = std::min(first, k);
            last = std::max(last, k);
        }
        if (first > last)
            continue;
        if (!runs.empty() && runs.back().bottom == r - 1 && runs.back().first == first && runs.back().last == last)
            runs.back().bottom = r;
        else
            runs.push_back({r, r, first, last});
    }
    return runs;
}
