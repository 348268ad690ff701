#include "core/screen/placement.h"

#include <algorithm>

namespace placement {

namespace {

// One axis: a span at `start` of `length` moved (and shrunk only if longer) into [lo, lo + room).
void fitspan(int& start, int& length, int lo, int room)
{
    length = std::min(length, room);
    start = std::clamp(start, lo, lo + room - length);
}

}  // namespace

Rect fitonto(Rect r, const Rect& area)
{
    if (area.width <= 0 || area.height <= 0)
        return r;
    fitspan(r.left, r.width, area.left, area.width);
    fitspan(r.top, r.height, area.top, area.height);
    return r;
}

}  // namespace placement
