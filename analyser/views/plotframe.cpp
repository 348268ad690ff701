/*
 * Blanks a view, reports why a plot cannot be drawn, and draws the frame of one that can. The
 * canvas overload of plotframe computes the mapping, draws the dotted grid and then the axes over
 * it, and either hands the labelling to drawscales or writes the plain limit labels and the file
 * name itself. The paint box overload fetches the canvas and the current file's name and passes
 * them on. Grid lines are placed by scaled value times coefficient plus offset, the same rule
 * drawscales uses for the axes' tick marks.
 */
#include "analyser/views/plotframe.h"

#include <algorithm>
#include <string>

#include "analyser/model/log.h"
#include "analyser/model/state.h"
#include "analyser/views/band.h"
#include "analyser/views/framescales.h"
#include "core/text/convert.h"
#include "core/text/format.h"
#include "core/text/printable.h"
#include "platform/ui.h"

void clearview(plat::Canvas& c, Band* band)
{
    // Either branch leaves the pen in copy mode, so later lines replace pixels instead of
    // combining with them.
    if (band)
        forgetband(c, *band);
    else
        c.setPenMode(plat::PenMode::Copy);
    c.setBrushColour(plat::clBlack);
    c.fillRect(0, 0, c.width(), c.height());
}

void noplotarea(plat::Canvas& c, Band* band)
{
    clearview(c, band);
    logprintf("Cannot plot: a view of %d x %d pixels has no room for a plot", c.width(), c.height());
}

void cannotplot(plat::Canvas& c, Band* band, const char* axis, double lo, double hi)
{
    clearview(c, band);
    logprintf("Cannot plot: %s limits %g and %g", axis, lo, hi);
}

std::string withaxisnote(std::string caption, bool logarithmic)
{
    static const std::string note = " (logarithmic frequency)";
    // Dropping an old note first lets a caption be passed through repeatedly without collecting
    // notes; the size test keeps the subtraction from wrapping below zero.
    if (caption.size() >= note.size() && caption.compare(caption.size() - note.size(), note.size(), note) == 0)
        caption.erase(caption.size() - note.size());
    return logarithmic ? caption + note : caption;
}

void plotframe(plat::PaintBox& box, double xmin, double xmax, double ymin, double ymax, std::int16_t x0,
               std::int16_t x1, std::int16_t y0, std::int16_t y1, std::int16_t grid, std::int16_t scale,
               std::int16_t xscale)
{
    plotframe(box.canvas(), state().currentfile, xmin, xmax, ymin, ymax, x0, x1, y0, y1, grid, scale, xscale);
}

