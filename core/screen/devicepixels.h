#pragma once
// Logical pixels (the windows' geometry, the views' plot rectangles and mappings) and the device
// pixels of a screen with `ratio` device pixels per logical pixel (1, 1.25, 1.5, 2, ...). Plain
// numbers, no toolkit.
//
// Logical pixel p covers the device pixels edge(p) .. edge(p + 1) - 1: whole blocks of `ratio` at a
// whole ratio, blocks of alternating size at a fractional one (1, 2, 1, 2, ... at 1.5), without
// gaps or overlaps. At ratio 1 every function here is the identity.
namespace devicepixels {

// The first device pixel of logical pixel p: p * ratio rounded half up. Never decreases in p;
// edge(0, r) is 0. A ratio that is not above 0 (or not a number) counts as 1.
int edge(int p, double ratio);

// The logical pixel whose device pixels hold the point at logical position `pos` (an event's
// position, a fraction where the pointer lies inside a logical pixel): the last p with
// edge(p) <= the device pixel under the point.
int pixelat(double pos, double ratio);

}  // namespace devicepixels
