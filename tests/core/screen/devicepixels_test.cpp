// Logical and device pixels on plain numbers (the views drawn at a ratio: tests/hidpi/).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/plot/devicemap.h"
#include "core/screen/devicepixels.h"

using devicepixels::edge;
using devicepixels::pixelat;

TEST(DevicePixels, EachLogicalPixelStartsAtItsPositionTimesTheRatioRoundedHalfUp)
{
    const struct {
        double ratio;
        int edges[7];  // edge(0) .. edge(6)
    } cases[] = {
        {1, {0, 1, 2, 3, 4, 5, 6}},    {2, {0, 2, 4, 6, 8, 10, 12}},
        {1.5, {0, 2, 3, 5, 6, 8, 9}},                               // blocks of 2, 1, 2, 1, ...
        {1.25, {0, 1, 3, 4, 5, 6, 8}},                              // 1.25 * 2 = 2.5 rounds up
        {3, {0, 3, 6, 9, 12, 15, 18}}, {0, {0, 1, 2, 3, 4, 5, 6}},  // no ratio counts as 1
        {-2, {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases)
        for (int p = 0; p < 7; ++p)
            EXPECT_EQ(edge(p, c.ratio), c.edges[p]) << "ratio " << c.ratio << ", pixel " << p;
    EXPECT_EQ(edge(-3, 2), -6);
    EXPECT_EQ(edge(1029, 1.5), 1544);  // the spectrogram's default width: 1543.5 rounds up
}

// Every device pixel belongs to exactly one logical pixel, and a point anywhere in that device
// pixel (its first position included, which a division may bring back a hair below) means it.
TEST(DevicePixels, APointMeansTheLogicalPixelWhoseDevicePixelsHoldIt)
{
    for (const double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 3.0}) {
        for (int device = 0; device < 4000; ++device) {
            for (const double within : {0.0, 0.5, 0.999}) {
                const int p = pixelat((device + within) / ratio, ratio);
                ASSERT_LE(edge(p, ratio), device) << ratio << " " << device << " " << within;
                ASSERT_GT(edge(p + 1, ratio), device) << ratio << " " << device << " " << within;
            }
        }
    }
    // At ratio 1 a whole position is its pixel; a fraction is the pixel it lies in.
    EXPECT_EQ(pixelat(300, 1), 300);
    EXPECT_EQ(pixelat(300.7, 1), 300);
    EXPECT_EQ(pixelat(-0.5, 1), -1);
    EXPECT_EQ(pixelat(300.5, 2), 300);
    EXPECT_EQ(pixelat(300.75, 2), 300);
    EXPECT_EQ(pixelat(301, 2), 301);
}

TEST(DevicePixels, TheMapOnDevicePixelsIsTheViewsMapItselfAtRatioOneAndScaledAtOthers)
{
    PlotMap m = standardrect(1029, 347);
    m.ax = 959.0 / 7999;
    m.bx = 65 - m.ax;
    m.ay = -0.041125;
    m.by = 332;

    const PlotMap same = devicemap(m, 1);
    EXPECT_EQ(std::memcmp(&same, &m, sizeof m), 0);

    const PlotMap twice = devicemap(m, 2);
    EXPECT_EQ(twice.x0, 130);
    EXPECT_EQ(twice.x1, 2048);
    EXPECT_EQ(twice.y0, 6);
    EXPECT_EQ(twice.y1, 664);
    EXPECT_EQ(twice.ax, 2 * m.ax);
    EXPECT_EQ(twice.by, 664);
    // A value lands in one of the device pixels of the logical pixel it lands in.
    for (double s = 1; s <= 8000; s += 7.3) {
        const int logical = mapvalue(s, m.ax, m.bx, m.x0, m.x1);
        const int device = mapvalue(s, twice.ax, twice.bx, twice.x0, twice.x1);
        ASSERT_GE(device, edge(logical, 2)) << s;
        ASSERT_LT(device, edge(logical + 1, 2)) << s;
    }

    const PlotMap half = devicemap(m, 1.5);
    EXPECT_EQ(half.x0, 98);  // 97.5 rounds up
    EXPECT_EQ(half.y1, 498);
    // Edges beyond 16 bits stay at the end of the range.
    PlotMap wide = standardrect(30000, 30000);
    EXPECT_EQ(devicemap(wide, 2).x1, 32767);
}
