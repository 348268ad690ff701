#pragma once
// The rubber band of the views' zoom drag: a rectangle outlined with a white pen in exclusive-or mode
// over the picture, and removed by drawing it again, which restores every pixel it touched.
#include <cstdint>

#include "shell/state.h"

namespace plat {
class Canvas;
}

// Starts a band at (px, py): both corners there, active. Draws its (still empty) rectangle with a
// white pen in the canvas's current mode.
void startband(plat::Canvas& c, Band& band, std::int16_t px, std::int16_t py);

// A move with the button held: erases the rectangle, moves the second corner to (px, py) and draws
// the new rectangle. The pen stays in exclusive-or mode.
void moveband(plat::Canvas& c, Band& band, std::int16_t px, std::int16_t py);

// The button was released: ends the band, erases its rectangle and sets the pen back to copy mode.
// True when the band spans a rectangle drawn rightward and downward (bandx1 < bandx2 and
// bandy1 < bandy2), the only kind that zooms; a click or a drag up or left gives false.
bool endband(plat::Canvas& c, Band& band);

// Any other event while the band is active: the pen goes back to copy mode for the redraw that
// follows; the band stays active.
void suspendband(plat::Canvas& c);
