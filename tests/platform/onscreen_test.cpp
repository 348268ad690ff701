// Windows kept on the screen: a form shown on the test screen (1920 x 1200 under the offscreen
// platform) is moved onto it, and shrunk only where it cannot fit (the rule itself:
// tests/core/screen/placement_test.cpp); a window of controls that had to shrink scrolls to them.
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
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
    EXPECT_EQ(inside.widget()->findChild<QScrollArea*>(), nullptr);  // nothing changes for a window that fits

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

namespace {

void key(QWidget* w, int k)
{
    const QString text = k == Qt::Key_Return ? "\r" : k == Qt::Key_Escape ? "\x1b" : "";
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Whether the widget lies wholly within the part of the window's client area that is shown.
bool shown(QWidget* w, QScrollArea* scroller)
{
    const QRect at(w->mapTo(scroller->viewport(), QPoint(0, 0)), w->size());
    return scroller->viewport()->rect().contains(at);
}

}  // namespace

// A window of controls taller than the screen (a parameter window at 200 % on a laptop screen) is
// shrunk to fit; its controls keep their places and sizes within a client area that scrolls
// vertically (the window takes the width of the bar), Tab brings the one it reaches into view,
// Return in it still presses the window's Apply, Escape still reaches the window, and the
// background is the window's own.
TEST(Placement, AFormOfControlsThatHadToShrinkScrollsToEachControl)
{
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    const int tall = area.height() + 400;
    plat::Form form{"params", "Parameters", 200, 0, 347, tall};
    plat::Edit* top = form.add<plat::Edit>("top", 96, 8, 137, "1");
    plat::Edit* bottom = form.add<plat::Edit>("bottom", 96, tall - 38 - 60, 137, "2");
    plat::Button* apply = form.add<plat::Button>("apply", 8, tall - 38 - 30, 75, 25, "Apply");
    int applied = 0;
    apply->onClick = [&] { ++applied; };
    form.setDefaultButton(apply);
    int escaped = 0;
    form.onKeyPress = [&](char c) { escaped += c == '\x1b'; };
    form.show();
    QApplication::processEvents();

    QWidget* window = form.widget();
    EXPECT_TRUE(area.contains(QRect(window->pos(), window->size() + QSize(16, 38))));
    EXPECT_EQ(form.clientHeight(), area.height() - 38);
    auto* scroller = window->findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());      // the window widened by its vertical bar
    EXPECT_EQ(bottom->widget()->pos(), QPoint(96, tall - 38 - 60));  // the Part's place, in the scrolled area
    EXPECT_EQ(top->widget()->size(), QSize(137, 21));
    EXPECT_TRUE(shown(top->widget(), scroller));
    EXPECT_FALSE(shown(bottom->widget(), scroller));

    top->widget()->setFocus();
    key(top->widget(), Qt::Key_Tab);
    ASSERT_TRUE(bottom->widget()->hasFocus());
    EXPECT_TRUE(shown(bottom->widget(), scroller));
    EXPECT_FALSE(shown(top->widget(), scroller));
    key(bottom->widget(), Qt::Key_Return);
    EXPECT_EQ(applied, 1);
    key(bottom->widget(), Qt::Key_Escape);  // the window's own keys pass the scroll area
    EXPECT_EQ(escaped, 1);

    // A point of the client area that no control covers shows the window's background, not the
    // one of a list or an edit (made distinct here).
    QPalette palette = window->palette();
    palette.setColor(QPalette::Base, Qt::red);
    window->setPalette(palette);
    const QImage picture = window->grab().toImage();
    const QPoint blank = scroller->viewport()->mapTo(window, QPoint(300, 30));
    EXPECT_EQ(picture.pixelColor(blank), window->palette().color(QPalette::Window));
}
