// Labelled scales (key T) in the three views: the key's switch, the rectangle they shrink and that the
// band follows, the spectrogram's colour bar, and the views where they leave themselves out.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analyser/model/palette.h"
#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/shell/viewevents.h"
#include "analyser/shell/viewfields.h"
#include "analyser/views/framescales.h"
#include "analyser/views/spectrogram/spectrogram.h"
#include "analyser/views/spectrum/spectrum.h"
#include "analyser/views/waveform/waveform.h"
#include "core/screen/devicepixels.h"
#include "core/text/convert.h"
#include "core/text/format.h"
#include "core/wav/samplerange.h"
#include "platform/canvas.h"
#include "platform/qtinternal.h"
#include "support/analyserfixture.h"
#include "support/twotones.h"

namespace {

class Scales : public AnalyserTest {
protected:
    void SetUp() override
    {
        AnalyserTest::SetUp();
        testsupport::settwotones(dir.file("signal.wav"));
        // A palette whose 256 colours all differ.
        for (int i = 0; i < 256; ++i) {
            state().palette[i] = static_cast<std::uint8_t>(i);
            state().palette[256 + i] = static_cast<std::uint8_t>(255 - i);
            state().palette[512 + i] = static_cast<std::uint8_t>((i * 7) & 255);
        }
    }
    testsupport::TempDir dir;
};

struct View {
    const char* name;
    ViewWindow* form;
    plat::PaintBox* box;
    std::int16_t AnalysisState::*plotted;
    PlotMap AnalysisState::*map;
    bool bar;  // a colour bar at the right
};

std::vector<View> views()
{
    return {
        {"waveform", fwave, fwave->cwave, &AnalysisState::waveplotted, &AnalysisState::wavemap, false},
        {"spectrogram", fspectrum, fspectrum->cspectrum, &AnalysisState::spectrogramplotted,
         &AnalysisState::spectrogrammap, true},
        {"spectrum", ffft, ffft->cfft, &AnalysisState::spectrumplotted, &AnalysisState::spectrummap, false},
    };
}

bool samerect(const PlotMap& a, const PlotMap& b)
{
    return a.x0 == b.x0 && a.x1 == b.x1 && a.y0 == b.y0 && a.y1 == b.y1;
}

// Whether the picture shows `text` at (left, top) as the canvas draws it there alone in yellow on
// black, and it has yellow glyphs at all.
void expecttext(const QImage& image, double ratio, int left, int top, const std::string& text)
{
    plat::Picture scaled(static_cast<int>(image.width() / ratio), static_cast<int>(image.height() / ratio), ratio);
    plat::Canvas& a = scaled.canvas();
    a.setBrushColour(plat::clBlack);
    a.fillRect(0, 0, a.width(), a.height());
    a.setFontColour(plat::clYellow);
    a.textOut(left, top, text);
    const QImage expected = plat::pictureImage(scaled);
    int differ = 0, yellow = 0;
    for (int y = devicepixels::edge(top, ratio); y < devicepixels::edge(top + a.textHeight(), ratio); ++y)
        for (int x = devicepixels::edge(left, ratio); x < devicepixels::edge(left + a.textWidth(text), ratio); ++x) {
            differ += image.pixel(x, y) != expected.pixel(x, y);
            yellow += testsupport::isink(plat::Canvas::fromRaw(expected.pixel(x, y)), plat::clYellow);
        }
    EXPECT_GT(yellow, 0) << text;
    EXPECT_EQ(differ, 0) << text;
}

}  // namespace

TEST_F(Scales, KeyTSwitchesTheScalesOfAllThreeViewsAndTheRectangleMakesRoomForThem)
{
    for (const View& v : views()) {
        v.form->show();
        testsupport::settle();
        v.box->repaintNow();
        ASSERT_EQ(state().*v.plotted, 1) << v.name;
    }
    EXPECT_EQ(state().showscales, 0);  // off at start
    EXPECT_FALSE(waveformparams().scales || spectrogramparams().scales || spectrumparams().scales);
    for (const View& v : views()) {
        SCOPED_TRACE(v.name);
        const PlotMap standard = standardrect(v.box->width(), v.box->height());
        ASSERT_TRUE(samerect(state().*v.map, standard));
        v.form->FormKeyPress('t');
        EXPECT_EQ(state().showscales, 1);
        EXPECT_TRUE(waveformparams().scales && spectrogramparams().scales && spectrumparams().scales);
        // Drawn again with the labels' room: a row above the plot for the vertical axis's unit, two
        // below it for the ticks' labels and the horizontal axis's unit, never a larger plot.
        const PlotMap& m = state().*v.map;
        const int th = v.box->canvas().textHeight();
        EXPECT_EQ(state().*v.plotted, 1);
        EXPECT_GE(m.x0, standard.x0);
        EXPECT_EQ(m.y0, std::max<int>(standard.y0, th + 2));
        EXPECT_EQ(m.y1, std::min<int>(standard.y1, v.box->height() - 2 * th - 5));
        if (v.bar)
            EXPECT_LT(m.x1, standard.x1 - colourbargap - colourbarwidth);
        else
            EXPECT_EQ(m.x1, standard.x1);
        v.form->FormKeyPress('T');
        EXPECT_EQ(state().showscales, 0);
        EXPECT_TRUE(samerect(state().*v.map, standard));
    }
}

