// The pictures of the three views with their settings at start (scales off) stay what they were
// before the scales existed, at 1 and 2 device pixels per logical pixel: every pixel but those of the
// frame's text (whose glyphs are smoothed since) is compared with the picture these settings gave
// then, by a digest of its pixels. The text's regions are those the plot frame's rules give, so a
// vertical limit label moved or widened, a grid line, an axis or a trace changed all show.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "analyser/model/state.h"
#include "analyser/shell/viewfields.h"
#include "analyser/views/spectrogram/spectrogram.h"
#include "analyser/views/spectrum/spectrum.h"
#include "analyser/views/waveform/waveform.h"
#include "core/screen/devicepixels.h"
#include "core/text/format.h"
#include "platform/canvas.h"
#include "platform/qtinternal.h"
#include "support/analyserfixture.h"
#include "support/twotones.h"

namespace {

class DefaultPicture : public AnalyserTest {
protected:
    void SetUp() override
    {
        AnalyserTest::SetUp();
        testsupport::settwotones(dir.file("signal.wav"));
    }
    testsupport::TempDir dir;
};

// The regions of the frame's text on a picture, by the frame's own rules: the boxes of the two
// vertical "%8g" limit labels, and the band under the horizontal axis right of the vertical one, which
// holds the two horizontal limits and the file name (a temporary folder's, which differs from run to
// run). The glyphs the font draws may run a little past the advance it measures, so a box is taken 2
// pixels wider on each side.
struct TextBox {
    int x, y, w, h;
};

std::vector<TextBox> frameboxes(plat::Canvas& c, const PlotMap& m, double ymin, double ymax)
{
    std::vector<TextBox> boxes;
    const auto label = [&](int x, int y, const std::string& text) {
        const int width = c.textWidth(text);
        boxes.push_back({std::max(std::min(x, c.width() - width), 0) - 2, y, width + 4, c.textHeight()});
    };
    const std::string top = strings::format("%8g", ymax), bottom = strings::format("%8g", ymin);
    label(m.x0 - c.textWidth(top) - 2, m.y0, top);
    label(m.x0 - c.textWidth(bottom) - 2, m.y1 - 14, bottom);
    boxes.push_back({m.x0 + 1, m.y1 + 2, c.width(), c.height()});
    return boxes;
}

// FNV-1a over the device pixels, with each text region's device pixels counted as one fixed colour.
std::uint64_t digest(QImage image, double ratio, const std::vector<TextBox>& boxes)
{
    for (const TextBox& b : boxes)
        for (int y = devicepixels::edge(b.y, ratio); y < devicepixels::edge(b.y + b.h, ratio); ++y)
            for (int x = devicepixels::edge(b.x, ratio); x < devicepixels::edge(b.x + b.w, ratio); ++x)
                if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
                    image.setPixel(x, y, 0xFF123456u);
    std::uint64_t h = 14695981039346656037ull;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            std::uint32_t p = image.pixel(x, y);
            for (int i = 0; i < 4; ++i) {
                h ^= (p >> (8 * i)) & 0xFF;
                h *= 1099511628211ull;
            }
        }
    return h;
}

}  // namespace

TEST_F(DefaultPicture, EveryViewWithoutScalesIsThePictureItWasAtRatioOneAndTwo)
{
    struct Case {
        const char* view;
        double ratio;
        std::uint64_t expected;
    };
    // The digests of the pictures as the views drew them before they had scales.
    const Case cases[] = {
        {"waveform", 1, 17364667758854574144ull},   {"waveform", 2, 17067104869967436133ull},
        {"spectrogram", 1, 8493580826975881345ull}, {"spectrogram", 2, 9922259190007845820ull},
        {"spectrum", 1, 13592073924194810337ull},   {"spectrum", 2, 14126622396210646573ull},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.view) + " at ratio " + std::to_string(k.ratio));
        plat::Picture picture(545, 377, k.ratio);
        plat::Canvas& c = picture.canvas();
        ViewDrawing d;
        double ymin = 0, ymax = 0;
        const std::string view = k.view;
        if (view == "waveform") {
            WaveformParams p = waveformparams();
            d = drawwaveform(c, currentsignal(), p, WaveformDrawing{});
            ymin = p.ymin, ymax = p.ymax;
        } else if (view == "spectrogram") {
            SpectrogramParams p = spectrogramparams();
            d = drawspectrogram(c, currentsignal(), p);
            ymin = p.fmin, ymax = p.fmax;
        } else {
            SpectrumParams p = spectrumparams();
            d = drawspectrum(c, currentsignal(), p);
            ymin = p.amin, ymax = p.amax;
        }
        ASSERT_TRUE(d.plotted.value_or(false));
        ASSERT_TRUE(d.map.has_value());
        const std::uint64_t h = digest(plat::pictureImage(picture), k.ratio, frameboxes(c, *d.map, ymin, ymax));
        EXPECT_EQ(h, k.expected) << std::hex << h;
    }
}
