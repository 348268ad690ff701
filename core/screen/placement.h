#pragma once
// Keeping windows on the screen, clear of one another: plain rectangles in screen pixels, no toolkit.
#include <optional>
#include <vector>

namespace placement {

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
    int right() const { return left + width; }   // exclusive
    int bottom() const { return top + height; }  // exclusive
};

struct Size {
    int width = 0, height = 0;
};

// The window rectangle `r` placed on `area` (the screen's available area): unchanged when it lies
// wholly on it; otherwise moved by the least distance that brings it on, and only a side longer than
// the area's side is shrunk to it.
Rect fitonto(Rect r, const Rect& area);

// Whether the two rectangles share a pixel (touching edges do not).
bool overlap(const Rect& a, const Rect& b);

// The parts of `area` that none of `taken` covers, each as large as it can be (they may overlap one
// another); together they are all of the area left free.
std::vector<Rect> freeparts(const Rect& area, const std::vector<Rect>& taken);

// A place for the window `r` on `area` where it covers none of `keep`: in the free part that keeps
// most of its size, moved as little as it can be and shrunk only where that part is smaller, never
// below `least` (nor below its own size where that is smaller). Nothing when no free part holds it.
std::optional<Rect> clearof(const Rect& r, const std::vector<Rect>& keep, const Rect& area, Size least);

// One window of a layout that fills the area (see tile).
struct Tile {
    Rect rect;             // where it is, and its own size
    Size least;            // the least it may be shrunk to, where the area allows
    bool view = false;     // a view: it takes the main part of the area
    bool stretch = false;  // no height of its own (a log): it takes what the column leaves
};

// Every window laid out on `area` without overlap. The views stand one above the other in the main
// part, filling its width, each with a share of the height in proportion to its own. The other
// windows stand in a column on the right, as wide as the widest of those with a height of their own
// (at most two fifths of the area): each of those at its own height, in order, and the stretching
// ones sharing what is left. Where the column cannot hold them so, those of their own height are
// shrunk in proportion. Without views the column fills the area; without other windows the views do.
// The result is in the order of `windows`.
std::vector<Rect> tile(const std::vector<Tile>& windows, const Rect& area);

}  // namespace placement
