// The merged polyline draws exactly the pixels of one lineTo per point.
#include <gtest/gtest.h>

#include <QImage>
#include <random>

#include "analyser/views/spectrum/columnline.h"
#include "platform/qtinternal.h"
#include "platform/ui.h"

namespace {

struct Points {
    std::vector<int> x, y;
};

QImage drawn(plat::PaintBox& box, const Points& p, bool merged)
{
    plat::Canvas& c = box.canvas();
    c.setBrushColour(plat::clBlack);
    c.fillRect(0, 0, box.width(), box.height());
    c.setPenColour(plat::clWhite);
    if (merged) {
        ColumnLine line(c);
        for (size_t i = 0; i < p.x.size(); ++i)
            line.add(p.x[i], p.y[i]);
        line.finish();
    } else {
        for (size_t i = 0; i < p.x.size(); ++i) {
            if (i == 0)
                c.moveTo(p.x[i], p.y[i]);
            else
                c.lineTo(p.x[i], p.y[i]);
        }
    }
    return plat::paintBoxImage(box).copy();
}

TEST(ColumnLine, SamePixelsAsOneLinePerPoint)
{
    plat::Form form("columnline", "columnline", 0, 0, 216, 138);
    plat::PaintBox& box = *form.add<plat::PaintBox>("box");
    ASSERT_GE(box.width(), 100);
    ASSERT_GE(box.height(), 60);

    // Hand-picked runs: each way the last point of a column can lie (a lone extreme or not, at the
    // top or the bottom, inside), both as the end of the line and followed by another column.
    const std::vector<std::vector<int>> runs = {
        {10, 20},     {20, 10},     {10, 20, 20}, {20, 10, 10},    {15, 10, 20},   {15, 20, 10}, {10, 20, 15},
        {15, 15, 15}, {10, 20, 10}, {20, 10, 20}, {12, 30, 5, 30}, {12, 5, 30, 5}, {7},          {40, 3, 22, 3, 50}};
    for (const auto& run : runs) {
        for (bool followed : {false, true}) {
            Points p;
            for (int y : run) {
                p.x.push_back(30);
                p.y.push_back(y);
            }
            if (followed) {
                p.x.push_back(31);
                p.y.push_back(25);
            }
            EXPECT_TRUE(drawn(box, p, true) == drawn(box, p, false))
                << "run of " << run.size() << " from " << run[0] << (followed ? " followed" : "");
        }
    }

    // Random lines: many points per column (as at large FFT lengths), occasionally a jump back.
    std::mt19937 rng(12345);
    for (int trial = 0; trial < 300; ++trial) {
        Points p;
        int x = 5;
        const int count = 2 + static_cast<int>(rng() % 200);
        const int spread = 1 + static_cast<int>(rng() % 55);
        for (int i = 0; i < count; ++i) {
            const auto r = static_cast<unsigned>(rng() % 10);
            x += r < 6 ? 0 : r < 9 ? 1 : (r == 9 && x > 10 ? -3 : 2);
            p.x.push_back(x % 100);
            p.y.push_back(3 + static_cast<int>(rng() % spread));
        }
        ASSERT_TRUE(drawn(box, p, true) == drawn(box, p, false)) << "trial " << trial;
    }
}

}  // namespace
