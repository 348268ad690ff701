// The three views on screens of 2 and 1.5 device pixels per logical pixel: drawn at the device
// resolution, with the mapping, the fields, the log, the band and the read-out of ratio 1; moved
// back to a screen of ratio 1, every picture is again that of ratio 1, pixel for pixel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "core/screen/devicepixels.h"
#include "platform/qtinternal.h"
#include "screens.h"
#include "support/analyserfixture.h"
#include "support/twotones.h"

namespace {

struct View {
    const char* name;
    plat::Form* form;
    plat::PaintBox* box;
    std::int16_t AnalysisState::*plotted;
    PlotMap AnalysisState::*map;
};

bool samemap(const PlotMap& a, const PlotMap& b)
{
    return a.x0 == b.x0 && a.x1 == b.x1 && a.y0 == b.y0 && a.y1 == b.y1 && a.ax == b.ax && a.bx == b.bx &&
        a.ay == b.ay && a.by == b.by;
}

class RatioViews : public AnalyserTest {
protected:
    void SetUp() override
    {
        AnalyserTest::SetUp();
        state().firstactivated = 1;
        testsupport::settwotones(dir.file("signal.wav"));
        fpspectrum->tamax->setText("3000");
        fpfft->tfftamax->setText("10000");
        plat::setSaveAnswer(nullptr);
    }
    void TearDown() override
    {
        plat::setSaveAnswer(nullptr);
        AnalyserTest::TearDown();
    }

    static std::vector<View> views()
    {
        return {{"waveform", fwave, fwave->cwave, &AnalysisState::waveplotted, &AnalysisState::wavemap},
                {"spectrogram", fspectrum, fspectrum->cspectrum, &AnalysisState::spectrogramplotted,
                 &AnalysisState::spectrogrammap},
                {"spectrum", ffft, ffft->cfft, &AnalysisState::spectrumplotted, &AnalysisState::spectrummap}};
    }
    // Every field of the three parameter windows.
    static std::vector<plat::Edit*> edits()
    {
        return {fpwave->tymax,      fpwave->tymin,     fpwave->txmin,     fpwave->txdelta,   fpspectrum->tfftsize,
                fpspectrum->tshift, fpspectrum->tfmin, fpspectrum->tfmax, fpspectrum->tsmin, fpspectrum->tsdelta,
                fpspectrum->tamin,  fpspectrum->tamax, fpfft->tfftfmin,   fpfft->tfftfmax,   fpfft->tfftsmin,
                fpfft->tfftamin,    fpfft->tfftamax};
    }
    static std::string fields()
    {
        std::string all;
        for (plat::Edit* e : edits())
            all += e->name() + "=" + e->text() + " ";
        return all;
    }
    static std::vector<std::string> texts()
    {
        std::vector<std::string> t;
        for (plat::Edit* e : edits())
            t.push_back(e->text());
        return t;
    }
    static void settexts(const std::vector<std::string>& t)
    {
        for (std::size_t i = 0; i < t.size(); ++i)
            edits()[i]->setText(t[i]);
    }
    // Shows the view on the screen that starts at `left` and draws it there.
    static void drawnon(const View& v, int left)
    {
        v.form->show();
        testsupport::settle();
        hidpi::moveto(*v.form, left);
        v.box->repaintNow();
        testsupport::settle();
        ASSERT_EQ(state().*v.plotted, 1) << v.name;
    }
    static QImage picture(const View& v) { return plat::paintBoxImage(*v.box).copy(); }

