#pragma once
// A view's plot rectangle and the mapping of values to its pixels: the coefficients, the clamped
// mapping, the vertical scales and the steps of the grid. Plain values in, plain values out.
#include <cmath>
#include <cstdint>

// A view's plot rectangle and the coefficients that map values to pixels:
// pixel x = ax * v + bx, pixel y = ay * w + by (w is the value, its square root or its logarithm).
struct PlotMap {
    std::int16_t x0 = 0, x1 = 0;  // left edge (vertical axis) and right edge
    std::int16_t y0 = 0, y1 = 0;  // top edge and bottom edge (horizontal axis)
    double ax = 0, bx = 0;        // horizontal mapping
    double ay = 0, by = 0;        // vertical mapping
};

// Rubber band of a view's zoom drag, in paint-box pixels.
struct Band {
    std::int16_t bandx1 = 0, bandy1 = 0;  // anchor corner
    std::int16_t bandx2 = 0, bandy2 = 0;  // moving corner
    std::int16_t active = 0;
    std::int16_t shown = 0;  // its rectangle is on the picture (a drawing of the view removes it)
};

// Scale codes of a vertical axis: w(v) = v, sqrt(v) or ln(v).
enum PlotScale : std::int16_t { scalelinear = 1, scalesqrt = 2, scalelog = 3 };

// a*v + b clamped to lo..hi (hi checked first), then truncated toward zero. A NaN gives lo.
int mapvalue(double v, double a, double b, std::int16_t lo, std::int16_t hi);

// The standard plot rectangle of a paint box of the given size: 65, 3 to width - 5, height - 15.
PlotMap standardrect(int width, int height);

// Whether the rectangle leaves room for a plot: a paint box narrower than 71 or lower than 19
// pixels puts the right edge at or left of the left one, or the bottom at or above the top, and a
// mapping onto it would have a zero or negative scale. A view without room is a degenerate drawing
// like one with equal limits: cleared, one log line, its plotted flag cleared.
bool hasplotarea(const PlotMap& m);

// w(v) for a scale code: ln for scalelog, sqrt for scalesqrt, v itself otherwise.
double scalevalue(double v, int scale);

// Whether the limits lo..hi cannot be laid onto an axis of `pixels` pixels (its length, not 0) on the
// scale: a scaled limit that is not a finite number (the root of a negative limit, the logarithm of
// one at or below 0), equal scaled limits, or limits so close or so far apart that the mapping
// pixels / (w(hi) - w(lo)) or its offset is not a finite number. Limits running downward (hi below
// lo) are not degenerate. Every view ends a drawing on such limits with one log line.
bool degeneraterange(double lo, double hi, int scale, int pixels);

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
