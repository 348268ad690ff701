#include "core/plot/scales.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "core/text/format.h"

namespace {

// The exponent k of the step 10^k by which the frame's grid walks a linear (or square-root) axis.
int gridexponent(double lo, double hi, bool vertical)
{
    const double range = hi - lo;
    if (!(range > 0) || !std::isfinite(range))
        return 0;
    if (vertical)
        return static_cast<int>(std::floor(std::log10(range) - 0.499999 + 0.5));
    return static_cast<int>(std::floor(std::log10(range)));
}

// v written with the decimals a step of 10^k needs; a value that is zero but for the sum's rounding
// is 0, and a number wider than eight characters is written with an exponent and the digits the step
// needs (2e+09).
std::string decimaltext(double v, int k)
{
    if (std::fabs(v) < std::pow(10.0, k) * 1e-6)
        v = 0;
    const int decimals = std::clamp(-k, 0, 15);
    std::string s = strings::format("%.*f", decimals, v);
    if (s.size() > 8 && v != 0) {
        const int digits = std::clamp(static_cast<int>(std::floor(std::log10(std::fabs(v)))) - k + 1, 1, 15);
        s = strings::format("%.*g", digits, v);
    }
    return s;
}

// Seconds as h:mm:ss, with `decimals` digits of the second after a point.
std::string clocktext(double v, int decimals)
{
    const bool negative = v < 0;
    const auto scale = static_cast<std::int64_t>(std::llround(std::pow(10.0, decimals)));
    const std::int64_t units = std::llround(std::fabs(v) * static_cast<double>(scale));
    const std::int64_t secs = units / scale, frac = units % scale;
    std::string s =
        strings::format("%s%lld:%02lld:%02lld", negative && units != 0 ? "-" : "", static_cast<long long>(secs / 3600),
                        static_cast<long long>(secs / 60 % 60), static_cast<long long>(secs % 60));
    if (decimals > 0)
        s += strings::format(".%0*lld", decimals, static_cast<long long>(frac));
    return s;
}

// The mantissa of a grid value of a logarithmic axis, when it is a whole 1 to 9 (else 0).
int mantissa(double v)
{
    if (!(v > 0))
        return 0;
    const double m = v / std::pow(10.0, std::floor(std::log10(v) + 1e-9));
    const double r = std::round(m);
    return std::fabs(m - r) < 1e-6 && r >= 1 && r <= 9 ? static_cast<int>(r) : 0;
}

// The rank of a line of a logarithmic axis by its mantissa: the decades first, then 5, then 2, then
// the rest.
int logrank(int m)
{
    return m == 1 ? 0 : m == 5 ? 1 : m == 2 ? 2 : 3;
}

// The ticks of a logarithmic axis, labelled by `text`: on an axis of a decade or more only at the
// decades, 2 and 5; on a shorter one at every line.
template <class Text> std::vector<Tick> logticks(double lo, double hi, bool vertical, Text&& text)
{
    std::vector<Tick> ticks;
    const bool wide = hi / lo >= 10;
    for (const GridLine& g : gridlines(lo, hi, scalelog, vertical)) {
        const int m = mantissa(g.value);
        Tick t;
        t.value = g.value;
        t.decade = g.decade;
        t.rank = logrank(m);
        if (!wide || t.rank < 3)
            t.text = text(g.value);
        ticks.push_back(std::move(t));
    }
    return ticks;
}

// The whole seconds, minutes, hours and days a long time axis is divided in.
double clockstep(double span)
{
    static const double steps[] = {1,   2,   5,    10,   15,   30,    60,    120,   300,
                                   600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
    const double least = span / 10;
    for (double s : steps)
        if (s >= least)
            return s;
    double day = 86400;
    for (;;) {
        for (double f : {1.0, 2.0, 5.0})
            if (day * f >= least)
                return day * f;
        day *= 10;
    }
}

}  // namespace

std::vector<GridLine> gridlines(double lo, double hi, int scale, bool vertical)
{
    std::vector<GridLine> lines;
    if (!(hi > lo))
        return lines;
    const auto add = [&](GridLine g) { lines.push_back(g); };
    if (vertical)
        forhorizontalgrid(lo, hi, scale, add);
    else if (scale == scalelog)
        forhorizontalgrid(lo, hi, scalelog, add);
    else
        forverticalgrid(lo, hi, add);
    return lines;
}

AxisTicks timeticks(double lo, double hi, bool seconds)
{
    AxisTicks a;
    if (!seconds) {
        a.unit = "sample";
        const int k = gridexponent(lo, hi, false);
        for (const GridLine& g : gridlines(lo, hi, scalelinear, false))
            a.ticks.push_back({g.value, decimaltext(g.value, k), false, 0});
        return a;
    }
    const double reach = std::max(std::fabs(lo), std::fabs(hi));
    const double span = hi - lo;
    // The clock's form where the time reaches ten minutes, for any time a day's count can hold.
    if (reach >= 600 && reach < 1e12 && span > 0 && std::isfinite(span)) {
        a.unit = "time (h:mm:ss)";
        a.form = AxisForm::clock;
        if (span >= 60) {
            const double s = clockstep(span);
            for (double r = std::floor(lo / s + 1) * s; r < hi; r += s)
                a.ticks.push_back({r, clocktext(r, 0), false, 0});
            return a;
        }
        const int k = gridexponent(lo, hi, false);
        const int decimals = k < 0 ? std::max(3, -k) : 0;
        for (const GridLine& g : gridlines(lo, hi, scalelinear, false))
            a.ticks.push_back({g.value, clocktext(g.value, std::min(decimals, 9)), false, 0});
        return a;
    }
    a.unit = "time (s)";
    const int k = gridexponent(lo, hi, false);
    for (const GridLine& g : gridlines(lo, hi, scalelinear, false))
        a.ticks.push_back({g.value, decimaltext(g.value, k), false, 0});
    return a;
}

AxisTicks frequencyticks(double lo, double hi, int scale, bool vertical)
{
    AxisTicks a;
    if (scale == scalelog) {
        a.unit = "frequency (Hz)";
        a.form = AxisForm::kilosuffix;
        if (lo > 0)
            a.ticks = logticks(lo, hi, vertical, [](double v) {
                return v >= 1000 ? strings::format("%gk", v / 1000) : strings::format("%g", v);
            });
        return a;
    }
    const int k = gridexponent(lo, hi, vertical);
    const bool khz = k >= 2 && std::max(std::fabs(lo), std::fabs(hi)) >= 1000;
    a.unit = khz ? "frequency (kHz)" : "frequency (Hz)";
    a.form = khz ? AxisForm::kilohertz : AxisForm::plain;
    for (const GridLine& g : gridlines(lo, hi, scalelinear, vertical))
        a.ticks.push_back({g.value, khz ? decimaltext(g.value / 1000, k - 3) : decimaltext(g.value, k), false, 0});
    return a;
}

AxisTicks amplitudeticks(double lo, double hi, int scale, double fullscale, bool vertical, const std::string& unit)
{
    AxisTicks a;
    if (scale != scalelog) {
        a.unit = unit;
        const int k = gridexponent(lo, hi, true);
        for (const GridLine& g : gridlines(lo, hi, scale, vertical))
            a.ticks.push_back({g.value, decimaltext(g.value, k), false, 0});
        return a;
    }
    if (!(fullscale > 0)) {
        a.unit = unit;
        if (lo > 0)
            a.ticks = logticks(lo, hi, vertical, [](double v) { return strings::format("%g", v); });
        return a;
    }
    a.unit = unit + " (dBFS)";
    a.form = AxisForm::dbfs;
    a.fullscale = fullscale;
    if (!(lo > 0))
        return a;
    const auto db = [fullscale](double v) { return 20 * std::log10(v / fullscale); };
    // Whole decibels where the labelled lines lie 6 dB or more apart (decades, 2 and 5), else the
    // decimals that tell neighbours apart.
    int decimals = 0;
    if (hi / lo < 10) {
        const std::vector<GridLine> lines = gridlines(lo, hi, scalelog, vertical);
        double least = HUGE_VAL;
        for (std::size_t i = 1; i < lines.size(); ++i)
            least = std::min(least, db(lines[i].value) - db(lines[i - 1].value));
        if (least > 0 && least < 1)
            decimals = std::min(3, static_cast<int>(std::ceil(-std::log10(least))));
    }
    a.ticks = logticks(lo, hi, vertical, [&](double v) {
        std::string s = strings::format("%.*f", decimals, db(v));
        return s == "-0" ? std::string("0") : s;
    });
    return a;
}

std::string amplitudetext(double a, int scale, double fullscale)
{
    if (scale == scalelog && fullscale > 0 && a > 0)
        return strings::format("%.1f", 20 * std::log10(a / fullscale));
    return strings::format("%.10g", a);
}

bool overlaps(const LabelBox& a, const LabelBox& b, int gap)
{
    return a.left < b.right + gap && b.left < a.right + gap && a.top < b.bottom && b.top < a.bottom;
}

std::string axistext(const AxisTicks& a, double v)
{
    switch (a.form) {
    case AxisForm::clock:
        if (std::isfinite(v) && std::fabs(v) < 1e12)
            return clocktext(v, 3);
        break;
    case AxisForm::kilohertz: return strings::format("%g", v / 1000);
    case AxisForm::kilosuffix:
        return std::fabs(v) >= 1000 ? strings::format("%gk", v / 1000) : strings::format("%g", v);
    case AxisForm::dbfs:
        if (v > 0 && a.fullscale > 0)
            return strings::format("%.1f", 20 * std::log10(v / a.fullscale));
        break;
    case AxisForm::plain: break;
    }
    return strings::format("%.10g", v);
}

std::vector<bool> placelabels(const std::vector<LabelBox>& fixed, const std::vector<LabelBox>& candidates,
                              const std::vector<int>& ranks, const LabelBox& bounds, int gap)
{
    std::vector<std::size_t> order(candidates.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return (a < ranks.size() ? ranks[a] : 0) < (b < ranks.size() ? ranks[b] : 0);
    });
    std::vector<bool> kept(candidates.size(), false);
    std::vector<LabelBox> taken = fixed;
    for (std::size_t i : order) {
        const LabelBox& b = candidates[i];
        if (b.left < bounds.left || b.top < bounds.top || b.right > bounds.right || b.bottom > bounds.bottom)
            continue;
        if (std::any_of(taken.begin(), taken.end(), [&](const LabelBox& t) { return overlaps(b, t, gap); }))
            continue;
        kept[i] = true;
        taken.push_back(b);
    }
    return kept;
}

PlotMap scaledrect(int width, int height, const Margins& need)
{
    PlotMap m = standardrect(width, height);
    m.x0 = static_cast<std::int16_t>(std::max<int>(m.x0, need.left));
    m.y0 = static_cast<std::int16_t>(std::max<int>(m.y0, need.top));
    m.x1 = static_cast<std::int16_t>(std::min<int>(m.x1, width - need.right));
    m.y1 = static_cast<std::int16_t>(std::min<int>(m.y1, height - need.bottom));
    return m;
}