    // A pointer event at a logical position that may lie inside a logical pixel.
    static void mouse(const View& v, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QWidget* w = v.box->widget();
        QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
        testsupport::settle();
    }
    static std::string tipat(const View& v, QPointF at)
    {
        QToolTip::hideText();
        mouse(v, QEvent::MouseMove, at + QPointF(0, 7), Qt::NoButton, Qt::NoButton);
        mouse(v, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
    }

    testsupport::TempDir dir;
};

}  // namespace

// At ratio 2 the image has twice the logical size on each axis and is not a picture of the logical
// size doubled: lines, cells, the trace and the letters are one device pixel fine.
TEST_F(RatioViews, EveryViewIsDrawnAtTheDeviceResolution)
{
    for (const View& v : views()) {
        SCOPED_TRACE(v.name);
        drawnon(v, hidpi::doublescreen);
        ASSERT_EQ(v.box->canvas().ratio(), 2);
        const QImage img = picture(v);
        ASSERT_EQ(img.size(), QSize(2 * v.box->width(), 2 * v.box->height()));
        const PlotMap& m = state().*v.map;
        // Inside the plot rectangle (the data, the grid) and in the labels below it.
        EXPECT_GT(hidpi::unevenblocks(img, 2 * m.x0 + 2, 2 * m.y0, 2 * m.x1, 2 * m.y1), 500);
        EXPECT_GT(hidpi::unevenblocks(img, 2 * m.x0 + 2, 2 * m.y1 + 2, 2 * m.x1, img.height()), 50);
        // The axes are one device pixel wide, on the first device pixel of their logical line.
        const int below = 2 * (m.y1 + 4);
        EXPECT_EQ(hidpi::at(img, 2 * m.x0, below), plat::clWhite);
        EXPECT_EQ(hidpi::at(img, 2 * m.x0 + 1, below), plat::clBlack);
        EXPECT_EQ(hidpi::at(img, 2 * m.x0 - 1, below), plat::clBlack);
        EXPECT_EQ(hidpi::at(img, 10, 2 * m.y1), plat::clWhite);
        EXPECT_EQ(hidpi::at(img, 10, 2 * m.y1 + 1), plat::clBlack);
    }
}

// The data themselves (without the grid) are laid onto device pixels: the trace and the cells change
// colour between the two device pixels of a logical one, across and down, in many places.
TEST_F(RatioViews, TheTraceAndTheCellsHaveDevicePixelsOfTheirOwn)
{
    state().showgrid = 0;
    for (int c = 0; c < 256; ++c) {  // a palette whose colours differ from each other and from black
        state().palette[c] = static_cast<std::uint8_t>(c);
        state().palette[256 + c] = static_cast<std::uint8_t>(255 - c);
        state().palette[512 + c] = 77;
    }
    fpspectrum->tfftsize->setText("1024");  // 512 bins on 658 device rows
    fpspectrum->tshift->setText("1");       // 8000 segments on 1918 device columns
    // The same on the logarithmic frequency axis, where the rows of a bin and the spectrum's line
    // come from the log mapping carried onto device pixels.
    for (const bool logaxis : {false, true}) {
        state().spectrogramlogaxis = state().spectrumlogaxis = logaxis;
        for (const View& v : views()) {
            SCOPED_TRACE(std::string(v.name) + (logaxis ? ", logarithmic axis" : ""));
            drawnon(v, hidpi::doublescreen);
            const QImage img = picture(v);
            const PlotMap& m = state().*v.map;
            int across = 0, down = 0;
            for (int y = 2 * m.y0; y < 2 * m.y1; y += 2)
                for (int x = 2 * m.x0 + 2; x < 2 * m.x1; x += 2) {
                    across += img.pixel(x, y) != img.pixel(x + 1, y);
                    down += img.pixel(x, y) != img.pixel(x, y + 1);
                }
            EXPECT_GT(across, 200);
            EXPECT_GT(down, 200);
        }
    }
}

// The window moved from a screen of ratio 1 to one of 2 and back: the picture is made anew and drawn
// at each ratio by itself, the mapping, the fields and the log are those of ratio 1, and back on
// ratio 1 the picture is the one drawn there first, pixel for pixel.
TEST_F(RatioViews, TheMappingFieldsAndLogAreThoseOfRatioOneAndRatioOneKeepsItsPicture)
{
    for (const View& v : views()) {
        SCOPED_TRACE(v.name);
        drawnon(v, hidpi::singlescreen);
        ASSERT_EQ(v.box->canvas().ratio(), 1);
        const QImage single = picture(v);
        ASSERT_EQ(single.size(), QSize(v.box->width(), v.box->height()));
        const PlotMap map1 = state().*v.map;
        const std::string fields1 = fields();
        const std::vector<std::string> lines = log();

        state().*v.plotted = 0;
        hidpi::moveto(*v.form, hidpi::doublescreen);
        EXPECT_EQ(state().*v.plotted, 1);  // drawn again by the move alone
        EXPECT_EQ(picture(v).size(), 2 * single.size());
        EXPECT_TRUE(samemap(state().*v.map, map1));
        EXPECT_EQ(fields(), fields1);
        // The spectrum's drawing logs its peak once more: the same numbers.
        const std::vector<std::string> again = log();
        ASSERT_GE(again.size(), lines.size());
        EXPECT_EQ(std::vector<std::string>(again.begin(), again.begin() + static_cast<std::ptrdiff_t>(lines.size())),
                  lines);
        for (std::size_t i = lines.size(); i < again.size(); ++i)
            EXPECT_EQ(again[i], lines.back());

        hidpi::moveto(*v.form, hidpi::halfscreen);
        const QImage half = picture(v);
        EXPECT_EQ(half.size(),
                  QSize(devicepixels::edge(v.box->width(), 1.5), devicepixels::edge(v.box->height(), 1.5)));
        EXPECT_TRUE(samemap(state().*v.map, map1));
        EXPECT_EQ(fields(), fields1);
        // The black of the view covers every device pixel: no face colour is left at an edge.
        for (int y = 0; y < half.height(); ++y)
            for (int x = 0; x < half.width(); ++x)
                ASSERT_NE(hidpi::at(half, x, y), plat::clBtnFace) << x << "," << y;

        hidpi::moveto(*v.form, hidpi::singlescreen);
        EXPECT_TRUE(picture(v) == single);
        v.form->hide();
    }
}

// A pointer inside a logical pixel (a device pixel of it) means that pixel: the tip's read-out, the
// position keys use and the band's corners are those of the logical pixel, and the band's outline
// lies on the device pixels of the logical rectangle's edge. The zoom it makes is that of ratio 1.
TEST_F(RatioViews, TheReadOutAndTheBandFollowThePointerAtItsLogicalPixel)
{
    for (const View& v : views()) {
        SCOPED_TRACE(v.name);
        const std::string fields0 = fields();
        const std::vector<std::string> texts0 = texts();
        std::string zoomed[2];
        for (const int screen : {hidpi::singlescreen, hidpi::doublescreen}) {
            const bool twice = screen == hidpi::doublescreen;
            drawnon(v, screen);
            // Inside pixel (300, 100) at ratio 2: its fourth device pixel; at ratio 1 the pixel itself.
            const double inside = twice ? 0.5 : 0;
            const std::string tip = tipat(v, QPointF(300 + inside, 100 + inside));
            EXPECT_NE(tip, "");
            EXPECT_EQ(tip, tipat(v, QPointF(300, 100)));
            EXPECT_NE(tip, tipat(v, QPointF(301, 100)));
            // A pause there, whose own position the toolkit rounds to the next pixel, reads the same.
            tipat(v, QPointF(300 + inside, 100 + inside));
            QHelpEvent pause(QEvent::ToolTip, QPoint(300 + (twice ? 1 : 0), 100 + (twice ? 1 : 0)),
                             v.box->widget()->mapToGlobal(QPoint(300, 100)));
            QApplication::sendEvent(v.box->widget(), &pause);
            ASSERT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text().toStdString(), tip);  // the read-out alone: the keys come after a rest

            const QImage before = picture(v);
            mouse(v, QEvent::MouseButtonPress, QPointF(201 + inside, 81 + inside), Qt::LeftButton, Qt::LeftButton);
            mouse(v, QEvent::MouseMove, QPointF(401 + inside, 201 + inside), Qt::NoButton, Qt::LeftButton);
            // The band from (200, 80) to (400, 200): logical pixels 200..399 and 80..199.
            const int r = twice ? 2 : 1;
            const QImage band = picture(v);
            for (int y = 0; y < band.height(); ++y)
                for (int x = 0; x < band.width(); ++x) {
                    const bool onedge = ((x == 200 * r || x == 400 * r - 1) && y >= 80 * r && y < 200 * r) ||
                        ((y == 80 * r || y == 200 * r - 1) && x >= 200 * r && x < 400 * r);
                    ASSERT_EQ(band.pixel(x, y) != before.pixel(x, y), onedge) << x << "," << y;
                }
            mouse(v, QEvent::MouseButtonRelease, QPointF(401 + inside, 201 + inside), Qt::LeftButton, Qt::NoButton);
            zoomed[twice] = fields();
            EXPECT_NE(zoomed[twice], fields0);

            // The same fields again for the other screen.
            settexts(texts0);
            v.form->hide();
        }
        EXPECT_EQ(zoomed[0], zoomed[1]);
    }
}

