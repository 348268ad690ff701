#pragma once
// A view's plot mapping carried onto the device pixels of its picture, for data drawn at the screen's
// full resolution while the view's own mapping (fields, interaction) stays in logical pixels.
#include "core/plot/plotmap.h"

// The rectangle's edges at the first device pixel of each logical edge (devicepixels::edge, held
// within 16 bits), the coefficients multiplied by the ratio: mapvalue with the result puts a value
// at the device pixel that its logical position a * v + b, times the ratio, falls into. At ratio 1
// the map itself, bit for bit.
PlotMap devicemap(const PlotMap& m, double ratio);
