/*
 * Works out the room that axis labels and a colour bar need around a plot, then draws them on the
 * canvas. framerect measures the texts and gives the rectangle, or resets the scales when they do
 * not fit, so it has to run before the frame is drawn. drawscales then works in two stages: it
 * draws marks and the bar while collecting label boxes, and writes the texts at the end, once
 * placelabels has chosen which tick labels stay.
 */
#include "analyser/views/framescales.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analyser/model/palette.h"
#include "analyser/views/plotframe.h"
#include "core/screen/devicepixels.h"
#include "core/text/format.h"
#include "core/text/printable.h"
#include "platform/canvas.h"

namespace {

constexpr int tickmark = 4;  // pixels of a tick outside its axis
constexpr int labelgap = 3;  // the least room between two labels

int widest(const plat::Canvas& c, const AxisTicks& a)
{
    int w = 0;
    for (const Tick& t : a.ticks)
        w = std::max(w, c.textWidth(t.text));
    return w;
}

// The pixel of a value on an axis, rounded as the grid's lines are.
int pixelof(double v, int scale, double a, double b)
{
    // floor after adding 0.5 rounds halves upward on both sides of zero, 100.5 to 101 and -2.5 to
    // -2, where a bare cast would truncate toward zero.
    return static_cast<int>(std::floor(scalevalue(v, scale) * a + b + 0.5));
}

// The palette's colours in the bar's columns, from colour 0 on the bottom row of the plot to 255 on
// its top row, each device row in the colour a cell of the amplitude it stands for has; a white
// outline around it.
void drawbar(plat::Canvas& c, const PlotMap& m, const ColourBar& b, int left)
{
    c.setPenColour(plat::clWhite);
    c.setBrushColour(plat::clBlack);
    c.rectangle(left - 1, m.y0 - 1, left + colourbarwidth + 1, m.y1 + 2);
    {
        // The block limits device units to the fill, since the caller goes on to draw ticks in the
        // plot's own units.
        plat::DeviceUnits device(c);
        const double r = c.ratio();
        const int x0 = devicepixels::edge(left, r), x1 = devicepixels::edge(left + colourbarwidth, r);
        const int y0 = devicepixels::edge(m.y0, r), y1 = devicepixels::edge(m.y1 + 1, r) - 1;
        const double wlo = scalevalue(b.amin, b.scale), whi = scalevalue(b.amax, b.scale);
        for (int y = y0; y <= y1; ++y) {
            // Interpolates between the scaled limits, because levelscale and leveloffset apply to
            // scaled amplitudes. With y0 = 10 and y1 = 110, row 85 lies (110 - 85) / 100, a
            // quarter of the way, above wlo. A bar one row high takes whi, which avoids dividing
            // by zero.
            const double w = y1 == y0 ? whi : wlo + (whi - wlo) * (y1 - y) / (y1 - y0);
            c.setBrushColour(palettecolour(mapvalue(w, b.levelscale, b.leveloffset, 0, 255)));
            c.fillRect(x0, y, x1, y + 1);
        }
    }
    c.setBrushColour(plat::clBlack);
}

}  // namespace

PlotMap framerect(const plat::Canvas& c, std::optional<FrameScales>& scales, double xmin, double xmax, double ymin,
                  double ymax)
{
    const PlotMap standard = standardrect(c.width(), c.height());
    if (!scales)
        return standard;
    const int th = c.textHeight();
    Margins need;
    const int limits = std::max(c.textWidth(axistext(scales->y, ymin)), c.textWidth(axistext(scales->y, ymax))) + 2;
    // With no reserve, ticks 30 wide and limit texts 40 wide, this takes the larger of 30 + 5 and
    // 42 and adds 2, so 44.
    need.left = scales->leftreserve + std::max(widest(c, scales->y) + tickmark + 1, limits) + 2;
    need.top = th + 2;
    need.bottom = 2 * th + tickmark + 1;
    if (scales->bar) {
        const ColourBar& b = *scales->bar;
        const int ends = std::max(c.textWidth(amplitudetext(b.amin, b.scale, b.fullscale)),
                                  c.textWidth(amplitudetext(b.amax, b.scale, b.fullscale)));
        need.right = colourbargap + colourbarwidth + tickmark + 1 + std::max(widest(c, b.ticks), ends) + 3;
    }
    const PlotMap m = scaledrect(c.width(), c.height(), need);
    // The negated comparisons also catch NaN limits. The reset reaches the caller's own object,
    // which then tells the caller that the frame goes without scales.
    if (!(xmax > xmin) || !(ymax > ymin) || m.x1 - m.x0 < 4 * th || m.y1 - m.y0 < 2 * th) {
        scales.reset();
        return standard;
    }
    return m;
}

