#pragma once
// The waveform view under test: the nine windows, a WAV file set up as the current signal the way a
// successful read leaves it, and helpers to show the main window, read its picture and drive it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QTest>
#include <cstdint>
#include <string>
#include <vector>

#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/views/plotframe.h"
#include "platform/canvas.h"
#include "platform/qtinternal.h"
#include "platform/ui.h"
#include "support/analyserfixture.h"
#include "support/currentsignal.h"
#include "support/testsupport.h"

class WaveformView : public AnalyserTest {
protected:
    // The waveform's window and parameters, and the log.
    std::vector<Window> windows() const override
    {
        return {Window::mainwindow, Window::messages, Window::waveformparameters};
    }

    void SetUp() override
    {
        AnalyserTest::SetUp();
        state().firstactivated = 1;  // no start-up work (palette, version line) in these tests
    }

    // Writes the samples as a WAV file and makes it the current signal, with the fields a read
    // writes: the full amplitude range of the sample size and the whole file as the segment.
    void load(const std::vector<int>& samples, int bits, unsigned rate = 8000)
    {
        path = dir.file("signal.wav");
        testsupport::setcurrentsignal(path, samples, bits, rate);
        AnalysisState& st = state();
        st.waveplotted = 0;
        const long long top = bits == 8 ? 127 : bits == 16 ? 32767 : bits == 24 ? 8388607 : 2147483647;
        fpwave->tymax->setText(std::to_string(top));
        fpwave->tymin->setText(std::to_string(-top - 1));
        fpwave->txmin->setText("1");
        fpwave->txdelta->setText(std::to_string(static_cast<long long>(samples.size()) - 1));
    }

    void setfields(const std::string& ymax, const std::string& ymin, const std::string& xmin, const std::string& xdelta)
    {
        fpwave->tymax->setText(ymax);
        fpwave->tymin->setText(ymin);
        fpwave->txmin->setText(xmin);
        fpwave->txdelta->setText(xdelta);
    }

    // Shows the main window and lets it paint.
    void show()
    {
        fwave->show();
        testsupport::settle();
    }

    QImage image() const { return plat::paintBoxImage(*fwave->cwave).copy(); }

    // Number of pixels whose colour differs (-1 when the sizes differ).
    static int differing(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size())
            return -1;
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }
    plat::Colour pixel(int x, int y) const { return fwave->cwave->canvas().pixel(x, y); }
    const PlotMap& map() const { return state().wavemap; }
    std::vector<std::string> log() const { return fmessages->tty1->lines(); }

    std::vector<std::string> fields() const
    {
        return {fpwave->tymax->text(), fpwave->tymin->text(), fpwave->txmin->text(), fpwave->txdelta->text()};
    }

    // Pointer and keys as the user gives them: mouse events on the paint box, keys to the window.
    QWidget* area() const { return fwave->cwave->widget(); }
    void press(int x, int y, Qt::MouseButton b = Qt::LeftButton) { QTest::mousePress(area(), b, {}, QPoint(x, y)); }
    // A move to where the pointer already is would be dropped by the toolkit, so the pointer comes
    // from the next row.
    void moveto(int x, int y)
    {
        QTest::mouseMove(area(), QPoint(x, y + 1));
        QTest::mouseMove(area(), QPoint(x, y));
    }
    void release(int x, int y, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseRelease(area(), b, {}, QPoint(x, y)); }
    void drag(int xa, int ya, int xb, int yb)
    {
        press(xa, ya);
        moveto((xa + xb) / 2, (ya + yb) / 2);
        moveto(xb, yb);
        release(xb, yb);
        testsupport::settle();
    }
    void key(char c)
    {
        QTest::keyClick(fwave->widget(), c);
        testsupport::settle();
    }
    void key(Qt::Key k)
    {
        QTest::keyClick(fwave->widget(), k);
        testsupport::settle();
    }

    testsupport::TempDir dir;
    std::string path;
};
