#pragma once
// Keeping windows on the screen: plain rectangles in screen pixels, no toolkit.

namespace placement {

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// The window rectangle `r` placed on `area` (the screen's available area): unchanged when it lies
// wholly on it; otherwise moved by the least distance that brings it on, and only a side longer than
// the area's side is shrunk to it.
Rect fitonto(Rect r, const Rect& area);

}  // namespace placement
