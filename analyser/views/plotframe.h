#pragma once
// The frame shared by the three views: the value-to-pixel mapping, the dotted grid, the white axes,
// the limit labels and the file name.
#include <cstdint>
#include <string>

#include "core/plot/plotmap.h"

namespace plat {
class Canvas;
class PaintBox;
}  // namespace plat
struct FrameScales;

// Clears the whole picture to black; the view's rubber band, if any, goes with it (see forgetband).
void clearview(plat::Canvas& c, Band* band);

// The ends of a drawing that cannot map its axes, the same in every view: the picture cleared and one
// log line. noplotarea: a picture without room for a plot (see hasplotarea), "Cannot plot: a view of
// <w> x <h> pixels has no room for a plot"; cannotplot: limits that give no scale, "Cannot plot:
// <axis> limits <lo> and <hi>" (with "%g"). The view's plotted flag is then to be cleared.
void noplotarea(plat::Canvas& c, Band* band);
void cannotplot(plat::Canvas& c, Band* band, const char* axis, double lo, double hi);

// The caption of a view's window with the note of a logarithmic frequency axis, " (logarithmic
// frequency)", at its end when `logarithmic`, and without it otherwise.
std::string withaxisnote(std::string caption, bool logarithmic);

// Draws grid (when grid != 0 and both ranges are increasing), axes, the four "%8g" limit labels
// (each moved inside the picture where its place would cut it) and the name of the signal's file (in
// its printable form, as the log shows it) onto the canvas. Leaves the pen solid white, the brush
// black and the font yellow. Does not clear the picture. scale is that of the vertical axis; xscale
// that of the horizontal one, scalelinear or scalelog (xmin above 0), whose grid then steps as the
// vertical logarithmic one does, with yellow decade lines. With `scales` (see framescales.h) the grid
// lines are theirs and the labels are laid out by drawscales instead.
void plotframe(plat::Canvas& c, const std::string& file, double xmin, double xmax, double ymin, double ymax,
               std::int16_t x0, std::int16_t x1, std::int16_t y0, std::int16_t y1, std::int16_t grid,
               std::int16_t scale, std::int16_t xscale = scalelinear, const FrameScales* scales = nullptr);
// The same on a paint box, with the current signal's name.
void plotframe(plat::PaintBox& box, double xmin, double xmax, double ymin, double ymax, std::int16_t x0,
               std::int16_t x1, std::int16_t y0, std::int16_t y1, std::int16_t grid, std::int16_t scale,
               std::int16_t xscale = scalelinear);