void plotframe(plat::Canvas& c, const std::string& file, double xmin, double xmax, double ymin, double ymax,
               std::int16_t x0, std::int16_t x1, std::int16_t y0, std::int16_t y1, std::int16_t grid,
               std::int16_t scale, std::int16_t xscale, const FrameScales* scales)
{
    PlotMap m;
    m.x0 = x0;
    m.x1 = x1;
    m.y0 = y0;
    m.y1 = y1;
    setcoefficients(m, xmin, xmax, ymin, ymax, scale);
    // setcoefficients gets the vertical scale alone, so a logarithmic horizontal axis needs its
    // own coefficients; both limits must be above 0. With x0 = 40, x1 = 640 and limits 10 and
    // 1000, ax is about 130.3 and bx about -260, which puts 100 at column 340, halfway.
    if (xscale == scalelog) {
        m.ax = (x1 - x0) / (std::log(xmax) - std::log(xmin));
        m.bx = x0 - std::log(xmin) * m.ax;
    }

    // A range that does not increase, or has a NaN limit, gets no grid but still its axes.
    if (grid != 0 && xmax > xmin && ymax > ymin) {
        c.setPenStyle(plat::PenStyle::Dot);
        c.setPenColour(plat::clSilver);
    }
    if (grid != 0 && xmax > xmin && ymax > ymin && scales) {
        // The scales' lines: the same walks, but for a long time axis's whole minutes and hours.
        for (const Tick& t : scales->y.ticks) {
            if (t.decade)
                c.setPenColour(plat::clYellow);
            const int y = static_cast<int>(std::floor(scalevalue(t.value, scale) * m.ay + m.by + 0.5));
            c.moveTo(x0, y);
            c.lineTo(x1, y);
            // Back to silver, so a decade's yellow colours this one line.
            c.setPenColour(plat::clSilver);
        }
        for (const Tick& t : scales->x.ticks) {
            if (t.decade)
                c.setPenColour(plat::clYellow);
            const int x = static_cast<int>(std::floor(scalevalue(t.value, xscale) * m.ax + m.bx + 0.5));
            c.moveTo(x, y0);
            c.lineTo(x, y1);
            c.setPenColour(plat::clSilver);
        }
    } else if (grid != 0 && xmax > xmin && ymax > ymin) {
        forhorizontalgrid(ymin, ymax, scale, [&](GridLine g) {
            if (g.decade)
                c.setPenColour(plat::clYellow);
            const int y = static_cast<int>(std::floor(scalevalue(g.value, scale) * m.ay + m.by + 0.5));
            c.moveTo(x0, y);
            c.lineTo(x1, y);
            c.setPenColour(plat::clSilver);
        });
        const auto vertical = [&](GridLine g) {
            if (g.decade)
                c.setPenColour(plat::clYellow);
            const int x = static_cast<int>(std::floor(scalevalue(g.value, xscale) * m.ax + m.bx + 0.5));
            c.moveTo(x, y0);
            c.lineTo(x, y1);
            c.setPenColour(plat::clSilver);
        };
        // forverticalgrid takes no scale, so the logarithmic axis borrows the walk of the other
        // direction, which does.
        if (xscale == scalelog)
            forhorizontalgrid(xmin, xmax, scalelog, vertical);
        else
            forverticalgrid(xmin, xmax, vertical);
    }

    c.setPenStyle(plat::PenStyle::Solid);
    c.setPenColour(plat::clWhite);
    c.setBrushColour(plat::clBlack);
    c.setFontColour(plat::clYellow);

    c.moveTo(0, y1);
    c.lineTo(x1, y1);
    c.moveTo(x0, y0);
    c.lineTo(x0, c.height());

    if (scales) {
        drawscales(c, m, *scales, file, xmin, xmax, ymin, ymax, scale, xscale);
        // drawscales has written the limits and the name already; going on would draw them twice.
        return;
    }

    // Each label where the frame puts it, moved inside the picture where it would start left of it or
    // end right of it (then it may cross an axis): a label never loses a character, such as the
    // minus sign of a 32-bit limit.
    const auto label = [&c](int x, int y, const std::string& text) {
        const int width = c.textWidth(text);
        c.textOut(std::max(std::min(x, c.width() - width), 0), y, text);
    };
    // %8g pads to eight characters, so 127 gets five leading spaces, which count in the measured
    // width when the label is set against the axis.
    const std::string top = strings::format("%8g", ymax);
    label(x0 - c.textWidth(top) - 2, y0, top);
    const std::string bottom = strings::format("%8g", ymin);
    label(x0 - c.textWidth(bottom) - 2, y1 - 14, bottom);
    label(x0 + 2, y1 + 2, strings::format("%8g", xmin));
    const std::string right = strings::format("%8g", xmax);
    label(x1 - c.textWidth(right), y1 + 2, right);

    // In the printable form the log gives it: a control character or a bidirectional control in the
    // name would otherwise be drawn raw, reordering or hiding the characters around it.
    const std::string name = strings::printable(file);
    const int n = static_cast<int>(name.size());
    // Centres by 8 pixels per byte of the name, not by its measured width.
    c.textOut((x0 + x1 - 8 * n) / 2, y1 + 2, name);
}
