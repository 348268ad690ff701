// The windows on the screen the user has. This file runs once on each screen of tests/CMakeLists.txt
// (1366 x 768 at 100 % and 200 %, 3840 x 2160 at 200 %, 800 x 600 at 200 %): after each command,
// Apply, Plot and `s`, the drawing just made is not covered by Messages or the Spectrum window (they
// move beside it where the screen has room, and it is in front of them where it has not); every window
// lies on the screen's available area; the layout key lays every shown window out without overlap;
// the keyboard lands where the user works; and the tip over a view fits on the screen.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHelpEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <cmath>

#include "analyser/model/keyhelp.h"
#include "analyser/shell/arrange.h"
#include "analyser/shell/commands.h"
#include "analyser/signal/summary.h"
#include "platform/qtinternal.h"
#include "support/analyserfixture.h"

namespace {

using placement::Rect;

// The screen this executable runs on, as the windows see it.
Rect screenarea()
{
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    return {a.x(), a.y(), a.width(), a.height()};
}

// Whether the screen has room beside a view for Messages: 1366 x 768 at 100 % and larger.
bool roomy()
{
    return screenarea().width >= 1366 && screenarea().height >= 768;
}

Rect boxonscreen(plat::PaintBox* box)
{
    const QWidget* w = box->widget();
    const QPoint p = w->mapToGlobal(QPoint(0, 0));
    return {p.x(), p.y(), w->width(), w->height()};
}

class ScreensTest : public AnalyserTest {
protected:
    void SetUp() override
    {
        AnalyserTest::SetUp();
        // A second of a tone, read as the user reads a file: the start-up work runs first.
        std::vector<int> samples(11025);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int>(std::lround(8000 * std::sin(0.3 * static_cast<double>(i))));
        testsupport::writeFile(dir.file("tone.wav"), testsupport::makeWav(samples, 11025, 16));
        fwave->show();
        fwave->activate();
        testsupport::settle();
        ASSERT_EQ(state().firstactivated, 1);
        readfile(dir.file("tone.wav"));
        testsupport::waitUntil([] { return !summarybuilding(); });
        testsupport::settle();
        ASSERT_EQ(state().signalok, 1);
    }
    void TearDown() override
    {
        QToolTip::hideText();
        AnalyserTest::TearDown();
    }

    // Every shown window lies wholly on the screen's available area.
    static void expectallonscreen(const std::string& after)
    {
        for (const WindowRow& row : windowrows())
            if (plat::Form* f = row.form(); f && f->visible()) {
                EXPECT_EQ(placement::fitonto(f->frame(), screenarea()), f->frame()) << after << ": " << row.name;
            }
    }

    // No shown Messages or Spectrum window covers the paint box of the drawing's window: each is
    // beside it, or behind it. Where the screen has room, Messages is beside it.
    static void expectinsight(plat::Form* drawing, plat::PaintBox* box, const std::string& after)
    {
        ASSERT_TRUE(drawing->visible()) << after;
        const Rect shown = boxonscreen(box);
        for (plat::Form* f : {static_cast<plat::Form*>(fmessages), static_cast<plat::Form*>(ffft)}) {
            if (f == drawing || !f->visible())
                continue;
            const bool over = placement::overlap(f->frame(), shown);
            EXPECT_TRUE(!over || drawing->infrontof(*f)) << after << ": " << f->name() << " covers " << box->name();
            if (f == fmessages && roomy()) {
                EXPECT_FALSE(over) << after << ": Messages lies over " << box->name();
            }
        }
    }

    static void click(plat::Button* b)
    {
        QTest::mouseClick(b->widget(), Qt::LeftButton);
        testsupport::settle();
    }

    // A key over the view's paint box at (x, y), through its window, as the user types it.
    static void keyover(plat::Form* form, plat::PaintBox* box, char key, int x, int y)
    {
        QTest::mouseMove(box->widget(), QPoint(x, y));
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), box->widget()->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box->widget(), &move);
        QTest::keyClick(form->widget(), key);
        testsupport::settle();
    }

    testsupport::TempDir dir;
};

}  // namespace

