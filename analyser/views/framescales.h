#pragma once
// The labelled scales of the views (key T, in all three views at once, off at start): every grid line
// with its value, each axis with its unit, the spectrogram's colour bar beside its cells, and a plot
// rectangle shrunk as far as the labels need. Without them a view is the plain frame (plotframe).
#include <optional>
#include <string>

#include "core/plot/plotmap.h"
#include "core/plot/scales.h"

namespace plat {
class Canvas;
}

// The colour bar beside the spectrogram's cells: the palette from colour 0 (bottom row of the plot)
// to colour 255 (top row), each row in the colour of a cell whose amplitude is the one the row stands
// for, labelled on the amplitude's scale, its ends with the amplitude limits.
struct ColourBar {
    AxisTicks ticks;                         // the amplitude's ticks (amplitudeticks)
    double amin = 0, amax = 0;               // the amplitude limits, at its bottom and top rows
    int scale = scalelinear;                 // the amplitude scale
    double fullscale = 0;                    // the sample size's largest value (for dBFS on the logarithmic scale)
    double levelscale = 0, leveloffset = 0;  // colour index of a scaled amplitude, as the cells have it
};

struct FrameScales {
    AxisTicks x, y;                // the horizontal and the vertical axis
    std::optional<ColourBar> bar;  // the spectrogram's colour bar
    int leftreserve = 0;           // columns at the left kept free (the spectrum's palette bar)
};

// The bar's place right of the plot rectangle: a gap, then its columns.
inline constexpr int colourbargap = 8;
inline constexpr int colourbarwidth = 12;

// The plot rectangle of a view drawn on the canvas: with scales, the standard rectangle shrunk as far
// as their labels need. The scales leave themselves out (`scales` is reset, and the rectangle is the
// standard one) where the frame draws no grid (a range that does not increase) or where the shrunk
// rectangle would leave no room for a plot of at least four text heights by two.
PlotMap framerect(const plat::Canvas& c, std::optional<FrameScales>& scales, double xmin, double xmax, double ymin,
                  double ymax);

// The labelled part of a frame with scales (see plotframe), after its grid and axes: a tick outside
// each axis at every grid line; the four limits (ymax and ymin left of the vertical axis at its top
// and bottom, xmin and xmax under the horizontal axis at its ends, each written in its axis's unit
// as exactly as that allows: see axistext); the vertical axis's unit above
// it, the horizontal axis's unit and the file's name in a row under the ticks' labels; the colour
// bar; and every tick's label that fits without touching another, by rank.
void drawscales(plat::Canvas& c, const PlotMap& m, const FrameScales& s, const std::string& file, double xmin,
                double xmax, double ymin, double ymax, int scale, int xscale);
