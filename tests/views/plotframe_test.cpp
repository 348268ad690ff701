// The plot frame: the grid steps and colours, the axes, the "%8g" limit labels and the file name,
// checked in the pixels of a real paint box (the mapping itself: tests/core/plot).
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <set>
#include <string>

#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/views/plotframe.h"
#include "core/text/format.h"
#include "platform/canvas.h"
#include "platform/qtinternal.h"
#include "platform/ui.h"
#include "support/analyserfixture.h"
#include "support/testsupport.h"

namespace {

// The frame drawn on the main window's paint box, cleared to black first as the views do.
class PlotFrame : public AnalyserTest {
protected:
    std::vector<Window> windows() const override { return {Window::mainwindow}; }

    void SetUp() override
    {
        AnalyserTest::SetUp();
        box = fwave->cwave;
        w = box->width();
        h = box->height();
        rect = standardrect(w, h);
    }

    void draw(double xmin, double xmax, double ymin, double ymax, int grid = 1, int scale = scalelinear,
              int xscale = scalelinear)
    {
        plat::Canvas& c = box->canvas();
        c.setBrushColour(plat::clBlack);
        c.fillRect(0, 0, w, h);
        plotframe(*box, xmin, xmax, ymin, ymax, rect.x0, rect.x1, rect.y0, rect.y1, static_cast<std::int16_t>(grid),
                  static_cast<std::int16_t>(scale), static_cast<std::int16_t>(xscale));
        image = plat::paintBoxImage(*box).copy();
    }
    plat::Colour at(int x, int y) const { return plat::Canvas::fromRaw(image.pixel(x, y)); }

    // Rows of the plot area (between the axes) crossed by a line of colour c: a dotted line sets
    // every other pixel, while the lines of the other direction set one pixel each.
    std::set<int> rowsWith(plat::Colour c) const
    {
        std::set<int> rows;
        for (int y = rect.y0; y < rect.y1; ++y) {
            int n = 0;
            for (int x = rect.x0 + 1; x < rect.x1; ++x)
                n += at(x, y) == c;
            if (n > (rect.x1 - rect.x0) / 4)
                rows.insert(y);
        }
        return rows;
    }
    std::set<int> columnsWith(plat::Colour c) const
    {
        std::set<int> cols;
        for (int x = rect.x0 + 1; x < rect.x1; ++x) {
            int n = 0;
            for (int y = rect.y0; y < rect.y1; ++y)
                n += at(x, y) == c;
            if (n > (rect.y1 - rect.y0) / 4)
                cols.insert(x);
        }
        return cols;
    }
    // The pixel row of value v on a linear axis from ymin (row y1) to ymax (row y0), rounded.
    int rowOf(double v, double ymin, double ymax) const
    {
        return static_cast<int>(std::floor(rect.y1 - (v - ymin) * (rect.y1 - rect.y0) / (ymax - ymin) + 0.5));
    }
    int columnOf(double v, double xmin, double xmax) const
    {
        return static_cast<int>(std::floor(rect.x0 + (v - xmin) * (rect.x1 - rect.x0) / (xmax - xmin) + 0.5));
    }
    // Leftmost and rightmost column with ink of text in colour c, at least half covered (the glyphs'
    // bodies, not the faint edge of their smoothing; see isink), in the rows
    // top..top+height-1, columns from..to-1.
    std::pair<int, int> extentOf(plat::Colour c, int top, int from, int to) const
    {
        int left = -1, right = -1;
        for (int x = std::max(from, 0); x < std::min(to, w); ++x)
            for (int y = top; y < std::min(top + box->canvas().textHeight(), h); ++y)
                if (testsupport::isink(at(x, y), c, 0.5)) {
                    if (left < 0)
                        left = x;
                    right = x;
                }
        return {left, right};
    }