TEST_F(ScreensTest, TheDrawingJustMadeIsNotCoveredByMessagesOrTheSpectrum)
{
    expectallonscreen("start-up");
    runcommand(Command::plotwaveform);
    click(fpwave->bapplywave);
    expectinsight(fwave, fwave->cwave, "Apply of the waveform");
    expectallonscreen("Apply of the waveform");
    EXPECT_EQ(QApplication::activeWindow(), fwave->widget());

    runcommand(Command::plotspectrogram);
    click(fpspectrum->bapplyspectrum);
    expectinsight(fspectrum, fspectrum->cspectrum, "Apply of the spectrogram");
    expectallonscreen("Apply of the spectrogram");

    runcommand(Command::plotspectrum);
    click(fpfft->bapplyfft);
    expectinsight(ffft, ffft->cfft, "Plot");
    expectallonscreen("Plot");
    EXPECT_EQ(QApplication::activeWindow(), ffft->widget());

    // s over the waveform: the spectrum is in sight, the keyboard stays with the waveform.
    fwave->activate();
    testsupport::settle();
    const std::string caption = ffft->caption();
    keyover(fwave, fwave->cwave, 's', fwave->cwave->width() / 3, fwave->cwave->height() / 2);
    EXPECT_NE(ffft->caption(), caption);  // a new segment was drawn
    expectinsight(ffft, ffft->cfft, "s over the waveform");
    EXPECT_EQ(QApplication::activeWindow(), fwave->widget());

    // The middle button over the spectrogram: the same, the keyboard with the spectrogram.
    fspectrum->activate();
    testsupport::settle();
    const QPoint at(fspectrum->cspectrum->width() / 2, fspectrum->cspectrum->height() / 2);
    QTest::mouseClick(fspectrum->cspectrum->widget(), Qt::MiddleButton, Qt::NoModifier, at);
    testsupport::settle();
    expectinsight(ffft, ffft->cfft, "the middle button over the spectrogram");
    EXPECT_EQ(QApplication::activeWindow(), fspectrum->widget());

    // The commands that show a window of fields leave the last drawing in sight.
    for (Command c : {Command::plotwaveform, Command::plotspectrogram, Command::plotspectrum, Command::filtersignal,
                      Command::playwavefile, Command::recordwavefile}) {
        runcommand(c);
        testsupport::settle();
        expectinsight(ffft, ffft->cfft, "command " + std::to_string(static_cast<unsigned>(c)));
        expectallonscreen("command " + std::to_string(static_cast<unsigned>(c)));
    }

    // Another file read: s on the old picture is ignored with one line that says to draw it again.
    testsupport::writeFile(dir.file("other.wav"), testsupport::makeWav(std::vector<int>(4000, 7), 8000, 16));
    readfile(dir.file("other.wav"));
    testsupport::waitUntil([] { return !summarybuilding(); });
    const std::size_t lines = log().size();
    fwave->activate();
    keyover(fwave, fwave->cwave, 's', 50, 50);
    ASSERT_EQ(log().size(), lines + 1);
    EXPECT_EQ(
        log().back(),
        "Key ignored: the waveform shows a file read before; press Apply in Waveform parameters to draw it again");
}

// Windows the user moved stay where they are: the drawing comes in front of them instead. The layout
// key lays out every shown window, those the user moved too, on the screen without overlap.
TEST_F(ScreensTest, WindowsTheUserMovedStayUntilTheLayoutKey)
{
    runcommand(Command::plotwaveform);
    click(fpwave->bapplywave);
    // The user drags Messages over the waveform (the window system moves it).
    const Rect box = boxonscreen(fwave->cwave);
    fmessages->widget()->windowHandle()->setFramePosition(QPoint(box.left + 10, box.top + 10));
    testsupport::settle();
    ASSERT_TRUE(fmessages->movedbyuser());
    const Rect put = fmessages->frame();
    runcommand(Command::plotwaveform);
    click(fpwave->bapplywave);
    EXPECT_EQ(fmessages->frame(), put);  // where the user put it
    EXPECT_TRUE(fwave->infrontof(*fmessages));

    runcommand(Command::plotspectrum);
    runcommand(Command::plotspectrogram);
    runcommand(Command::filtersignal);
    QTest::keyClick(fwave->widget(), Qt::Key_F2);
    testsupport::settle();
    std::vector<plat::Form*> shown;
    for (const WindowRow& row : windowrows())
        if (plat::Form* f = row.form(); f && f->visible())
            shown.push_back(f);
    ASSERT_GE(shown.size(), 6u);  // the views, Messages, two windows of parameters, the filter
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(placement::fitonto(shown[i]->frame(), screenarea()), shown[i]->frame()) << shown[i]->name();
        EXPECT_FALSE(shown[i]->movedbyuser()) << shown[i]->name();
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(placement::overlap(shown[i]->frame(), shown[j]->frame()))
                << shown[i]->name() << " and " << shown[j]->name();
    }
    // The views take the main part: the waveform is wider than Messages beside it.
    EXPECT_GT(fwave->frame().width, fmessages->frame().width);
    // Every field of a window made small stays within reach: Tab reaches each and scrolls it into sight.
    fpspectrum->activate();
    testsupport::settle();
    fpspectrum->tfftsize->setFocus();
    const auto fields = fpspectrum->widget()->findChildren<QLineEdit*>();
    int reached = 0;
    for (int i = 0; i < 20 && reached < fields.size(); ++i) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        if (qobject_cast<QLineEdit*>(f)) {
            ++reached;
            const QRect seen(fpspectrum->widget()->mapFromGlobal(f->mapToGlobal(QPoint(0, 0))), f->size());
            EXPECT_TRUE(fpspectrum->widget()->rect().intersects(seen)) << f->objectName().toStdString();
        }
        QTest::keyClick(f, Qt::Key_Tab);
        testsupport::settle();
    }
    EXPECT_EQ(reached, fields.size());
}

