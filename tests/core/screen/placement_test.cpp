// Windows kept on the screen: the placement rule on plain rectangles (a form shown on a screen:
// tests/platform/onscreen_test.cpp).
#include <gtest/gtest.h>

#include "core/screen/placement.h"

using placement::Rect;

TEST(Placement, AWindowOnTheAreaKeepsItsPlaceAndOneOffItIsMovedOrOnlyThenShrunk)
{
    const Rect laptop{0, 0, 1366, 768};
    const struct {
        const char* what;
        Rect window, placed;
    } cases[] = {
        {"wholly on the area", {156, 200, 1044, 373}, {156, 200, 1044, 373}},
        {"touching the right and bottom edges", {322, 395, 1044, 373}, {322, 395, 1044, 373}},
        {"past the bottom: moved up", {832, 455, 347, 486}, {832, 282, 347, 486}},
        {"past the right and bottom: moved left and up", {974, 380, 704, 401}, {662, 367, 704, 401}},
        {"left of and above the area: moved right and down", {-40, -10, 300, 200}, {0, 0, 300, 200}},
        {"taller than the area: shrunk to its height, at its top", {300, 267, 568, 900}, {300, 0, 568, 768}},
        {"wider and taller: fills the area", {50, 50, 2000, 1000}, {0, 0, 1366, 768}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(placement::fitonto(c.window, laptop), c.placed) << c.what;

    // An area that does not start at the origin (a panel at the top, a second screen on the left).
    EXPECT_EQ(placement::fitonto({10, 10, 200, 100}, {-1280, 32, 1280, 992}), (Rect{-200, 32, 200, 100}));
    // No area known: the window is left as it is.
    EXPECT_EQ(placement::fitonto({10, 10, 200, 100}, {0, 0, 0, 0}), (Rect{10, 10, 200, 100}));
}