TEST_F(Scales, BandGivesTheFieldsOfTheSameBandOnTheShrunkRectangle)
{
    // The spectrum, limits 0..8000 Hz and 0..127 on the Linear scale, and the waveform: the band
    // (199, 99)..(299, 179) read through the rectangle the scales leave, by the views' own formulas.
    state().showscales = 1;
    fpspectrum->slog->setItemIndex(0);
    fpfft->tfftfmin->setText("0");
    fpfft->tfftfmax->setText("8000");
    fpfft->tfftamin->setText("0");
    fpfft->tfftamax->setText("127");
    ffft->show();
    testsupport::settle();
    ffft->cfft->repaintNow();
    ASSERT_EQ(state().spectrumplotted, 1);
    const PlotMap r = state().spectrummap;
    ASSERT_FALSE(samerect(r, standardrect(ffft->cfft->width(), ffft->cfft->height())));
    ffft->boxMouseDown(plat::MouseButton::Left, 200, 100);
    ffft->boxMouseMove(300, 180, true);
    ffft->boxMouseUp(plat::MouseButton::Left, 300, 180);
    const double ax = (r.x1 - r.x0) / 8000.0, bx = r.x1 - 8000 * ax;
    const double ay = (r.y0 - r.y1) / 127.0, by = r.y1 - 0 * ay;
    EXPECT_EQ(fpfft->tfftfmin->text(), strings::format("%lg", (199 - bx) / ax));
    EXPECT_EQ(fpfft->tfftfmax->text(), strings::format("%lg", (299 - bx) / ax));
    EXPECT_EQ(fpfft->tfftamax->text(), strings::format("%lg", (99 - by) / ay));
    EXPECT_EQ(fpfft->tfftamin->text(), strings::format("%lg", (179 - by) / ay));

    // The waveform, -32768..32767 over samples 1..8000.
    fwave->show();
    testsupport::settle();
    fwave->cwave->repaintNow();
    ASSERT_EQ(state().waveplotted, 1);
    const PlotMap w = state().wavemap;
    ASSERT_FALSE(samerect(w, standardrect(fwave->cwave->width(), fwave->cwave->height())));
    fwave->boxMouseDown(plat::MouseButton::Left, 200, 100);
    fwave->boxMouseMove(300, 180, true);
    fwave->boxMouseUp(plat::MouseButton::Left, 300, 180);
    const double wax = (w.x1 - w.x0) / 7999.0, wbx = w.x0 - 1 * wax;
    const double way = (w.y1 - w.y0) / (-32768.0 - 32767.0), wby = w.y1 + 32768 * way;
    EXPECT_EQ(fpwave->txmin->text(), strings::format("%.0f", std::trunc((199 - wbx) / wax)));
    EXPECT_EQ(fpwave->txdelta->text(), strings::format("%.0f", std::trunc(100 / wax)));
    EXPECT_EQ(fpwave->tymax->text(), strings::format("%lg", (99 - wby) / way));
    EXPECT_EQ(fpwave->tymin->text(), strings::format("%lg", (179 - wby) / way));
}

