// Each view drawn without a window, from the settings its fields hold: the same pixels as its window
// draws, on screens of 1, 1.5 and 2 device pixels per logical pixel, with the grid on and off and on
// both frequency axes; and the drawing changes neither the fields nor the shared state.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/shell/viewevents.h"
#include "analyser/shell/viewfields.h"
#include "analyser/views/spectrogram/spectrogram.h"
#include "analyser/views/spectrum/spectrum.h"
#include "analyser/views/waveform/params.h"
#include "analyser/views/waveform/waveform.h"
#include "platform/canvas.h"
#include "platform/qtinternal.h"
#include "screens.h"
#include "support/analyserfixture.h"
#include "support/twotones.h"

namespace {

// Fixture for comparing two drawings of one signal: both read the same parameter fields, so what
// SetUp puts there holds for the window and for the drawing without it.
class Windowless : public AnalyserTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the lines below write to the shared state and to the
        // parameter windows' fields.
        AnalyserTest::SetUp();
        state().firstactivated = 1;
        testsupport::settwotones(dir.file("signal.wav"));
        fpspectrum->tamax->setText("3000");
        fpfft->tfftamax->setText("10000");
    }
    testsupport::TempDir dir;
};

// One row of the comparison. The pointers to members let a single loop reach a view's flag and map
// as state().*v.plotted and state().*v.map, whichever view it is.
struct View {
    const char* name;
    plat::Form* form;
    plat::PaintBox* box;
    std::int16_t AnalysisState::*plotted;
    PlotMap AnalysisState::*map;
    // Draws the view without a window onto the canvas, from the settings its fields hold now.
    std::function<ViewDrawing(plat::Canvas&)> draw;
};

// The form and box pointers are read when this is called, so call it after SetUp. The lambdas
// capture nothing and build their parameters when run, so a setting changed after the table was
// made still counts.
std::vector<View> views()
{
    return {
        {"waveform", fwave, fwave->cwave, &AnalysisState::waveplotted, &AnalysisState::wavemap,
         [](plat::Canvas& c) {
             WaveformParams p = waveformparams();
             WaveformDrawing how;
             return drawwaveform(c, currentsignal(), p, how);
         }},
        {"spectrogram", fspectrum, fspectrum->cspectrum, &AnalysisState::spectrogramplotted,
         &AnalysisState::spectrogrammap,
         [](plat::Canvas& c) {
             SpectrogramParams p = spectrogramparams();
             return drawspectrogram(c, currentsignal(), p);
         }},
        {"spectrum", ffft, ffft->cfft, &AnalysisState::spectrumplotted, &AnalysisState::spectrummap,
         [](plat::Canvas& c) {
             SpectrumParams p = spectrumparams();
             return drawspectrum(c, currentsignal(), p);
         }},
    };
}

}  // namespace

TEST_F(Windowless, EveryViewDrawsTheSamePixelsWithoutAWindow)
{
    struct Case {
        const char* screen;
        int left;
        double ratio;
        bool grid, logaxis;
        bool scales = false;
    };
    // The ratios 1, 1.5 and 2 are exact in binary, so the test can compare them with ==. The first
    // five rows leave scales at its default, false.
    const Case cases[] = {
        {"ratio 1", hidpi::singlescreen, 1, true, false},
        {"ratio 2", hidpi::doublescreen, 2, true, false},
        {"ratio 1.5", hidpi::halfscreen, 1.5, true, true},
        {"ratio 2, no grid", hidpi::doublescreen, 2, false, true},
        {"ratio 1, no grid", hidpi::singlescreen, 1, false, true},
        {"ratio 1, scales", hidpi::singlescreen, 1, true, true, true},
        {"ratio 2, scales, no grid", hidpi::doublescreen, 2, false, false, true},
    };
    for (const Case& k : cases)
        for (const View& v : views()) {
            SCOPED_TRACE(std::string(v.name) + ", " + k.screen + (k.logaxis ? ", logarithmic axis" : "") +
                         (k.scales ? ", scales" : ""));
            // The flags go in before the repaint and stay untouched until the second drawing, so
            // both pictures come from the same settings. They are set anew for every view, so
            // nothing carries over from the case before.
            state().showgrid = k.grid;
            state().showscales = k.scales;
            state().spectrogramlogaxis = state().spectrumlogaxis = k.logaxis;
            v.form->show();
            testsupport::settle();
            hidpi::moveto(*v.form, k.left);
            v.box->repaintNow();
            testsupport::settle();
            ASSERT_EQ(state().*v.plotted, 1);
            ASSERT_EQ(v.box->canvas().ratio(), k.ratio);
            // A copy, taken before the second drawing, keeps the window's pixels as a fixed
            // reference.
            const QImage window = plat::paintBoxImage(*v.box).copy();
            const PlotMap map = state().*v.map;
            const std::string caption = v.form->caption();
            // Counted after the window has drawn, so lines logged by that drawing are already in
            // the base number.
            const std::size_t lines = log().size();

            // The size is given in logical pixels and the ratio apart: a box 200 wide at ratio 2
            // makes an image 400 wide.
            plat::Picture picture(v.box->width(), v.box->height(), k.ratio);
            const ViewDrawing d = v.draw(picture.canvas());
            // An empty result counts as not drawn and ends the test here.
            ASSERT_TRUE(d.plotted.value_or(false));
            const QImage windowless = plat::pictureImage(picture);
            // The loop below reads both images within the window's bounds, so unequal sizes must
            // stop the test first.
            ASSERT_EQ(windowless.size(), window.size());
            // Differences are summed, so a mismatch gives one failure with its pixel count instead
            // of one per pixel.
            int differ = 0;
            for (int y = 0; y < window.height(); ++y)
                for (int x = 0; x < window.width(); ++x)
                    differ += window.pixel(x, y) != windowless.pixel(x, y);
            EXPECT_EQ(differ, 0);
            // The drawing's mapping is the window's, and nothing of the window moved: its map, its
            // caption; only the spectrum's peak line is logged again.
            ASSERT_TRUE(d.map.has_value());
            EXPECT_TRUE(d.map->x0 == map.x0 && d.map->x1 == map.x1 && d.map->y0 == map.y0 && d.map->y1 == map.y1 &&
                        d.map->ax == map.ax && d.map->bx == map.bx && d.map->ay == map.ay && d.map->by == map.by);
            EXPECT_EQ(v.form->caption(), caption);
            EXPECT_EQ(state().*v.plotted, 1);
            EXPECT_EQ(log().size(), lines + (v.form == ffft ? 1 : 0));
        }
}