// Ctrl+S saves and Ctrl+C copies the picture with its device pixels.
TEST_F(RatioViews, SavedAndCopiedPicturesHaveTheDevicePixels)
{
    for (const View& v : views()) {
        SCOPED_TRACE(v.name);
        drawnon(v, hidpi::doublescreen);
        const std::string name = dir.file(std::string(v.name) + ".png");
        plat::setSaveAnswer([name](const std::string&) { return std::optional<std::string>(name); });
        v.form->activate();
        QApplication::setActiveWindow(v.form->widget());
        testsupport::settle();
        const QImage shown = picture(v).convertToFormat(QImage::Format_RGB32);
        QTest::keyClick(v.form->widget(), Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(v.form->widget(), Qt::Key_C, Qt::ControlModifier);
        testsupport::settle();
        const QImage saved = QImage(QString::fromStdString(name), "PNG").convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(saved.size(), QSize(2 * v.box->width(), 2 * v.box->height()));
        EXPECT_TRUE(saved == shown);
        const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(copied.size(), saved.size());
        EXPECT_TRUE(copied == shown);
        v.form->hide();
    }
}

// The play cursor's line over a picture at ratio 2 covers its logical column, both device pixels of
// it, and moving or hiding it leaves nothing of it behind on the screen.
TEST_F(RatioViews, ThePlayCursorLeavesNothingBehindAtRatioTwo)
{
    const View v = views()[0];
    drawnon(v, hidpi::doublescreen);
    const PlotMap& m = state().wavemap;
    auto cyan = [&](int& first, int& last) {
        const QImage shown = v.box->widget()->grab().toImage();
        int n = 0;
        first = shown.width();
        last = -1;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixelColor(x, y) == QColor(0, 255, 255)) {
                    ++n;
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return n;
    };
    int first = 0, last = 0;
    for (const int x : {int{m.x0}, m.x0 + 1, m.x0 + 40, int{m.x1}}) {
        SCOPED_TRACE(x);
        v.box->setMarker(x, m.y0, m.y1);
        testsupport::settle();
        EXPECT_EQ(cyan(first, last), 2 * 2 * (m.y1 - m.y0 + 1));
        EXPECT_EQ(first, 2 * x);
        EXPECT_EQ(last, 2 * x + 1);
    }
    v.box->setMarker(-1, 0, 0);
    testsupport::settle();
    EXPECT_EQ(cyan(first, last), 0);
    EXPECT_EQ(picture(v), plat::paintBoxImage(*v.box));
}
