#pragma once
// The frame shared by the three views: the value-to-pixel mapping, the dotted grid, the white axes,
// the limit labels and the file name.
#include <cstdint>

#include "core/plot/plotmap.h"

namespace plat {
class PaintBox;
}

// A view without room for a plot (see hasplotarea) is cleared and logs this one line.
void lognoplotarea(int width, int height);

// Draws grid (when grid != 0 and both ranges are increasing), axes, the four "%8g" limit labels and
// the current file name onto the box's canvas. Leaves the pen solid white, the brush black and the
// font yellow. Does not clear the box.
void plotframe(plat::PaintBox& box, double xmin, double xmax, double ymin, double ymax, std::int16_t x0,
               std::int16_t x1, std::int16_t y0, std::int16_t y1, std::int16_t grid, std::int16_t scale);
