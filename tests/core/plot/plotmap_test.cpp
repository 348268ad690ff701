// The plot mapping: the clamped value-to-pixel mapping, the coefficients, the plot rectangle, the
// vertical scales and the steps of the grid, on plain values.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/plot/amplitudescale.h"
#include "core/plot/plotmap.h"

namespace {

TEST(MapValue, ClampsHighFirstThenLowThenTruncates)
{
    EXPECT_EQ(mapvalue(10.7, 1, 0, 0, 100), 10);
    EXPECT_EQ(mapvalue(1000, 1, 0, 5, 100), 100);
    EXPECT_EQ(mapvalue(-1000, 1, 0, 5, 100), 5);
    EXPECT_EQ(mapvalue(4.9, 1, 0, 5, 100), 5);
    // Truncation toward zero, not down: only reachable with a negative lower bound.
    EXPECT_EQ(mapvalue(-2.7, 1, 0, -10, 10), -2);
    EXPECT_EQ(mapvalue(2, -1.5, 10, 0, 100), 7);  // 10 - 3
    EXPECT_EQ(mapvalue(std::nan(""), 1, 0, 3, 9), 3);
}

TEST(PlotCoefficients, PutTheLimitsOnTheEdges)
{
    PlotMap m = standardrect(1028, 315);
    EXPECT_EQ(m.x0, 65);
    EXPECT_EQ(m.y0, 3);
    EXPECT_EQ(m.x1, 1023);
    EXPECT_EQ(m.y1, 300);
    setcoefficients(m, 1, 10000, -128, 127, scalelinear);
    EXPECT_NEAR(m.ax * 1 + m.bx, 65, 1e-9);
    EXPECT_NEAR(m.ax * 10000 + m.bx, 1023, 1e-9);
    EXPECT_NEAR(m.ay * -128 + m.by, 300, 1e-9);
    EXPECT_NEAR(m.ay * 127 + m.by, 3, 1e-9);
    EXPECT_LT(m.ay, 0);
    setcoefficients(m, 0, 1, 0.01, 127, scalelog);
    EXPECT_NEAR(m.ay * std::log(0.01) + m.by, 300, 1e-9);
    EXPECT_NEAR(m.ay * std::log(127.0) + m.by, 3, 1e-9);
    setcoefficients(m, 0, 1, 4, 100, scalesqrt);
    EXPECT_NEAR(m.ay * 2 + m.by, 300, 1e-9);
    EXPECT_NEAR(m.ay * 10 + m.by, 3, 1e-9);
}

TEST(PlotArea, ABoxTooSmallForTheStandardRectangleHasNone)
{
    EXPECT_TRUE(hasplotarea(standardrect(1029, 347)));
    EXPECT_TRUE(hasplotarea(standardrect(71, 19)));  // one column, one row
    EXPECT_FALSE(hasplotarea(standardrect(70, 19)));
    EXPECT_FALSE(hasplotarea(standardrect(71, 18)));
    EXPECT_FALSE(hasplotarea(standardrect(0, 0)));
}

std::vector<GridLine> horizontal(double ymin, double ymax, int scale)
{
    std::vector<GridLine> lines;
    forhorizontalgrid(ymin, ymax, scale, [&](GridLine g) { lines.push_back(g); });
    return lines;
}

std::vector<double> vertical(double xmin, double xmax)
{
    std::vector<double> lines;
    forverticalgrid(xmin, xmax, [&](GridLine g) { lines.push_back(g.value); });
    return lines;
}

std::vector<double> values(const std::vector<GridLine>& lines)
{
    std::vector<double> v;
    for (const GridLine& g : lines)
        v.push_back(g.value);
    return v;
}

// The values equal `expected` to within the rounding of a decade step computed as exp(k ln 10).
void expectlines(const std::vector<double>& got, const std::vector<double>& expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-9) << "line " << i;
}

