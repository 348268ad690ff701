// What the three views share in their interaction, driven through their windows: a paint box with
// no room for a plot, and a rubber band that a redraw interrupts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>
#include <string>
#include <vector>

#include "analyser/views/band.h"
#include "core/text/convert.h"
#include "core/text/format.h"
#include "platform/qtinternal.h"
#include "support/analyserfixture.h"
#include "support/currentsignal.h"
#include "support/twotones.h"

namespace {

struct View {
    const char* name;
    plat::Form* form;
    plat::PaintBox* box;
    std::int16_t AnalysisState::*plotted;
    PlotMap AnalysisState::*map;
    int width, height;  // the client size the window opens with
};

class ViewsTest : public AnalyserTest {
protected:
    void SetUp() override
    {
        AnalyserTest::SetUp();
        state().firstactivated = 1;
        testsupport::settwotones(dir.file("signal.wav"));
        fpspectrum->tamax->setText("100000");
        fpfft->tfftamax->setText("300000");
    }

    std::vector<View> views() const
    {
        return {{"waveform", fwave, fwave->cwave, &AnalysisState::waveplotted, &AnalysisState::wavemap, 1028, 315},
                {"spectrogram", fspectrum, fspectrum->cspectrum, &AnalysisState::spectrogramplotted,
                 &AnalysisState::spectrogrammap, 1029, 347},
                {"spectrum", ffft, ffft->cfft, &AnalysisState::spectrumplotted, &AnalysisState::spectrummap, 545, 377}};
    }

    // Every field of the three parameter windows holds a finite number.
    static std::string notfinite()
    {
        std::string bad;
        for (plat::Edit* e :
             {fpwave->tymax, fpwave->tymin, fpwave->txmin, fpwave->txdelta, fpspectrum->tfftsize, fpspectrum->tshift,
              fpspectrum->tfmin, fpspectrum->tfmax, fpspectrum->tsmin, fpspectrum->tsdelta, fpspectrum->tamin,
              fpspectrum->tamax, fpfft->tfftfmin, fpfft->tfftfmax, fpfft->tfftsmin, fpfft->tfftamin, fpfft->tfftamax}) {
            try {
                if (!std::isfinite(strings::strtofloat(e->text())))
                    bad += e->name() + "=" + e->text() + " ";
            } catch (const strings::ConversionError&) {
                bad += e->name() + "=" + e->text() + " ";
            }
        }
        return bad;
    }

    static QImage picture(const View& v) { return plat::paintBoxImage(*v.box).copy(); }

    static void press(const View& v, int x, int y, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mousePress(v.box->widget(), b, {}, QPoint(x, y));
    }
    // A move to where the pointer already is would be dropped by the toolkit: it comes from the next row.
    static void moveto(const View& v, int x, int y)
    {
        QTest::mouseMove(v.box->widget(), QPoint(x, y + 1));
        QTest::mouseMove(v.box->widget(), QPoint(x, y));
    }
    static void release(const View& v, int x, int y, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseRelease(v.box->widget(), b, {}, QPoint(x, y));
    }
    static void key(const View& v, char c) { QTest::keyClick(v.form->widget(), c); }
    static void key(const View& v, Qt::Key k) { QTest::keyClick(v.form->widget(), k); }

    testsupport::TempDir dir;
};

}  // namespace

