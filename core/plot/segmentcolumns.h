#pragma once
// Which segments of a spectrogram paint a pixel column, found directly instead of by stepping through
// every segment.
//
// Segments start at s0, s0 + shift, s0 + 2 * shift, ... up to s1; segment j's cells run from the
// column L(j) = mapvalue(s0 + j * shift, ax, bx, lo, hi) to L(j + 1) (exclusive), so a segment whose
// two edges fall on the same column paints nothing, and of the segments that start on one column only
// the last can paint. With ax > 0, L never decreases in j, so that last one is found by bisection:
// a drawing of a million segments onto a thousand columns looks at about twenty thousand.
#include <cstdint>

#include "core/plot/plotmap.h"

// Calls paint(s, left, right) for every segment start s from s0 up to s1 (shift >= 1) whose edges
// left = L(j) and right = L(j + 1) differ, in order: the same calls, with the same values, as
//   for (s = s0; s <= s1; s += shift) if (L(s) != L(s + shift)) paint(s, L(s), L(s + shift)).
// With ax not above 0 (or not a number) it steps through every segment like that.
template <class F>
void forpaintedsegments(std::uint64_t s0, std::uint64_t s1, std::uint64_t shift, double ax, double bx, std::int16_t lo,
                        std::int16_t hi, F&& paint)
{
    if (s1 < s0 || shift == 0)
        return;
    auto column = [&](std::uint64_t s) { return mapvalue(static_cast<double>(s), ax, bx, lo, hi); };
    const std::uint64_t count = (s1 - s0) / shift;  // segments 0 .. count
    if (!(ax > 0)) {
        for (std::uint64_t j = 0; j <= count; ++j) {
            const std::uint64_t s = s0 + j * shift;
            const int left = column(s), right = column(s + shift);
            if (left != right)
                paint(s, left, right);
        }
        return;
    }
    std::uint64_t j = 0;
    while (j <= count) {
        // The last j' in j .. count + 1 with L(j') = L(j): the segments before it start and end on
        // the same column.
        const int left = column(s0 + j * shift);
        std::uint64_t a = j, b = count + 1;
        while (a < b) {
            const std::uint64_t mid = a + (b - a + 1) / 2;
            if (column(s0 + mid * shift) <= left)
                a = mid;
            else
                b = mid - 1;
        }
        if (a > count)
            return;
        const std::uint64_t s = s0 + a * shift;
        paint(s, left, column(s + shift));
        j = a + 1;
    }
}