    plat::PaintBox* box = nullptr;
    int w = 0, h = 0;
    PlotMap rect;
    QImage image;
};

TEST_F(PlotFrame, EightBitLimitsGiveLinesAtMinusHundredZeroAndHundred)
{
    draw(1, 1000, -128, 127);
    EXPECT_EQ(rowsWith(plat::clSilver),
              (std::set<int>{rowOf(100, -128, 127), rowOf(0, -128, 127), rowOf(-100, -128, 127)}));
    // Dotted: every other pixel from the axis on; the axis itself is drawn white over the first.
    const int y = rowOf(0, -128, 127);
    EXPECT_EQ(at(rect.x0 + 2, y), plat::clSilver);
    EXPECT_EQ(at(rect.x0 + 1, y), plat::clBlack);
    EXPECT_EQ(at(rect.x0, y), plat::clWhite);
    EXPECT_TRUE(rowsWith(plat::clYellow).empty());
}

TEST_F(PlotFrame, SixteenBitLimitsGiveLinesAtEveryTenThousand)
{
    draw(1, 1000, -32768, 32767);
    std::set<int> expected;
    for (int v = -30000; v <= 30000; v += 10000)
        expected.insert(rowOf(v, -32768, 32767));
    EXPECT_EQ(expected.size(), 7u);
    EXPECT_EQ(rowsWith(plat::clSilver), expected);
}

TEST_F(PlotFrame, VerticalLinesStrictlyInsideTheRange)
{
    draw(1, 10000, -128, 127);
    std::set<int> expected;
    for (int v = 1000; v <= 9000; v += 1000)
        expected.insert(columnOf(v, 1, 10000));
    EXPECT_EQ(columnsWith(plat::clSilver).size(), 9u);
    EXPECT_EQ(columnsWith(plat::clSilver), expected);
    // A line runs from the top edge down to, not onto, the axis; dotted from the top.
    const int x = columnOf(5000, 1, 10000);
    EXPECT_EQ(at(x, rect.y0), plat::clSilver);
    EXPECT_EQ(at(x, rect.y0 + 1), plat::clBlack);
    EXPECT_EQ(at(x, rect.y1), plat::clWhite);
}

TEST_F(PlotFrame, LogarithmicGridHasYellowDecadeLines)
{
    const double ymin = 0.01, ymax = 127;
    draw(1, 1000, ymin, ymax, 1, scalelog);
    auto rowOfLog = [&](double v) {
        return static_cast<int>(std::floor(
            rect.y1 - (std::log(v) - std::log(ymin)) * (rect.y1 - rect.y0) / (std::log(ymax) - std::log(ymin)) + 0.5));
    };
    std::set<int> yellow, grey;
    for (double decade : {0.1, 1.0, 10.0, 100.0})
        yellow.insert(rowOfLog(decade));
    for (double decade : {0.01, 0.1, 1.0, 10.0})
        for (int k = 2; k <= 9; ++k)
            grey.insert(rowOfLog(k * decade));
    EXPECT_EQ(rowsWith(plat::clYellow), yellow);
    // The line at 0.01 itself falls on the axis, which is white.
    std::set<int> silver = rowsWith(plat::clSilver);
    silver.erase(rect.y1);
    EXPECT_EQ(silver, grey);
    EXPECT_EQ(silver.size(), 32u);
}

// A logarithmic horizontal axis (the spectrum's frequency after key L) steps as the vertical one
// does: from 20 Hz, grey lines at 30..90, 200..900 and 2000..9000, yellow ones at each decade.
TEST_F(PlotFrame, LogarithmicHorizontalAxisHasYellowDecadeColumns)
{
    const double xmin = 20, xmax = 20000;
    draw(xmin, xmax, -128, 127, 1, scalelinear, scalelog);
    auto columnOfLog = [&](double v) {
        return static_cast<int>(std::floor(
            rect.x0 + (std::log(v) - std::log(xmin)) * (rect.x1 - rect.x0) / (std::log(xmax) - std::log(xmin)) + 0.5));
    };
    std::set<int> yellow, grey;
    for (double decade : {100.0, 1000.0, 10000.0})
        yellow.insert(columnOfLog(decade));
    for (int k = 3; k <= 9; ++k)
        grey.insert(columnOfLog(k * 10.0));
    for (double decade : {100.0, 1000.0})
        for (int k = 2; k <= 9; ++k)
            grey.insert(columnOfLog(k * decade));
    EXPECT_EQ(columnsWith(plat::clYellow), yellow);
    EXPECT_EQ(columnsWith(plat::clSilver), grey);
    // The horizontal lines keep their linear steps.
    std::set<int> rows;
    for (double v : {-100.0, 0.0, 100.0})
        rows.insert(rowOf(v, -128, 127));
    EXPECT_EQ(rowsWith(plat::clSilver), rows);
}

TEST_F(PlotFrame, NoGridWhenSwitchedOffOrLimitsInverted)
{
    struct Case {
        double xmin, xmax, ymin, ymax;
        int grid;
    } cases[] = {
        {1, 10000, -128, 127, 0}, {10000, 1, -128, 127, 1}, {1, 10000, 127, -128, 1},
        {1, 10000, 5, 5, 1},      {7, 7, -128, 127, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.xmin << " " << k.xmax << " " << k.ymin << " " << k.ymax << " " << k.grid);
        draw(k.xmin, k.xmax, k.ymin, k.ymax, k.grid);
        int silver = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                silver += at(x, y) == plat::clSilver;
        EXPECT_EQ(silver, 0);
        // Axes and labels are still there.
        EXPECT_EQ(at(0, rect.y1), plat::clWhite);
        EXPECT_EQ(at(rect.x0, h - 1), plat::clWhite);
        EXPECT_NE(extentOf(plat::clYellow, rect.y0, 0, rect.x0).first, -1);
    }
}

TEST_F(PlotFrame, AxesSpanFromTheBoxEdges)
{
    draw(1, 10000, -128, 127, 0);
    for (int x = 0; x < rect.x1; ++x)
        ASSERT_EQ(at(x, rect.y1), plat::clWhite) << x;
    EXPECT_NE(at(rect.x1, rect.y1), plat::clWhite);  // a line stops before its end point
    for (int y = rect.y0; y < h; ++y)
        ASSERT_EQ(at(rect.x0, y), plat::clWhite) << y;
    EXPECT_NE(at(rect.x0, rect.y0 - 1), plat::clWhite);
    const plat::Canvas& c = box->canvas();
    EXPECT_EQ(c.penColour(), plat::clWhite);
    EXPECT_EQ(c.penStyle(), plat::PenStyle::Solid);
    EXPECT_EQ(c.brushColour(), plat::clBlack);
    EXPECT_EQ(c.fontColour(), plat::clYellow);
}

TEST_F(PlotFrame, LimitLabelsArePaddedToEightCharacters)
{
    state().currentfile = "";
    draw(1, 10000, -128, 127, 0);
    const plat::Canvas& c = box->canvas();
    // "     127": right-aligned two pixels left of the vertical axis; its five blanks keep the digits
    // at the right end of the label.
    const int wtop = c.textWidth("     127");
    auto [l, r] = extentOf(plat::clYellow, rect.y0, 0, rect.x0);
    EXPECT_GE(l, rect.x0 - 2 - wtop + c.textWidth("     "));
    EXPECT_LT(r, rect.x0 - 2);
    EXPECT_GE(r, rect.x0 - 2 - c.textWidth("7"));
    // "    -128" 14 pixels above the horizontal axis.
    std::tie(l, r) = extentOf(plat::clYellow, rect.y1 - 14, 0, rect.x0);
    EXPECT_GE(l, rect.x0 - 2 - c.textWidth("    -128") + c.textWidth("    "));
    EXPECT_LT(r, rect.x0 - 2);
    // "       1" starts 2 pixels right of the axis with its seven blanks.
    std::tie(l, r) = extentOf(plat::clYellow, rect.y1 + 2, rect.x0, rect.x0 + 200);
    EXPECT_GE(l, rect.x0 + 2 + c.textWidth("       "));
    EXPECT_LT(r, rect.x0 + 2 + c.textWidth("       1"));
    // "   10000" ends at the plot area's right edge.
    std::tie(l, r) = extentOf(plat::clYellow, rect.y1 + 2, rect.x0 + 200, w);
    EXPECT_GE(l, rect.x1 - c.textWidth("   10000") + c.textWidth("   "));
    EXPECT_LT(r, rect.x1);
    // A limit longer than eight characters is not cut.
    draw(1, 10000, -128, 123456789, 0);
    std::tie(l, r) = extentOf(plat::clYellow, rect.y0, 0, rect.x0);
    EXPECT_GE(l, rect.x0 - 2 - c.textWidth("1.23457e+08"));
    EXPECT_LT(l, rect.x0 - 2 - c.textWidth("     127"));
}

// Limits of every sample size, small and large numbers and long durations: each label shows every
// character of its "%8g" text (the same ink as the text drawn alone) inside the picture, in the place
// the frame gives it wherever it fits there and moved inside otherwise, so that "-2.14748e+09" keeps
// its minus sign.
TEST_F(PlotFrame, LimitLabelsAreNeverCut)
{
    state().currentfile = "";
    const plat::Canvas& c = box->canvas();
    // The leftmost and rightmost ink column of a text drawn alone, from its origin (as extentOf
    // counts ink).
    const auto ink = [&](const std::string& text) {
        plat::Picture alone(c.textWidth(text) + 40, c.textHeight() + 4);
        plat::Canvas& a = alone.canvas();
        a.setBrushColour(plat::clBlack);
        a.fillRect(0, 0, alone.width(), alone.height());
        a.setFontColour(plat::clYellow);
        a.textOut(20, 0, text);
        const QImage& img = plat::pictureImage(alone);
        int left = -1, right = -1;
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                if (testsupport::isink(plat::Canvas::fromRaw(img.pixel(x, y)), plat::clYellow, 0.5)) {
                    if (left < 0)
                        left = x;
                    right = x;
                }
        return std::pair<int, int>{left - 20, right - 20};
    };
    const struct {
        double xmin, xmax, ymin, ymax;
    } cases[] = {
        {1, 255, -128, 127},                        // 8 bits
        {1, 65535, -32768, 32767},                  // 16 bits
        {1, 8388607, -8388608, 8388607},            // 24 bits
        {1, 2147483647, -2147483648., 2147483647},  // 32 bits
        {-1e-5, 1e-5, -1e-5, 1e-5},
        {1, 1e9, -1e9, 1e9},
        {1, 1587600000, -123456789, 0.000123456},  // ten hours at 44.1 kHz, in samples
        {0, 36000.5, -2.5e-300, 2.5e300},          // ten hours in seconds
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.xmin << ".." << k.xmax << ", " << k.ymin << ".." << k.ymax);
        draw(k.xmin, k.xmax, k.ymin, k.ymax, 0);
        const struct {
            std::string text;
            int x, y;      // where the frame puts it
            int from, to;  // the columns it is looked for in
        } labels[] = {
            {strings::format("%8g", k.ymax), rect.x0 - c.textWidth(strings::format("%8g", k.ymax)) - 2, rect.y0, 0, w},
            {strings::format("%8g", k.ymin), rect.x0 - c.textWidth(strings::format("%8g", k.ymin)) - 2, rect.y1 - 14, 0,
             w},
            {strings::format("%8g", k.xmin), rect.x0 + 2, rect.y1 + 2, 0, w / 2},
            {strings::format("%8g", k.xmax), rect.x1 - c.textWidth(strings::format("%8g", k.xmax)), rect.y1 + 2, w / 2,
             w},
        };
        for (const auto& l : labels) {
            SCOPED_TRACE(l.text);
            const auto [a, b] = ink(l.text);
            const auto [left, right] = extentOf(plat::clYellow, l.y, l.from, l.to);
            EXPECT_EQ(right - left, b - a);  // every character
            const int x = std::max(std::min(l.x, w - c.textWidth(l.text)), 0);
            EXPECT_EQ(left, x + a);
            if (l.x >= 0) {
                EXPECT_EQ(x, l.x);  // where it fits, where the frame puts it
            }
        }
    }
}

