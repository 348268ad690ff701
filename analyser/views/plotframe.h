#pragma once
// The frame shared by the three views: the value-to-pixel mapping, the dotted grid, the white axes,
// the limit labels and the file name.
#include <cmath>
#include <cstdint>

#include "shell/state.h"

namespace plat {
class PaintBox;
}

// Scale codes of a vertical axis: w(v) = v, sqrt(v) or ln(v).
enum PlotScale : std::int16_t { scalelinear = 1, scalesqrt = 2, scalelog = 3 };

// a*v + b clamped to lo..hi (hi checked first), then truncated toward zero. A NaN gives lo.
int mapvalue(double v, double a, double b, std::int16_t lo, std::int16_t hi);

// The standard plot rectangle of a paint box of the given size: 65, 3 to width - 5, height - 15.
PlotMap standardrect(int width, int height);

// Whether the rectangle leaves room for a plot: a paint box narrower than 71 or lower than 19
// pixels puts the right edge at or left of the left one, or the bottom at or above the top, and a
// mapping onto it would have a zero or negative scale. A view without room is a degenerate drawing
// like one with equal limits: cleared, one log line (lognoplotarea), its plotted flag cleared.
bool hasplotarea(const PlotMap& m);
void lognoplotarea(int width, int height);

// w(v) for a scale code: ln for scalelog, sqrt for scalesqrt, v itself otherwise.
double scalevalue(double v, int scale);

// Fills ax, bx, ay, by of `map` (whose rectangle is set) so that xmin..xmax fall on x0..x1 and
// ymin..ymax (after w) on y1..y0.
void setcoefficients(PlotMap& map, double xmin, double xmax, double ymin, double ymax, int scale);

// Grid lines of an axis, in drawing order: value and whether it is a decade line (yellow on the
// logarithmic scale). Horizontal lines step by the decade at or below the range (or below ymin on a
// wide logarithmic range, where the step grows tenfold at each decade); vertical lines by the decade
// at or below xmax - xmin. Only values strictly inside the range.
struct GridLine {
    double value;
    bool decade;
};
template <class F> void forhorizontalgrid(double ymin, double ymax, int scale, F&& line);
template <class F> void forverticalgrid(double xmin, double xmax, F&& line);

// Draws grid (when grid != 0 and both ranges are increasing), axes, the four "%8g" limit labels and
// the current file name onto the box's canvas. Leaves the pen solid white, the brush black and the
// font yellow. Does not clear the box.
void plotframe(plat::PaintBox& box, double xmin, double xmax, double ymin, double ymax, std::int16_t x0,
               std::int16_t x1, std::int16_t y0, std::int16_t y1, std::int16_t grid, std::int16_t scale);

// ---- implementation of the grid walks ----

template <class F> void forhorizontalgrid(double ymin, double ymax, int scale, F&& line)
{
    const double s0 = (scale == scalelog && ymax - ymin > ymin) ? ymin : ymax - ymin;
    if (!(s0 > 0) || !std::isfinite(s0))
        return;
    const double k = std::floor(std::log10(s0) - 0.499999 + 0.5);
    double s = std::exp(k * std::log(10.0));
    double r = std::floor(ymin / s + 1) * s;
    while (r < ymax) {
        bool decade = false;
        if (scale == scalelog && std::floor(r / s + 0.5) == 10) {
            s = s * 10;
            decade = true;
        }
        line(GridLine{r, decade});
        const double next = r + s;
        if (!(next > r))  // the step is lost in the value's precision
            return;
        r = next;
    }
}

template <class F> void forverticalgrid(double xmin, double xmax, F&& line)
{
    const double range = xmax - xmin;
    if (!(range > 0) || !std::isfinite(range))
        return;
    const double k = std::floor(std::log10(range));
    const double s = std::exp(k * std::log(10.0));
    double r = std::floor(xmin / s + 1) * s;
    while (r < xmax) {
        line(GridLine{r, false});
        const double next = r + s;
        if (!(next > r))
            return;
        r = next;
    }
}