// A box in which the plot rectangle has no width or height (70 pixels wide: right edge on the left
// one; 18 high: bottom on the top), or a negative one, is drawn as a degenerate view: cleared, one
// log line saying why, the plotted flag cleared. No pointer or key then reaches a mapping, so no
// field ever receives "inf" or "nan".
TEST_F(ViewsTest, ABoxWithoutRoomForAPlotIsClearedLoggedAndLeavesEveryFieldANumber)
{
    for (const View& v : views()) {
        const struct {
            int width, height;
        } sizes[] = {{70, 200}, {60, 200}, {400, 18}, {400, 10}, {66, 12}};
        for (const auto s : sizes) {
            SCOPED_TRACE(std::string(v.name) + " " + std::to_string(s.width) + " x " + std::to_string(s.height));
            // Drawn at its own size first, as a user has it before making the window small.
            v.form->setClientSize(v.width, v.height);
            v.form->show();
            testsupport::settle();
            v.box->repaintNow();
            ASSERT_EQ(state().*v.plotted, 1);

            v.form->setClientSize(s.width, s.height);
            testsupport::settle();
            ASSERT_EQ(v.box->width(), s.width);
            ASSERT_EQ(v.box->height(), s.height);
            EXPECT_EQ(state().*v.plotted, 0);
            EXPECT_EQ(
                log().back(),
                strings::format("Cannot plot: a view of %d x %d pixels has no room for a plot", s.width, s.height));
            const QImage cleared = picture(v);
            for (int y = 0; y < cleared.height(); ++y)
                for (int x = 0; x < cleared.width(); ++x)
                    ASSERT_EQ(cleared.pixel(x, y) & 0xFFFFFF, 0u) << x << "," << y;

            const int w = s.width, h = s.height;
            press(v, w / 4, h / 4);
            moveto(v, w - 2, h - 2);
            release(v, w - 2, h - 2);
            press(v, w - 2, h - 2);
            moveto(v, 1, 1);
            release(v, 1, 1);
            press(v, w / 2, h / 2, Qt::MiddleButton);
            release(v, w / 2, h / 2, Qt::MiddleButton);
            for (char c : std::string(" aArR<>,.+-^_gGsS12{}[]U@x"))
                key(v, c);
            for (Qt::Key k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
                key(v, k);
            testsupport::settle();
            EXPECT_EQ(notfinite(), "");
            EXPECT_TRUE(testsupport::shownExceptions().empty());
        }
        v.form->setClientSize(v.width, v.height);
        v.form->hide();
        testsupport::settle();
    }
}

// A redraw in the middle of a drag (a key, or a paint of the window) removes the band's rectangle
// with the picture; the drag goes on, and a release that does not zoom leaves the picture pixel for
// pixel as it was before the drag.
TEST_F(ViewsTest, ADragInterruptedByARedrawLeavesNoRectangleBehind)
{
    for (const View& v : views()) {
        for (const bool bykey : {true, false}) {
            SCOPED_TRACE(std::string(v.name) + (bykey ? ", a key" : ", a paint"));
            v.form->show();
            testsupport::settle();
            v.box->repaintNow();
            ASSERT_EQ(state().*v.plotted, 1);
            const QImage before = picture(v);
            const auto fieldsbefore = notfinite();

            press(v, 300, 100);
            moveto(v, 400, 200);
            EXPECT_NE(picture(v), before);  // the band is shown
            if (bykey)
                key(v, 'x');  // no command: only redraws
            else
                v.box->repaintNow();
            EXPECT_EQ(picture(v), before);
            moveto(v, 350, 250);
            EXPECT_NE(picture(v), before);  // shown again from where the pointer is
            moveto(v, 250, 80);             // backward: the release zooms nothing
            release(v, 250, 80);
            testsupport::settle();
            EXPECT_EQ(picture(v), before);
            EXPECT_EQ(state().*v.plotted, 1);
            EXPECT_EQ(fieldsbefore, notfinite());
        }
        v.form->hide();
    }
}

namespace {

// The part of the interaction the three views share (views/viewevent), one case per view.
class SharedInteraction : public ViewsTest, public testing::WithParamInterface<int> {
protected:
    View view() const { return views()[static_cast<std::size_t>(GetParam())]; }
    void drawn(const View& v)
    {
        v.form->show();
        testsupport::settle();
        v.box->repaintNow();
        ASSERT_EQ(state().*v.plotted, 1);
    }
};

// Before the view holds a drawing, no key and no drag changes a field, the grid or the picture.
TEST_P(SharedInteraction, NothingHappensBeforeTheViewIsDrawn)
{
    const View v = view();
    v.form->show();
    testsupport::settle();
    state().*v.plotted = 0;
    const QImage before = picture(v);
    const std::vector<std::string> fields = {
        fpwave->txmin->text(),     fpwave->txdelta->text(),     fpwave->tymax->text(),
        fpspectrum->tsmin->text(), fpspectrum->tsdelta->text(), fpspectrum->tfmax->text(),
        fpfft->tfftfmax->text(),   fpfft->tfftamax->text(),     fpfft->tfftsmin->text()};
    for (char c : std::string("1aArR<>,.+-^_gG2sS{}[] "))
        key(v, c);
    press(v, 300, 100);
    moveto(v, 400, 200);
    release(v, 400, 200);
    testsupport::settle();
    EXPECT_EQ(state().showgrid, 1);
    EXPECT_FALSE(state().waveinput.band.active || state().spectrograminput.band.active ||
                 state().spectruminput.band.active);
    EXPECT_EQ(picture(v), before);
    const std::vector<std::string> after = {
        fpwave->txmin->text(),     fpwave->txdelta->text(),     fpwave->tymax->text(),
        fpspectrum->tsmin->text(), fpspectrum->tsdelta->text(), fpspectrum->tfmax->text(),
        fpfft->tfftfmax->text(),   fpfft->tfftamax->text(),     fpfft->tfftsmin->text()};
    EXPECT_EQ(after, fields);
}

// "g" and "G" switch the grid of every view and draw again: twice gives the first picture back.
TEST_P(SharedInteraction, EitherCaseOfGSwitchesTheGridAndRedraws)
{
    const View v = view();
    drawn(v);
    const QImage withgrid = picture(v);
    key(v, 'g');
    EXPECT_EQ(state().showgrid, 0);
    const QImage without = picture(v);
    EXPECT_NE(without, withgrid);
    key(v, 'G');
    EXPECT_EQ(state().showgrid, 1);
    EXPECT_EQ(picture(v), withgrid);
    key(v, 'G');
    EXPECT_EQ(picture(v), without);
}

// A view's own letter keys act alike in either case: "a" halves the span as "A" does.
TEST_P(SharedInteraction, LowerCaseLettersActAsUpperCase)
{
    const View v = view();
    drawn(v);
    key(v, 'a');
    const QImage lower = picture(v);
    const std::string span = fpwave->txdelta->text() + fpspectrum->tsdelta->text() + fpfft->tfftfmax->text();
    key(v, 'R');  // back
    key(v, 'A');
    EXPECT_EQ(fpwave->txdelta->text() + fpspectrum->tsdelta->text() + fpfft->tfftfmax->text(), span);
    EXPECT_EQ(picture(v), lower);
}

// Space shows the read-out over the top left corner of the plot and changes no field.
TEST_P(SharedInteraction, SpaceShowsTheReadOutInTheTopLeftCorner)
{
    const View v = view();
    drawn(v);
    const QImage before = picture(v);
    moveto(v, 300, 100);
    key(v, ' ');
    const QImage after = picture(v);
    EXPECT_NE(after, before);
    // Only the top rows right of the vertical axis changed: the read-out box from (x0 + 1, y0 - 1)
    // with x0 = 65, y0 = 3, and its one line of text, which may run past the box.
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            if (x >= 66 && y >= 2 && y < 18)
                continue;
            ASSERT_EQ(after.pixel(x, y), before.pixel(x, y)) << x << "," << y;
        }
}

// The tip that follows the pointer while no button is held: the text Space writes at the same place,
// for two places; hovering changes no pixel of the picture, no field and no log line, and a held
// button or a band takes the tip away.
TEST_P(SharedInteraction, HoveringShowsTheReadOutOfSpaceInATipAndChangesNothing)
{
    const View v = view();
    const int dx = GetParam() == 0 ? 2 : 1;  // the read-out's text offset of the view
    drawn(v);
    const QImage before = picture(v);
    const std::string fields0 = fpwave->txmin->text() + fpwave->txdelta->text() + fpspectrum->tsmin->text() +
        fpspectrum->tsdelta->text() + fpfft->tfftfmax->text() + fpfft->tfftsmin->text();
    std::vector<std::string> tips;
    for (const QPoint at : {QPoint(300, 100), QPoint(420, 240)}) {
        const std::vector<std::string> log0 = log();  // each drawing of the spectrum logs its peak
        moveto(v, at.x(), at.y());
        EXPECT_EQ(log(), log0);
        ASSERT_TRUE(QToolTip::isVisible()) << at.x();
        const std::string tip = QToolTip::text().toStdString();
        tips.push_back(tip);
        EXPECT_EQ(picture(v), before) << tip;
        // The tip never covers the read-out's box over the top left corner of the plot.
        const PlotMap& m = state().*v.map;
        const QRect box(v.box->widget()->mapToGlobal(QPoint(m.x0 + 1, m.y0 - 1)), QSize(149, 12));
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->inherits("QTipLabel") && w->isVisible()) {
                EXPECT_FALSE(w->geometry().intersects(box)) << tip;
            }
        }

        // Space at the same place writes the same text: its picture is the one showreadout draws
        // with the tip's text.
        key(v, ' ');
        const QImage spaced = picture(v);
        v.box->repaintNow();
        showreadout(v.box->canvas(), m, dx, tip);
        EXPECT_EQ(picture(v), spaced) << tip;
        v.box->repaintNow();
        ASSERT_EQ(picture(v), before);
    }
    EXPECT_NE(tips[0], tips[1]);
    const char* const prefix[] = {"H=", "H=", "F="};
    for (const std::string& tip : tips)
        EXPECT_EQ(tip.rfind(prefix[GetParam()], 0), 0u) << tip;
    EXPECT_EQ(fpwave->txmin->text() + fpwave->txdelta->text() + fpspectrum->tsmin->text() +
                  fpspectrum->tsdelta->text() + fpfft->tfftfmax->text() + fpfft->tfftsmin->text(),
              fields0);

    // A button held, or no drawing: no tip.
    press(v, 300, 100);
    EXPECT_FALSE(QToolTip::isVisible());
    moveto(v, 350, 150);
    EXPECT_FALSE(QToolTip::isVisible());
    release(v, 350, 150);
    state().*v.plotted = 0;
    moveto(v, 300, 100);
    EXPECT_FALSE(QToolTip::isVisible());
}

