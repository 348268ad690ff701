// Windows kept on the screen: the placement rule on plain rectangles, and a form shown on the test
// screen (1920 x 1200 under the offscreen platform).
#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/screen/placement.h"
#include "platform/ui.h"

using plat::Rect;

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
        EXPECT_EQ(plat::fitonto(c.window, laptop), c.placed) << c.what;

    // An area that does not start at the origin (a panel at the top, a second screen on the left).
    EXPECT_EQ(plat::fitonto({10, 10, 200, 100}, {-1280, 32, 1280, 992}), (Rect{-200, 32, 200, 100}));
    // No area known: the window is left as it is.
    EXPECT_EQ(plat::fitonto({10, 10, 200, 100}, {0, 0, 0, 0}), (Rect{10, 10, 200, 100}));
}

TEST(Placement, AFormShownOffTheScreenIsMovedOntoIt)
{
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    plat::Form inside{"inside", "Inside", 974, 380, 704, 401};
    inside.show();
    EXPECT_EQ(inside.widget()->pos(), QPoint(974, 380));
    EXPECT_EQ(inside.clientWidth(), 704 - 16);

    plat::Form beyond{"beyond", "Beyond", area.right() - 100, area.bottom() - 50, 704, 401};
    beyond.show();
    EXPECT_TRUE(area.contains(QRect(beyond.widget()->pos(), beyond.widget()->size() + QSize(16, 38))));
    EXPECT_EQ(beyond.clientWidth(), 704 - 16);  // moved, not shrunk
    EXPECT_EQ(beyond.clientHeight(), 401 - 38);

    plat::Form huge{"huge", "Huge", 0, 0, area.width() + 300, 400};
    huge.show();
    EXPECT_EQ(huge.widget()->pos().x(), area.left());
    EXPECT_EQ(huge.clientWidth(), area.width() - 16);  // shrunk only where it cannot fit
    EXPECT_EQ(huge.clientHeight(), 400 - 38);
}
