// The clamp of a view's stretch of samples and the limits that no view can map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "core/plot/plotmap.h"
#include "core/plot/stretch.h"

namespace {

// A value kept as text the way a field keeps it: whole numbers in full, others with six digits.
struct TextValue {
    std::string text;
    std::vector<std::string>* writes;
    double get() const { return std::stod(text); }
    void set(double v)
    {
        char b[64];
        std::snprintf(b, sizeof b, v == std::trunc(v) && std::fabs(v) < 1e15 ? "%.0f" : "%lg", v);
        text = b;
        writes->push_back(text);
    }
};

struct Clamped {
    std::string first, span;
    std::vector<std::string> writes;
};

Clamped clamp(const char* first, const char* span, double nsamples)
{
    Clamped c;
    TextValue f{first, &c.writes}, s{span, &c.writes};
    clampstretch(f, s, nsamples);
    c.first = f.text;
    c.span = s.text;
    return c;
}

TEST(ClampStretch, BringsTheStretchIntoTheSignalInItsOrder)
{
    const struct {
        const char *first, *span;
        double nsamples;
        const char *wantfirst, *wantspan;
        std::vector<std::string> writes;
    } cases[] = {
        {"1", "999", 1000, "1", "999", {}},              // the whole file: nothing written
        {"0", "0.5", 1000, "1", "1", {"1", "1"}},        // below 1 both
        {"1", "5000", 1000, "1", "999", {"999"}},        // too long: the span shrinks
        {"900", "500", 1000, "500", "500", {"500"}},     // runs past the end: first moves back
        {"-5", "5000", 1000, "1", "999", {"1", "999"}},  // both
        {"7", "2", 1, "1", "0", {"0", "1"}},             // one sample: a span of no steps
        {"999", "1", 1000, "999", "1", {}},              // ends on the last sample
        {"1000", "1", 1000, "999", "1", {"999"}},
    };
    for (const auto& c : cases) {
        const Clamped got = clamp(c.first, c.span, c.nsamples);
        EXPECT_EQ(got.first, c.wantfirst) << c.first << " " << c.span;
        EXPECT_EQ(got.span, c.wantspan) << c.first << " " << c.span;
        EXPECT_EQ(got.writes, c.writes) << c.first << " " << c.span;
    }
}

TEST(ClampStretch, EachStepReadsTheValueAsItWasWritten)
{
    // first = nsamples - span = 999997.5 is written with six digits as "999998"; the stretch then
    // ends half a sample past the file, as the text the views read says.
    const Clamped got = clamp("999999", "2.5", 1000000);
    EXPECT_EQ(got.first, "999998");
    EXPECT_EQ(got.span, "2.5");
}

TEST(DegenerateRange, LimitsThatNoScaleCanMap)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double lo, hi;
        int scale;
        bool degenerate;
    } cases[] = {
        {0, 8000, scalelinear, false},
        {8000, 0, scalelinear, false},  // running downward
        {-128, 127, scalelinear, false},
        {5, 5, scalelinear, true},
        {-1e308, 1e308, scalelinear, true},  // the span is not a finite number
        {0, 1e-310, scalelinear, true},      // the mapping is not a finite number
        {inf, 1, scalelinear, true},
        {nan, 1, scalelinear, true},
        {0.01, 127, scalelog, false},
        {0, 127, scalelog, true},  // ln 0
        {-1, 127, scalelog, true},
        {0, 127, scalesqrt, false},
        {-0.01, 127, scalesqrt, true},  // the root of a negative limit
        {4, 4, scalesqrt, true},
        {1e-300, 1e-299, scalelog, false},                   // tiny limits with a span of ln 10
        {1e10, std::nextafter(1e10, 2e10), scalelog, true},  // neighbours whose logarithms coincide
        {1e10, std::nextafter(1e10, 2e10), scalelinear, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(degeneraterange(c.lo, c.hi, c.scale, 959), c.degenerate)
            << c.lo << " .. " << c.hi << " on scale " << c.scale;
}

}  // namespace
