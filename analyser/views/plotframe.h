#pragma once
// The frame shared by the three views: the value-to-pixel mapping, the dotted grid, the white axes,
// the limit labels and the file name.
#include <cstdint>
#include <string>

#include "core/plot/plotmap.h"

namespace plat {
class PaintBox;
}

// Clears the whole box to black; the view's rubber band goes with the picture (see forgetband).
void clearview(plat::PaintBox& box, Band& band);

// The ends of a drawing that cannot map its axes, the same in every view: the box cleared, one log
// line, the view's plotted flag cleared. noplotarea: a box without room for a plot (see
// hasplotarea), "Cannot plot: a view of <w> x <h> pixels has no room for a plot"; cannotplot: limits
// that give no scale, "Cannot plot: <axis> limits <lo> and <hi>" (with "%g").
void noplotarea(plat::PaintBox& box, Band& band, std::int16_t& plotted);
void cannotplot(plat::PaintBox& box, Band& band, std::int16_t& plotted, const char* axis, double lo, double hi);

// The caption of a view's window with the note of a logarithmic frequency axis, " (logarithmic
// frequency)", at its end when `logarithmic`, and without it otherwise.
std::string withaxisnote(std::string caption, bool logarithmic);

// Draws grid (when grid != 0 and both ranges are increasing), axes, the four "%8g" limit labels and
// the current file name (in its printable form, as the log shows it) onto the box's canvas. Leaves
// the pen solid white, the brush black and the font yellow. Does not clear the box. scale is that of
// the vertical axis; xscale that of the horizontal one, scalelinear or scalelog (xmin above 0), whose
// grid then steps as the vertical logarithmic one does, with yellow decade lines.
void plotframe(plat::PaintBox& box, double xmin, double xmax, double ymin, double ymax, std::int16_t x0,
               std::int16_t x1, std::int16_t y0, std::int16_t y1, std::int16_t grid, std::int16_t scale,
               std::int16_t xscale = scalelinear);
