/*
 * Works out window positions by plain rectangle arithmetic, in three ways that share the helpers
 * below. A single window is pushed back onto an area side by side. To clear other windows, the
 * area is cut around each of them in turn, the window is fitted into the parts left over, and the
 * best fit wins. A full layout splits the area into a main part and a column and divides heights
 * by proportional shares that leave no pixel over. Nothing is kept between calls.
 */
#include "core/screen/placement.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace placement {

namespace {

// One axis: a span at `start` of `length` moved (and shrunk only if longer) into [lo, lo + room).
void fitspan(int& start, int& length, int lo, int room)
{
    // Shortening comes first: with length at most room, the upper bound of the clamp below cannot
    // fall under lo, which std::clamp requires.
    length = std::min(length, room);
    start = std::clamp(start, lo, lo + room - length);
}

// Equal rectangles contain each other, so a caller that drops contained ones has to break that tie
// itself.
bool contains(const Rect& outer, const Rect& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right() <= outer.right() &&
        inner.bottom() <= outer.bottom();
}

bool empty(const Rect& r)
{
    // Negative sides count as empty too; freeparts relies on this when a cut yields a strip of
    // negative width or height.
    return r.width <= 0 || r.height <= 0;
}

// Splits `total` into parts in proportion to `sizes` (a size of 0 gets nothing, unless all are 0:
// then the parts are even); the parts add up to `total` exactly.
std::vector<int> shares(std::vector<int> sizes, int total)
{
    std::vector<int> out(sizes.size(), 0);
    long long sum = 0;
    // The clamped size is written back through the reference, so the loop that hands out the parts
    // sees the same values as the sum.
    for (int& s : sizes)
        sum += s = std::max(s, 0);
    if (sum == 0) {
        std::fill(sizes.begin(), sizes.end(), 1);
        sum = static_cast<long long>(sizes.size());
    }
    // Still 0 only when there are no sizes at all; leaving here avoids nothing but an empty loop's
    // setup.
    if (sum == 0)
        return out;
    int given = 0;
    long long before = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        before += sizes[i];
        // Rounding the running total instead of each part keeps the sum exact: sizes 1, 1, 1 with
        // total 100 reach 33, 66 and 100, giving 33, 33 and 34. The product is taken in 64 bits.
        const int upto = static_cast<int>(before * total / sum);
        out[i] = upto - given;
        given = upto;
    }
    return out;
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

bool overlap(const Rect& a, const Rect& b)
{
    // The emptiness tests are needed because a rectangle of width 0 lying inside another would
    // pass the edge comparisons.
    return !empty(a) && !empty(b) && a.left < b.right() && b.left < a.right() && a.top < b.bottom() &&
        b.top < a.bottom();
}

std::vector<Rect> freeparts(const Rect& area, const std::vector<Rect>& taken)
{
    std::vector<Rect> parts;
    if (!empty(area))
        parts.push_back(area);
    for (const Rect& t : taken) {
        std::vector<Rect> next;
        for (const Rect& f : parts) {
            if (!overlap(f, t)) {
                next.push_back(f);
                continue;
            }
            // What of f lies left of, right of, above and below t: each as large as f allows.
            const Rect sides[] = {{f.left, f.top, t.left - f.left, f.height},
                                  {t.right(), f.top, f.right() - t.right(), f.height},
                                  {f.left, f.top, f.width, t.top - f.top},
                                  {f.left, t.bottom(), f.width, f.bottom() - t.bottom()}};
            // A 20 x 20 hole at (40, 40) in a 100 x 100 part leaves two strips of 40 x 100 and two
            // of 100 x 40, which share the corners. Where t reaches past an edge of f, that strip
            // is empty and dropped.
            for (const Rect& s : sides)
                if (!empty(s))
                    next.push_back(s);
        }
        // A part inside another says nothing more.
        std::vector<Rect> kept;
        for (std::size_t i = 0; i < next.size(); ++i) {
            bool inside = false;
            // Of several equal parts the first stays, through j < i; without that test they would
            // eliminate one another and free space would be lost.
            for (std::size_t j = 0; j < next.size() && !inside; ++j)
                inside = j != i && contains(next[j], next[i]) && (!(next[j] == next[i]) || j < i);
            if (!inside)
                kept.push_back(next[i]);
        }
        parts = std::move(kept);
    }
    return parts;
}

std::optional<Rect> clearof(const Rect& r, const std::vector<Rect>& keep, const Rect& area, Size least)
{
    // A window already smaller than the least size must not be refused for it, so the limit drops
    // to its own size.
    least.width = std::min(least.width, r.width);
    least.height = std::min(least.height, r.height);
    std::optional<Rect> best;
    long long bestarea = -1, bestmove = std::numeric_limits<long long>::max();
    for (const Rect& part : freeparts(area, keep)) {
        if (part.width < least.width || part.height < least.height)
            continue;
        const Rect c = fitonto(r, part);
        const long long size = static_cast<long long>(c.width) * c.height;
        const long long move =
            std::llabs(static_cast<long long>(c.left) - r.left) + std::llabs(static_cast<long long>(c.top) - r.top);
        // Area decides before distance, so a part that holds the window at full size beats a
        // nearer one that would shrink it. On a complete tie the earlier part stays.
        if (size > bestarea || (size == bestarea && move < bestmove)) {
            best = c;
            bestarea = size;
            bestmove = move;
        }
    }
    return best;
}

std::vector<Rect> tile(const std::vector<Tile>& windows, const Rect& area)
{
    std::vector<Rect> out(windows.size());
    std::vector<std::size_t> views, others;
    // Indices are collected instead of windows, so each result can be written back to its window's
    // place in the input order.
    for (std::size_t i = 0; i < windows.size(); ++i)
        (windows[i].view ? views : others).push_back(i);
    if (windows.empty() || empty(area))
        return out;

    // The column's width: the widest window of a height of its own (or of any, without one), at most
    // two fifths of the area, and all of it without views.
    int column = 0;
    if (!others.empty()) {
        bool fixed = false;
        for (std::size_t i : others)
            fixed = fixed || !windows[i].stretch;
        for (std::size_t i : others)
            if (!fixed || !windows[i].stretch)
                column = std::max(column, windows[i].rect.width);
        // On an area 1000 wide a widest window of 300 gives a column of 300 and a main part of
        // 700; one of 600 is held to 400.
        column = views.empty() ? area.width : std::min(column, area.width * 2 / 5);
    }
    const Rect main{area.left, area.top, area.width - column, area.height};
    const Rect side{area.left + main.width, area.top, column, area.height};

    if (!views.empty()) {
        std::vector<int> own;
        for (std::size_t i : views)
            own.push_back(windows[i].rect.height);
        // Views of heights 300 and 600 on an area 600 high get 200 and 400.
        const std::vector<int> heights = shares(own, main.height);
        int top = main.top;
        for (std::size_t k = 0; k < views.size(); ++k) {
            out[views[k]] = {main.left, top, main.width, heights[k]};
            top += heights[k];
        }
    }
    if (!others.empty()) {
        // Heights of their own first; the stretching ones share the rest, each at least its least.
        int fixedsum = 0, stretchleast = 0, stretching = 0;
        for (std::size_t i : others) {
            if (windows[i].stretch) {
                ++stretching;
                stretchleast += std::min(windows[i].least.height, side.height);
            } else {
                fixedsum += windows[i].rect.height;
            }
        }
        // What the windows with their own height may use once the stretching ones have their
        // least; 0 if those leasts alone fill the column.
        const int room = std::max(side.height - stretchleast, 0);
        std::vector<int> heights;
        if (fixedsum > room || (stretching == 0 && fixedsum > side.height)) {
            std::vector<int> own;
            for (std::size_t i : others)
                own.push_back(windows[i].stretch ? 0 : windows[i].rect.height);
            // With 600 rows, a stretching least of 100 and own heights 400 and 600, room is 500:
            // they shrink to 200 and 300, and 100 rows remain for the stretching window.
            heights = shares(own, stretching ? room : side.height);
            for (std::size_t k = 0; k < others.size(); ++k)
                if (windows[others[k]].stretch)
                    heights[k] = 0;
        } else {
            for (std::size_t i : others)
                heights.push_back(windows[i].stretch ? 0 : windows[i].rect.height);
        }
        int used = 0;
        for (int h : heights)
            used += h;
        if (stretching > 0) {
            // Weights of 1 and 0 split the remaining rows evenly among the stretching windows
            // while keeping the positions of others, so rest[k] lines up with heights[k].
            std::vector<int> even(others.size(), 0);
            for (std::size_t k = 0; k < others.size(); ++k)
                even[k] = windows[others[k]].stretch ? 1 : 0;
            const std::vector<int> rest = shares(even, side.height - used);
            for (std::size_t k = 0; k < others.size(); ++k)
                if (windows[others[k]].stretch)
                    heights[k] = rest[k];
        }
        int top = side.top;
        for (std::size_t k = 0; k < others.size(); ++k) {
            out[others[k]] = {side.left, top, side.width, heights[k]};
            top += heights[k];
        }
    }
    return out;
}

}  // namespace placement