TEST(Grid, LinearLinesStepByTheDecadeOfTheRangeStrictlyInside)
{
    // 255 gives the decade 100 (log10 255 = 2.41, rounded down); the first line is the first
    // multiple above ymin.
    expectlines(values(horizontal(-128, 127, scalelinear)), {-100, 0, 100});
    expectlines(values(horizontal(-32768, 32767, scalelinear)), {-30000, -20000, -10000, 0, 10000, 20000, 30000});
    expectlines(values(horizontal(0, 400, scalelinear)), {100, 200, 300});
    // Vertical lines take the decade at or below the range, and never a limit itself.
    expectlines(vertical(1, 8000), {1000, 2000, 3000, 4000, 5000, 6000, 7000});
    expectlines(vertical(0, 99), {10, 20, 30, 40, 50, 60, 70, 80, 90});
    EXPECT_TRUE(vertical(0, 100).empty());  // the decade 100 falls on the right limit
}

TEST(Grid, LogarithmicLinesGrowTenfoldAtEachDecadeLine)
{
    const std::vector<GridLine> lines = horizontal(0.01, 127, scalelog);
    ASSERT_EQ(lines.size(), 36u);  // 0.02 .. 0.09, 0.1, 0.2 .. 0.9, 1, 2 .. 9, 10, 20 .. 90, 100
    std::vector<double> decades;
    for (const GridLine& g : lines)
        if (g.decade)
            decades.push_back(g.value);
    ASSERT_EQ(decades.size(), 4u);
    const double expected[] = {0.1, 1, 10, 100};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(decades[i], expected[i], 1e-9 * expected[i]);
    EXPECT_NEAR(lines.front().value, 0.02, 1e-12);
    EXPECT_NEAR(lines.back().value, 100, 1e-9);
}

TEST(Grid, EmptyInvertedOrUnboundedRangesDrawNoLineAndEveryWalkEnds)
{
    EXPECT_TRUE(horizontal(5, 5, scalelinear).empty());
    EXPECT_TRUE(horizontal(127, -128, scalelinear).empty());
    EXPECT_TRUE(vertical(10, 1).empty());
    EXPECT_TRUE(vertical(-1e308, 1e308).empty());  // the range is not finite
    EXPECT_TRUE(horizontal(-1e308, 1e308, scalelinear).empty());
    // From 2^60, where doubles lie 256 apart, a step of 100 is lost when added: the walk stops after
    // a line or two instead of never ending.
    const double big = 1152921504606846976.0;
    EXPECT_LE(vertical(big, big + 256).size(), 2u);
    EXPECT_LE(horizontal(big, big + 256, scalelinear).size(), 2u);
}

TEST(AmplitudeScale, ItemsScalesAndTheirInverse)
{
    EXPECT_EQ(amplitudescale(0), scalelinear);
    EXPECT_EQ(amplitudescale(1), scalesqrt);
    EXPECT_EQ(amplitudescale(2), scalelog);
    EXPECT_EQ(amplitudescale(-1), scalelinear);
    EXPECT_EQ(amplitudescale(3), scalelinear);
    EXPECT_EQ(scaledamplitude(16, scalesqrt), 4);
    EXPECT_EQ(scaledamplitude(-3, scalelinear), -3);
    // ln(a + 0.00001): an amplitude of 0 stays finite, below ln(0.01).
    EXPECT_NEAR(scaledamplitude(0, scalelog), std::log(0.00001), 1e-12);
    EXPECT_LT(scaledamplitude(0, scalelog), std::log(0.01));
    for (int scale : {scalelinear, scalesqrt, scalelog})
        for (double a : {0.01, 1.0, 127.0, 32767.0})
            EXPECT_NEAR(amplitudeat(scaledamplitude(a, scale), scale), a, 1e-9 * a) << scale << " " << a;
    EXPECT_EQ(scalevalue(100, scalelog), std::log(100.0));
    EXPECT_EQ(scalevalue(100, scalesqrt), 10);
    EXPECT_EQ(scalevalue(-100, scalelinear), -100);
}

}  // namespace
