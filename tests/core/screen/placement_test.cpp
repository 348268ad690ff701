// Windows kept on the screen: the placement rule on plain rectangles (a form shown on a screen:
// tests/platform/onscreen_test.cpp).
#include <gtest/gtest.h>

#include "core/screen/placement.h"

#include <optional>
#include <vector>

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

TEST(Placement, FreePartsAreTheAreaLeftAroundTheWindowsKept)
{
    const Rect area{0, 0, 1366, 768};
    // One window in the middle leaves four strips, each as long as the area allows.
    const auto parts = placement::freeparts(area, {{156, 200, 1044, 400}});
    const std::vector<Rect> strips = {{0, 0, 156, 768}, {1200, 0, 166, 768}, {0, 0, 1366, 200}, {0, 600, 1366, 168}};
    EXPECT_EQ(parts, strips);
    // A window covering all leaves nothing; one beside the area leaves it whole.
    EXPECT_TRUE(placement::freeparts(area, {{-10, -10, 2000, 1000}}).empty());
    EXPECT_EQ(placement::freeparts(area, {{1366, 0, 100, 100}}), std::vector<Rect>{area});
    // No free part covers a kept window, whatever their number.
    const std::vector<Rect> kept = {{0, 0, 700, 300}, {650, 250, 500, 300}, {100, 500, 300, 268}};
    for (const Rect& f : placement::freeparts(area, kept))
        for (const Rect& k : kept)
            EXPECT_FALSE(placement::overlap(f, k)) << f.left << "," << f.top << " " << f.width << "x" << f.height;
}

TEST(Placement, AWindowMovedClearOfTheDrawingKeepsMostOfItsSizeAndMovesLeast)
{
    const struct {
        const char* what;
        Rect area, window;
        std::vector<Rect> keep;
        placement::Size least;
        std::optional<Rect> placed;
    } cases[] = {
        {"clear already: stays",
         {0, 0, 1920, 1080},
         {1300, 100, 500, 400},
         {{156, 200, 1044, 400}},
         {300, 150},
         Rect{1300, 100, 500, 400}},
        {"below the drawing, the least move where the screen has room",
         {0, 0, 1920, 1080},
         {974, 380, 704, 401},
         {{156, 200, 1044, 400}},
         {300, 150},
         Rect{974, 600, 704, 401}},
        {"beside it where below is taken",
         {0, 0, 1920, 1080},
         {974, 380, 704, 401},
         {{156, 200, 1044, 400}, {0, 600, 1920, 480}},
         {300, 150},
         Rect{1200, 199, 704, 401}},
        {"above it on a laptop, shorter",
         {0, 0, 1366, 768},
         {662, 367, 704, 401},
         {{156, 200, 1044, 400}},
         {300, 150},
         Rect{662, 0, 704, 200}},
        {"no room for its least size: nowhere",
         {0, 0, 683, 384},
         {0, 0, 683, 300},
         {{0, 0, 683, 300}},
         {300, 150},
         std::nullopt},
        {"a window smaller than the least it may shrink to fits as it is",
         {0, 0, 683, 384},
         {0, 0, 200, 80},
         {{0, 0, 683, 300}},
         {300, 150},
         Rect{0, 300, 200, 80}},
    };
    for (const auto& c : cases) {
        const auto placed = placement::clearof(c.window, c.keep, c.area, c.least);
        EXPECT_EQ(placed, c.placed) << c.what;
        if (placed) {
            for (const Rect& k : c.keep)
                EXPECT_FALSE(placement::overlap(*placed, k)) << c.what;
        }
    }
}

TEST(Placement, TheLayoutFillsTheAreaWithoutOverlapViewsFirst)
{
    using placement::Tile;
    const Rect screens[] = {{0, 0, 1366, 768}, {0, 0, 1920, 1080}, {0, 0, 683, 384}, {0, 30, 400, 270}};
    for (const Rect& area : screens) {
        const std::vector<Tile> windows = {
            {{156, 200, 1044, 394}, {300, 200}, true, false},   // main window
            {{974, 380, 704, 401}, {200, 100}, false, true},    // log
            {{174, 263, 274, 217}, {100, 100}, false, false},   // parameters
            {{156, 576, 1045, 385}, {300, 200}, true, false},   // second view
            {{1321, 143, 262, 208}, {100, 100}, false, false},  // parameters
        };
        const std::vector<Rect> laid = placement::tile(windows, area);
        ASSERT_EQ(laid.size(), windows.size());
        long long covered = 0;
        for (std::size_t i = 0; i < laid.size(); ++i) {
            EXPECT_TRUE(laid[i].width > 0 && laid[i].height > 0) << area.width << ": " << i;
            EXPECT_EQ(placement::fitonto(laid[i], area), laid[i]) << area.width << ": " << i;
            covered += static_cast<long long>(laid[i].width) * laid[i].height;
            for (std::size_t j = i + 1; j < laid.size(); ++j)
                EXPECT_FALSE(placement::overlap(laid[i], laid[j])) << area.width << ": " << i << " " << j;
        }
        EXPECT_EQ(covered, static_cast<long long>(area.width) * area.height) << area.width;  // filled
        // The views are on the left, as wide as the area less the column, and wider than it.
        EXPECT_EQ(laid[0].left, area.left);
        EXPECT_EQ(laid[3].left, area.left);
        EXPECT_GT(laid[0].width, laid[1].width);
        EXPECT_EQ(laid[0].top, area.top);  // in their order
        EXPECT_LT(laid[0].top, laid[3].top);
        // The parameter windows keep their own height where the column holds them with the log's
        // least height; the log takes the rest.
        if (area.height >= 217 + 208 + 100) {
            EXPECT_EQ(laid[2].height, 217);
            EXPECT_EQ(laid[4].height, 208);
        }
        EXPECT_GE(laid[1].height, std::min(100, area.height)) << area.width;
    }
    // Without views the others take the whole width; without others the views fill the area.
    EXPECT_EQ(placement::tile({{{10, 10, 300, 200}, {}, false, false}}, {0, 0, 800, 600})[0], (Rect{0, 0, 800, 200}));
    EXPECT_EQ(placement::tile({{{10, 10, 300, 200}, {}, true, false}}, {0, 0, 800, 600})[0], (Rect{0, 0, 800, 600}));
}