INSTANTIATE_TEST_SUITE_P(Views, SharedInteraction, testing::Values(0, 1, 2), [](const auto& view) {
    return std::string(view.param == 0 ? "waveform" : view.param == 1 ? "spectrogram" : "spectrum");
});

}  // namespace

// Home brings each view back to the whole signal; Backspace undoes the changes of the limits one by
// one (keys, Home), exactly to the fields before each, and with no change left does nothing.
TEST_F(ViewsTest, HomeShowsTheWholeSignalAndBackspaceUndoesEachChange)
{
    const struct {
        plat::Form* form;
        std::int16_t AnalysisState::*plotted;
        std::vector<plat::Edit*> limits;
        std::vector<std::string> home;
    } cases[] = {
        {fwave,
         &AnalysisState::waveplotted,
         {fpwave->tymax, fpwave->tymin, fpwave->txmin, fpwave->txdelta},
         {"32767", "-32768", "1", "7999"}},
        {fspectrum,
         &AnalysisState::spectrogramplotted,
         {fpspectrum->tsmin, fpspectrum->tsdelta, fpspectrum->tfmin, fpspectrum->tfmax},
         {"1", "7999", "0", "4000"}},
        {ffft, &AnalysisState::spectrumplotted, {fpfft->tfftfmin, fpfft->tfftfmax}, {"0", "4000"}},
    };
    auto texts = [](const std::vector<plat::Edit*>& fields) {
        std::vector<std::string> t;
        for (const plat::Edit* e : fields)
            t.push_back(e->text());
        return t;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form->name());
        c.form->show();
        testsupport::settle();
        ASSERT_EQ(state().*c.plotted, 1);
        QWidget* w = c.form->widget();
        QTest::keyClick(w, Qt::Key_Backspace);  // nothing to undo yet
        testsupport::settle();
        std::vector<std::vector<std::string>> seen{texts(c.limits)};
        for (char key : std::string("aa.+")) {
            QTest::keyClick(w, key);
            testsupport::settle();
            seen.push_back(texts(c.limits));
        }
        ASSERT_NE(seen.back(), seen.front());
        QTest::keyClick(w, Qt::Key_Home);
        testsupport::settle();
        EXPECT_EQ(texts(c.limits), c.home);
        EXPECT_EQ(state().*c.plotted, 1) << "drawn again";
        for (auto it = seen.rbegin(); it != seen.rend(); ++it) {
            QTest::keyClick(w, Qt::Key_Backspace);
            testsupport::settle();
            EXPECT_EQ(texts(c.limits), *it);
        }
        QTest::keyClick(w, Qt::Key_Backspace);  // all undone: nothing more
        testsupport::settle();
        EXPECT_EQ(texts(c.limits), seen.front());
        c.form->hide();
    }

    // A change made for one signal is not undone on the next: its history starts afresh.
    fwave->show();
    testsupport::settle();
    QTest::keyClick(fwave->widget(), 'a');
    testsupport::settle();
    testsupport::setcurrentsignal(dir.file("other.wav"), std::vector<int>(100, 5), 16, 8000);
    const std::vector<std::string> before = texts({fpwave->txmin, fpwave->txdelta});
    QTest::keyClick(fwave->widget(), Qt::Key_Backspace);
    testsupport::settle();
    EXPECT_EQ(texts({fpwave->txmin, fpwave->txdelta}), before);
}

