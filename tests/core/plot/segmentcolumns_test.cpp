// The spectrogram's direct choice of the segments that paint a column against stepping through every
// segment: the same segments, with the same edges, in the same order.
#include "core/plot/segmentcolumns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <tuple>
#include <vector>

namespace {

using Call = std::tuple<std::uint64_t, int, int>;

std::vector<Call> stepping(std::uint64_t s0, std::uint64_t s1, std::uint64_t shift, double ax, double bx,
                           std::int16_t lo, std::int16_t hi)
{
    std::vector<Call> calls;
    for (std::uint64_t s = s0; s <= s1; s += shift) {
        const int left = mapvalue(static_cast<double>(s), ax, bx, lo, hi);
        const int right = mapvalue(static_cast<double>(s + shift), ax, bx, lo, hi);
        if (left != right)
            calls.emplace_back(s, left, right);
    }
    return calls;
}

std::vector<Call> direct(std::uint64_t s0, std::uint64_t s1, std::uint64_t shift, double ax, double bx, std::int16_t lo,
                         std::int16_t hi)
{
    std::vector<Call> calls;
    forpaintedsegments(s0, s1, shift, ax, bx, lo, hi,
                       [&](std::uint64_t s, int left, int right) { calls.emplace_back(s, left, right); });
    return calls;
}

}  // namespace

TEST(PaintedSegments, DirectChoiceEqualsSteppingThroughEverySegment)
{
    // The stretch tsmin .. tsmin + tsdelta on the columns x0 .. x1, as the drawing maps it.
    struct Case {
        const char* name;
        double tsmin, tsdelta;
        std::uint64_t shift;
        std::int16_t x0, x1;
    };
    const Case cases[] = {
        {"fewer segments than columns", 1, 7999, 128, 65, 1024},
        {"one segment a column", 1, 959 * 128, 128, 65, 1024},
        {"ten segments a column", 1, 9590 * 128, 128, 65, 1024},
        {"an hour at the defaults", 1, 158759999, 128, 65, 1024},
        {"three hours at the defaults", 1, 476279999, 128, 65, 1024},
        {"N = 16384, shift 4096, an hour", 1, 158759999, 4096, 65, 1024},
        {"fractional first sample and span", 12345.75, 987654.5, 100, 65, 1024},
        {"a stretch late in a long file", 4000000000.0, 2000000, 77, 65, 300},
        {"a shift wider than the stretch", 1, 100, 4096, 65, 1024},
        {"a single step", 500, 1, 1, 65, 1024},
        {"a span that ends just past a column edge", 1, 1000.001, 3, 65, 76},
        {"one column", 1, 100000, 7, 65, 66},
        {"shift equal to the span", 1, 4096, 4096, 65, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double ax = (c.x1 - c.x0) / c.tsdelta, bx = c.x0 - c.tsmin * ax;
        const auto s0 = static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.tsmin));
        const std::uint64_t s1 = s0 + static_cast<std::uint32_t>(c.tsdelta);
        const std::vector<Call> got = direct(s0, s1, c.shift, ax, bx, c.x0, c.x1);
        EXPECT_EQ(got, stepping(s0, s1, c.shift, ax, bx, c.x0, c.x1));
        EXPECT_FALSE(got.empty());
        EXPECT_LE(got.size(), static_cast<std::size_t>(c.x1 - c.x0));
    }
}

TEST(PaintedSegments, EdgesOutsideTheColumnsAndMappingsWithoutSlope)
{
    // Segments mapped left of x0 and right of x1 are clamped onto the edges; a mapping that does not
    // grow (zero, negative, not a number) is stepped through and still gives the same calls.
    struct Case {
        const char* name;
        std::uint64_t s0, s1, shift;
        double ax, bx;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"starting left of the plot", 1, 5000, 10, 0.5, -200},
        {"running past the right edge", 1, 5000, 10, 0.5, 100},
        {"all left of the plot", 1, 500, 5, 0.01, 0},
        {"zero slope", 1, 1000, 10, 0, 300},
        {"negative slope", 1, 1000, 10, -0.5, 700},
        {"not a number", 1, 1000, 10, nan, 0},
        {"empty: last before first", 10, 5, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(direct(c.s0, c.s1, c.shift, c.ax, c.bx, 65, 600), stepping(c.s0, c.s1, c.shift, c.ax, c.bx, 65, 600));
    }
}
