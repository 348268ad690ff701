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

void logbinrows(int n, double rate, double ay, double by, int y0, int y1, std::vector<BinRows>& runs)
{
    runs.clear();
    const int half = n / 2;
    if (!(ay != 0) || !(rate > 0) || n < 2 || y1 < y0)
        return;
    const double width = rate / n;  // of a bin, in hertz

    // The row a bin's centre frequency lies in, y0 - 1 above the rows and y1 + 1 below them (or for a
    // centre that maps to no number). Rising with the bin where ay > 0, falling where ay < 0.
    const auto home = [&](int k) {
        const double p = ay * std::log((k + 0.5) * width) + by;
        if (!(p >= y0))
            return y0 - 1;
        if (!(p < y1 + 1.0))
            return y1 + 1;
        return static_cast<int>(p);
    };
    // The rows in the order of rising frequency, and the bins with them: the bins centred in a row
    // follow those centred in the rows before it.
    const int step = ay < 0 ? -1 : 1;
    const int from = ay < 0 ? y1 : y0, to = ay < 0 ? y0 : y1;
    int k = 0;
    int homek = half > 0 ? home(0) : 0;
    for (int r = from;; r += step) {
        while (k < half && (homek - r) * step < 0)  // centred before this row (below the rows, for the first)
            if (++k < half)
                homek = home(k);
        int first = INT_MAX, last = -1;
        while (k < half && homek == r) {
            first = std::min(first, k);
            last = k;
            if (++k < half)
                homek = home(k);
        }
        // The row's own bin, that of its centre frequency, joins the bins centred in it.
        const double centre = std::floor(std::exp((r + 0.5 - by) / ay) / width);
        if (centre >= 0 && centre < half) {
            const int c = static_cast<int>(centre);
            first = std::min(first, c);
            last = std::max(last, c);
        }
        if (first <= last) {
            BinRows* back = runs.empty() ? nullptr : &runs.back();
            if (back && back->first == first && back->last == last &&
                (step < 0 ? back->top == r + 1 : back->bottom == r - 1))
                (step < 0 ? back->top : back->bottom) = r;
            else
                runs.push_back({r, r, first, last});
        }
        if (r == to)
            break;
    }
    if (step < 0)
        std::reverse(runs.begin(), runs.end());
}