TEST_F(PlotFrame, FileNameCentredAtEightPixelsPerCharacter)
{
    state().currentfile = "speech.wav";
    draw(1, 10000, -128, 127, 0);
    const int x = (rect.x0 + rect.x1 - 8 * 10) / 2;
    auto [l, r] = extentOf(plat::clYellow, rect.y1 + 2, rect.x0 + 200, rect.x1 - 200);
    EXPECT_GE(l, x);
    EXPECT_LT(r, x + box->canvas().textWidth("speech.wav"));
    EXPECT_LE(l, x + 3);  // "s" starts at the text's origin, give or take its side bearing

    // A name wider than the area starts left of it (signed arithmetic) and is clipped by the box.
    state().currentfile = std::string(300, 'W');
    draw(1, 10000, -128, 127, 0);
    EXPECT_LT((rect.x0 + rect.x1 - 8 * 300) / 2, 0);
    EXPECT_EQ(extentOf(plat::clYellow, rect.y1 + 2, 0, w).first, 0);
}

// A name is drawn as the log shows it: each control or bidirectional character one '?', so that the
// picture of a hostile name is that of its printable form ("ab\u202Evaw.m13" would otherwise be
// drawn reversed after "ab", "rec\n\e[2J" with whatever the font makes of the controls).
TEST_F(PlotFrame, FileNameIsDrawnInItsPrintableForm)
{
    const struct {
        std::string name, shown;
    } cases[] = {
        {"ab\xe2\x80\xaevaw.m13][live", "ab?vaw.m13][live"},
        {"rec\n\x1b[2J.wav", "rec??[2J.wav"},
        {"\xe2\x81\xa7tab\there\xe2\x81\xa9.wav", "?tab?here?.wav"},
        {"zero\xe2\x80\x8bwidth\xef\xbb\xbf.wav", "zero?width?.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        state().currentfile = c.shown;
        draw(1, 10000, -128, 127, 0);
        const QImage expected = image;
        state().currentfile = c.name;
        draw(1, 10000, -128, 127, 0);
        EXPECT_TRUE(image == expected);
        EXPECT_EQ(state().currentfile, c.name);  // only the drawing shows it so
    }
}

}  // namespace