TEST_F(Scales, ColourBarShowsThePaletteAndItsEndsTheAmplitudeLimits)
{
    const struct Case {
        double ratio;
        int scale;  // item of "Amplitude scale"
        const char* amin;
        const char* amax;
    } cases[] = {{1, 2, "0.01", "10000"}, {2, 2, "0.01", "10000"}, {1, 0, "0", "3000"}, {2, 1, "1", "5000"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.ratio) + ", scale " + std::to_string(k.scale));
        fpspectrum->slog->setItemIndex(k.scale);
        fpspectrum->tamin->setText(k.amin);
        fpspectrum->tamax->setText(k.amax);
        SpectrogramParams p = spectrogramparams();
        p.scales = true;
        plat::Picture picture(545, 377, k.ratio);
        plat::Canvas& c = picture.canvas();
        const ViewDrawing d = drawspectrogram(c, currentsignal(), p);
        ASSERT_TRUE(d.plotted.value_or(false));
        const PlotMap m = *d.map;
        const QImage image = plat::pictureImage(picture);

        // Each device row of the bar, in its middle column, has the colour of a cell of the amplitude
        // that row stands for: colour 0 at the bottom, 255 at the top.
        const int scale = k.scale == 1 ? scalesqrt : k.scale == 2 ? scalelog : scalelinear;
        const double wlo = scalevalue(p.amin, scale), whi = scalevalue(p.amax, scale);
        const int x = devicepixels::edge(m.x1 + colourbargap + colourbarwidth / 2, k.ratio);
        const int y0 = devicepixels::edge(m.y0, k.ratio), y1 = devicepixels::edge(m.y1 + 1, k.ratio) - 1;
        std::vector<int> levels;
        for (int y = y0; y <= y1; ++y) {
            const double w = wlo + (whi - wlo) * (y1 - y) / (y1 - y0);
            const int level = mapvalue(w, *d.levelscale, *d.leveloffset, 0, 255);
            levels.push_back(level);
            ASSERT_EQ(plat::Canvas::fromRaw(image.pixel(x, y)), palettecolour(level)) << "row " << y;
        }
        EXPECT_EQ(levels.back(), 0);
        EXPECT_GE(levels.front(), 254);

        // The labels at its ends are the amplitude limits on the scale: the same text drawn alone.
        const double fullscale = samplemax(currentsignal().bytespersample);
        const int th = c.textHeight();
        const int left = m.x1 + colourbargap + colourbarwidth + 1 + 4 + 1;
        const std::string top = scale == scalelog ? strings::format("%.1f", 20 * std::log10(p.amax / fullscale))
                                                  : strings::format("%g", p.amax);
        const std::string bottom = scale == scalelog ? strings::format("%.1f", 20 * std::log10(p.amin / fullscale))
                                                     : strings::format("%g", p.amin);
        expecttext(image, k.ratio, left, m.y0, top);
        expecttext(image, k.ratio, left, m.y1 - th + 1, bottom);
    }
}

TEST_F(Scales, LeaveThemselvesOutWhereTheFrameDrawsNoGridOrHasNoRoom)
{
    // A falling range (the frame draws no grid), a picture too small for labels, and limits far
    // apart: the plain frame's rectangle, or limits that stay inside the picture.
    const struct Case {
        const char* what;
        int width, height;
        double ymin, ymax;
        bool shrunk;
    } cases[] = {
        {"falling range", 545, 377, 127, -128, false},
        {"too small for labels", 90, 40, -128, 127, false},
        {"limits 1e308 apart", 545, 377, -1e308, 1e300, true},
        {"room enough", 545, 377, -128, 127, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        WaveformParams p = waveformparams();
        p.scales = true;
        p.ymin = k.ymin;
        p.ymax = k.ymax;
        plat::Picture picture(k.width, k.height);
        plat::Canvas& c = picture.canvas();
        const ViewDrawing d = drawwaveform(c, currentsignal(), p, WaveformDrawing{});
        ASSERT_TRUE(d.plotted.value_or(false));
        const PlotMap m = *d.map;
        EXPECT_EQ(!samerect(m, standardrect(k.width, k.height)), k.shrunk);
        // The frame stays: both axes white.
        EXPECT_EQ(c.pixel(m.x0, (m.y0 + m.y1) / 2), plat::clWhite);
        EXPECT_EQ(c.pixel(m.x0 + 1, m.y1), plat::clWhite);
        // With scales the vertical limits in full, each inside the picture (never cut), left of the
        // vertical axis.
        if (k.shrunk)
            for (const auto& [v, top] :
                 {std::pair<double, int>{k.ymax, m.y0}, std::pair<double, int>{k.ymin, m.y1 - 14}}) {
                const std::string text = strings::format("%.10g", v);
                expecttext(plat::pictureImage(picture), 1, std::max(m.x0 - c.textWidth(text) - 2, 0), top, text);
            }
    }
}