// Home in the waveform gives back the whole range of the signal's sample size, written in full.
TEST_F(ViewsTest, HomeInTheWaveformGivesTheWholeRangeOfTheSampleSize)
{
    const struct {
        int bits;
        std::string top, bottom;
    } cases[] = {
        {8, "127", "-128"}, {16, "32767", "-32768"}, {24, "8388607", "-8388608"}, {32, "2147483647", "-2147483648"}};
    fwave->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits");
        testsupport::setcurrentsignal(dir.file("size.wav"), std::vector<int>(100, 5), c.bits, 8000);
        fpwave->tymax->setText("7");
        fpwave->tymin->setText("-3");
        state().waveplotted = 0;
        fwave->cwave->invalidate();
        testsupport::settle();
        ASSERT_EQ(state().waveplotted, 1);
        QTest::keyClick(fwave->widget(), Qt::Key_Home);
        testsupport::settle();
        EXPECT_EQ(fpwave->tymax->text(), c.top);
        EXPECT_EQ(fpwave->tymin->text(), c.bottom);
        EXPECT_EQ(fpwave->txdelta->text(), "99");
    }
}

namespace {

// A turn of the wheel over the paint box at (x, y): notches away from the user (positive) or toward.
void wheel(plat::PaintBox* box, int x, int y, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF at(x, y);
    QWheelEvent e(at, box->widget()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, modifiers,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(box->widget(), &e);
    testsupport::settle();
}

}  // namespace

// The wheel zooms the horizontal axis by 2 around the value under the pointer (Ctrl: the vertical
// one), never beyond the signal; Shift pans as "<" and ">" do; Backspace undoes a turn; a view not
// drawn does nothing.
TEST_F(ViewsTest, TheWheelZoomsAroundThePointerAndPansWithShift)
{
    wheel(fwave->cwave, 500, 150, 1);  // not drawn yet
    EXPECT_EQ(fpwave->txdelta->text(), "7999");

    fwave->show();
    testsupport::settle();
    ASSERT_EQ(state().waveplotted, 1);
    const PlotMap m = state().wavemap;
    const int px = 400, py = 100;
    const double under = (px - 1 - m.bx) / m.ax, value = (py - 1 - m.by) / m.ay;
    wheel(fwave->cwave, px, py, 1);
    EXPECT_EQ(fpwave->txdelta->text(), "3999");
    const PlotMap z = state().wavemap;
    EXPECT_NEAR((px - 1 - z.bx) / z.ax, under, 1.0) << "the sample under the pointer stays";

    wheel(fwave->cwave, px, py, -3);  // out beyond the whole file: the whole file
    EXPECT_EQ(fpwave->txmin->text(), "1");
    EXPECT_EQ(fpwave->txdelta->text(), "7999");
    QTest::keyClick(fwave->widget(), Qt::Key_Backspace);
    testsupport::settle();
    EXPECT_EQ(fpwave->txdelta->text(), "3999") << "Backspace undoes the turn";

    wheel(fwave->cwave, px, py, 1, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(strings::strtofloat(fpwave->tymax->text()) - strings::strtofloat(fpwave->tymin->text()), 32767.5);
    const PlotMap v = state().wavemap;
    EXPECT_NEAR((py - 1 - v.by) / v.ay, value, 40) << "the value under the pointer stays";

    const std::string first = fpwave->txmin->text();
    wheel(fwave->cwave, px, py, -1, Qt::ShiftModifier);  // toward the user: on, as ">"
    const std::string panned = fpwave->txmin->text();
    QTest::keyClick(fwave->widget(), Qt::Key_Backspace);
    QTest::keyClick(fwave->widget(), '>');
    testsupport::settle();
    EXPECT_NE(panned, first);
    EXPECT_EQ(fpwave->txmin->text(), panned);

    // The spectrum on the logarithmic scale: Ctrl+wheel keeps the amplitude under the pointer.
    fpspectrum->slog->setItemIndex(2);
    fpfft->tfftamin->setText("1");
    ffft->show();
    testsupport::settle();
    ASSERT_EQ(state().spectrumplotted, 1);
    const PlotMap s = state().spectrummap;
    const double w = (py - 1 - s.by) / s.ay;
    wheel(ffft->cfft, px / 2, py, 1, Qt::ControlModifier);
    const double amin = strings::strtofloat(fpfft->tfftamin->text()),
                 amax = strings::strtofloat(fpfft->tfftamax->text());
    EXPECT_NEAR(std::log(amax) - std::log(amin), (std::log(300000.0) - std::log(1.0)) / 2, 1e-6);
    const PlotMap s2 = state().spectrummap;
    EXPECT_NEAR((py - 1 - s2.by) / s2.ay, w, 0.05);
    wheel(ffft->cfft, px / 2, py, -4);  // frequency out past 0 .. half the rate
    EXPECT_EQ(fpfft->tfftfmin->text(), "0");
    EXPECT_EQ(fpfft->tfftfmax->text(), "4000");
}
