#include "analyser/views/spectrum/columnline.h"

#include <algorithm>

#include "platform/canvas.h"

// Joining points y0, y1, ..., ym of one column with lineTo covers every row from the smallest to the
// largest of them, except ym when it lies beyond all the points before the trailing run of points
// equal to it (a line leaves out its end point, and a line of no length draws nothing at all).
// Three lines, y0 -> lo -> hi -> ym, cover the same rows except that they leave out hi whenever
// ym == hi; that row is drawn anyway when a line to the next column starts there. Only the run that
// ends the whole polyline needs the exact rule.

void ColumnLine::add(int x, int y)
{
    if (!started_) {
        started_ = true;
        c_.moveTo(x, y);
        col_ = x;
        first_ = last_ = y;
        moved_ = false;
        return;
    }
    if (x == col_) {
        if (y != last_) {
            lo_ = moved_ ? std::min(lo_, last_) : last_;
            hi_ = moved_ ? std::max(hi_, last_) : last_;
            moved_ = true;
        }
        last_ = y;
        return;
    }
    flush(false);
    c_.lineTo(x, y);
    col_ = x;
    first_ = last_ = y;
    moved_ = false;
}

void ColumnLine::finish()
{
    if (started_)
        flush(true);
    started_ = false;
}

void ColumnLine::flush(bool final)
{
    if (!moved_)  // every point of the run is the same: nothing to draw
        return;
    // lo_..hi_ spans the points before the trailing run equal to the last one; lo..hi all of them.
    const int lo = std::min(lo_, last_), hi = std::max(hi_, last_);
    if (!final || (last_ != lo && last_ != hi)) {
        c_.lineTo(col_, lo);
        c_.lineTo(col_, hi);
        c_.lineTo(col_, last_);
        return;
    }
    const bool alone = last_ < lo_ || last_ > hi_;  // beyond every earlier point: left out
    if (last_ == hi) {
        if (alone) {
            c_.lineTo(col_, lo);
            c_.lineTo(col_, hi);
        } else {
            c_.lineTo(col_, hi);
            c_.lineTo(col_, lo);
            c_.lineTo(col_, hi);
        }
        return;
    }
    // last_ == lo
    if (alone) {
        c_.lineTo(col_, hi);
        c_.lineTo(col_, lo);
    } else {
        c_.lineTo(col_, lo);
        c_.lineTo(col_, hi);
        c_.lineTo(col_, lo);
    }
}