void drawscales(plat::Canvas& c, const PlotMap& m, const FrameScales& s, const std::string& file, double xmin,
                double xmax, double ymin, double ymax, int scale, int xscale)
{
    const int th = c.textHeight();
    const int width = c.width(), height = c.height();

    struct Text {
        int x, y;
        std::string text;
    };
    // texts holds what gets written unconditionally, fixed the boxes that tick labels must avoid;
    // the reserve on the left enters fixed alone.
    std::vector<Text> texts;
    std::vector<LabelBox> fixed;
    // A label of the frame, kept inside the picture; the ticks' labels keep clear of it.
    const auto fix = [&](int x, int y, const std::string& text) {
        const int w = c.textWidth(text);
        // min first, then max, so a text wider than the picture starts at column 0 and keeps its
        // beginning. In a picture 400 wide, a text of 60 asked for at 360 moves to 340.
        x = std::max(std::min(x, width - w), 0);
        texts.push_back({x, y, text});
        fixed.push_back({x, y, x + w, y + th});
        return fixed.back();
    };
    if (s.leftreserve > 0)
        fixed.push_back({0, 0, s.leftreserve, height});

    const std::string top = axistext(s.y, ymax), bottom = axistext(s.y, ymin);
    fix(m.x0 - c.textWidth(top) - 2, m.y0, top);
    fix(m.x0 - c.textWidth(bottom) - 2, m.y1 - 14, bottom);
    const int row1 = m.y1 + tickmark, row2 = row1 + th;
    fix(m.x0 + 2, row1, axistext(s.x, xmin));
    const std::string right = axistext(s.x, xmax);
    fix(m.x1 - c.textWidth(right), row1, right);
    fix(2, std::max(m.y0 - th - 1, 0), s.y.unit);
    const LabelBox unit = fix(m.x0 + 2, row2, s.x.unit);
    // The file's name centred under the plot as the plain frame has it, one row lower, and right of
    // the axis's unit where it would cover it.
    const std::string name = strings::printable(file);
    // Centring reckons 8 pixels a character, while the overlap test below uses the measured width.
    int namex = (m.x0 + m.x1 - 8 * static_cast<int>(name.size())) / 2;
    if (overlaps({namex, row2, namex + c.textWidth(name), row2 + th}, unit, labelgap))
        namex = unit.right + 8;

    // The ticks' marks, and their labels as candidates.
    std::vector<Text> labels;
    // labels, boxes and ranks grow together, so one index finds a tick label in all three and in
    // kept.
    std::vector<LabelBox> boxes;
    std::vector<int> ranks;
    const auto candidate = [&](int x, int y, const Tick& t) {
        const int w = c.textWidth(t.text);
        labels.push_back({x, y, t.text});
        boxes.push_back({x, y, x + w, y + th});
        ranks.push_back(t.rank);
    };
    c.setPenStyle(plat::PenStyle::Solid);
    c.setPenColour(plat::clWhite);
    for (const Tick& t : s.y.ticks) {
        const int y = pixelof(t.value, scale, m.ay, m.by);
        c.moveTo(m.x0 - tickmark, y);
        c.lineTo(m.x0, y);
        if (!t.text.empty())
            candidate(m.x0 - tickmark - 1 - c.textWidth(t.text), y - th / 2, t);
    }
    for (const Tick& t : s.x.ticks) {
        const int x = pixelof(t.value, xscale, m.ax, m.bx);
        c.moveTo(x, m.y1 + 1);
        c.lineTo(x, m.y1 + tickmark);
        if (!t.text.empty())
            candidate(x - c.textWidth(t.text) / 2, row1, t);
    }
    if (s.bar) {
        const ColourBar& b = *s.bar;
        const int left = m.x1 + colourbargap, after = left + colourbarwidth + 1;
        drawbar(c, m, b, left);
        c.setPenColour(plat::clWhite);
        fix(after + tickmark + 1, m.y0, amplitudetext(b.amax, b.scale, b.fullscale));
        fix(after + tickmark + 1, m.y1 - th + 1, amplitudetext(b.amin, b.scale, b.fullscale));
        fix(width - c.textWidth(b.ticks.unit) - 2, std::max(m.y0 - th - 1, 0), b.ticks.unit);
        const double wlo = scalevalue(b.amin, b.scale), whi = scalevalue(b.amax, b.scale);
        for (const Tick& t : b.ticks.ticks) {
            const double w = scalevalue(t.value, b.scale);
            // Same mapping as the bar's rows, in canvas units: with rows 10 to 110, an amplitude a
            // quarter of the way up the scale gets row 85.
            const int y = static_cast<int>(std::floor(m.y1 - (w - wlo) / (whi - wlo) * (m.y1 - m.y0) + 0.5));
            c.moveTo(after, y);
            c.lineTo(after + tickmark, y);
            if (!t.text.empty())
                candidate(after + tickmark + 1, y - th / 2, t);
        }
    }

    // Runs after the bar's labels have joined fixed; otherwise a tick label could be placed over
    // them.
    const std::vector<bool> kept = placelabels(fixed, boxes, ranks, LabelBox{0, 0, width, height}, labelgap);
    c.setBrushColour(plat::clBlack);
    c.setFontColour(plat::clYellow);
    for (const Text& t : texts)
        c.textOut(t.x, t.y, t.text);
    c.textOut(namex, row2, name);
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (kept[i])
            c.textOut(labels[i].x, labels[i].y, labels[i].text);
    c.setPenColour(plat::clWhite);
}
