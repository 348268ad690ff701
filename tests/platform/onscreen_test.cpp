// Windows kept on the screen: a form shown on the test screen (1920 x 1200 under the offscreen
// platform) is moved onto it, and shrunk only where it cannot fit (the rule itself:
// tests/core/screen/placement_test.cpp).
#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/ui.h"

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