// The tip over a view: the read-out alone at once, the keys only after the pointer has rested, then
// in plain text and on the screen.
TEST_F(ScreensTest, TheTipShowsTheReadOutAndAfterARestTheKeysOnTheScreen)
{
    runcommand(Command::plotwaveform);
    click(fpwave->bapplywave);
    QWidget* w = fwave->cwave->widget();
    const QPoint at(w->width() / 2, w->height() / 2);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QHelpEvent pause(QEvent::ToolTip, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &pause);
    ASSERT_TRUE(QToolTip::isVisible());
    const QString readout = QToolTip::text();
    EXPECT_TRUE(readout.startsWith("H=")) << readout.toStdString();
    EXPECT_FALSE(readout.contains("zoom"));  // no key yet

    // The rest: the box's timer, started by the move, runs out.
    auto* rest = w->findChild<QTimer*>("keytip");
    ASSERT_NE(rest, nullptr);
    ASSERT_TRUE(rest->isActive());
    EXPECT_EQ(rest->interval(), 2000);
    QMetaObject::invokeMethod(rest, "timeout");
    testsupport::settle();
    ASSERT_TRUE(QToolTip::isVisible());
    const QString keys = QToolTip::text();
    EXPECT_TRUE(keys.startsWith(readout));
    EXPECT_TRUE(keys.contains("zoom")) << keys.toStdString();
    EXPECT_FALSE(keys.contains('`'));
    QWidget* tip = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->inherits("QTipLabel") && t->isVisible())
            tip = t;
    ASSERT_NE(tip, nullptr);
    const QRect g = tip->frameGeometry();
    EXPECT_EQ(placement::fitonto({g.x(), g.y(), g.width(), g.height()}, screenarea()),
              (Rect{g.x(), g.y(), g.width(), g.height()}))
        << g.width() << "x" << g.height();

    // A move starts the rest anew and the tip is the read-out alone again.
    QMouseEvent again(QEvent::MouseMove, QPointF(at + QPoint(3, 0)), w->mapToGlobal(QPointF(at + QPoint(3, 0))),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &again);
    EXPECT_TRUE(rest->isActive());
    EXPECT_FALSE(QToolTip::text().contains("zoom"));
}

// The open and save dialogs fit the screen's available area at every scale: where the chooser is
// larger, the dialog scrolls and Cancel, the file name and the file type are within reach.
TEST_F(ScreensTest, TheFileDialogsFitTheScreenAndScroll)
{
    for (const bool save : {false, true}) {
        const auto dialog = plat::filedialog(fwave->widget(), save ? "Save" : "Open",
                                             QString::fromStdString(dir.file("tone.wav")), "Wave file (*.wav)", save);
        dialog->show();
        testsupport::settle();
        // Its frame as the window system has it, or a classic one where it has none.
        const QRect f = dialog->frameGeometry(), g = dialog->geometry();
        const Rect outer =
            f != g ? Rect{f.x(), f.y(), f.width(), f.height()} : Rect{g.x(), g.y(), g.width() + 16, g.height() + 38};
        EXPECT_EQ(placement::fitonto(outer, screenarea()), outer)
            << save << " " << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
        auto* scroll = dialog->findChild<QScrollArea*>("scroller");
        ASSERT_NE(scroll, nullptr);
        std::vector<QWidget*> reach;
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (b->text() == "Cancel" || b->text() == "&Cancel")
                reach.push_back(b);
        for (QComboBox* c : dialog->findChildren<QComboBox*>("fileTypeCombo"))
            reach.push_back(c);
        for (QLineEdit* e : dialog->findChildren<QLineEdit*>("fileNameEdit"))
            reach.push_back(e);
        ASSERT_EQ(reach.size(), 3u) << save;
        for (QWidget* w : reach) {
            scroll->ensureWidgetVisible(w);
            testsupport::settle();
            const QRect seen(dialog->mapFromGlobal(w->mapToGlobal(QPoint(0, 0))), w->size());
            EXPECT_TRUE(dialog->rect().contains(seen.center())) << w->objectName().toStdString() << " " << save;
        }
        dialog->reject();
    }
}
