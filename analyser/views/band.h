#pragma once
// The rubber band of the views' zoom drag: a rectangle outlined with a white pen in exclusive-or mode
// over the picture, and removed by drawing it again, which restores every pixel it touched.
#include <cstdint>
#include <string>

#include "analyser/model/eventcode.h"
#include "core/plot/plotmap.h"

namespace plat {
class Canvas;
}

// Starts a band at (px, py): both corners there, active and shown. Draws its (still empty) rectangle
// with a white pen in the canvas's current mode.
void startband(plat::Canvas& c, Band& band, std::int16_t px, std::int16_t py);

// A drawing of the view is about to clear the picture: the band's rectangle goes with it, so the band
// is no longer shown (a drag goes on; its next move draws the rectangle anew instead of erasing one
// that is no longer there), and the pen is set back to copy mode.
void forgetband(plat::Canvas& c, Band& band);

// What an event during a drag asks of the view.
enum class BandAction {
    none,    // the corner moved, or the band ended without a rectangle
    zoom,    // the band ended over a rectangle drawn rightward and downward: zoom to it and redraw
    redraw,  // another code: redraw (the band stays active)
};

// One event while the band is active, by its code as it came: character 64 (a move with the left
// button held) moves the corner to (px, py), "U" ends the band, anything else suspends it. Only a
// shown rectangle is erased, so none is ever left on the picture.
BandAction bandevent(plat::Canvas& c, Band& band, EventCode code, std::int16_t px, std::int16_t py);

// The box a read-out covers: columns left..right-1, rows top..bottom-1 of the paint box.
struct ReadoutBox {
    int left, top, right, bottom;
};
ReadoutBox readoutbox(const PlotMap& map);

// A read-out over the top left corner of the plot: a black box from (x0 + 1, y0 - 1) to
// (x0 + 150, y0 + 11), and the text at (x0 + textdx, y0) in the canvas's font colour.
void showreadout(plat::Canvas& c, const PlotMap& map, int textdx, const std::string& text);
