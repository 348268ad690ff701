// The fast painter (cells written into the image rows, segments that cover no pixel column skipped)
// against the straightforward one: every segment read with the carry-over of the previous one, one
// rectangle fill per cell. The two pictures must be identical pixel for pixel.
#include <QImage>
#include <cmath>
#include <cstdint>

#include "analyser/dsp/windowing.h"
#include "analyser/model/palette.h"
#include "analyser/signal/samples.h"
#include "analyser/views/plotframe.h"
#include "core/dsp/hartley.h"
#include "core/text/convert.h"
#include "views/spectrogram/fixture.h"

namespace {

// The drawing done the plain way, after plotspectrogram has corrected the fields and written the
// mappings: clear, frame, one fill per cell of every segment, frame again.
void referencepaint(plat::PaintBox& box)
{
    AnalysisState& st = state();
    Tfpspectrum& p = *fpspectrum;
    plat::Canvas& c = box.canvas();
    const PlotMap m = st.spectrogrammap;
    const double tsmin = strings::strtofloat(p.tsmin->text()), tsdelta = strings::strtofloat(p.tsdelta->text());
    const double tfmin = strings::strtofloat(p.tfmin->text()), tfmax = strings::strtofloat(p.tfmax->text());
    const int scale = p.slog->itemIndex();
    double xlo = tsmin, xhi = tsmin + tsdelta;
    if (fpwave->stime->itemIndex() == 1) {
        xlo = (tsmin - 1) / st.samplerate;
        xhi = (tsmin + tsdelta - 1) / st.samplerate;
    }
    c.setBrushColour(plat::clBlack);
    c.fillRect(0, 0, box.width(), box.height());
    ASSERT_TRUE(opensignal());
    const std::uint32_t s0 = static_cast<std::uint32_t>(tsmin);
    const std::uint32_t s1 = s0 + static_cast<std::uint32_t>(tsdelta);
    seeksample(s0);
    const int n = fftlength();
    const double binscale = m.ay * st.samplerate / n;
    const int shift = strings::strtoint(p.tshift->text());
    const int keep = n - shift;
    plotframe(box, xlo, xhi, tfmin, tfmax, m.x0, m.x1, m.y0, m.y1, st.showgrid, scalelinear);
    const int half = n / 2;
    static std::int16_t raw[16384];
    static double block[16384];
    for (std::uint32_t s = s0; s <= s1; s += shift) {
        for (int i = 0; i < n; ++i) {
            std::int16_t v = 0;
            if (s == s0 || i >= keep) {
                if (!readsample(v))
                    v = 0;
            } else {
                v = raw[i + shift];
            }
            raw[i] = v;
            block[i] = v;
        }
        applywindow(block);
        realspectrum(n, block);
        block[0] = std::fabs(block[0]) / n;
        for (int j = 1; j < half; ++j)
            block[j] = std::sqrt(block[j] * block[j] + block[n - j] * block[n - j]) / half;
        std::int16_t lastrow = 0;
        double lastvalue = -1000;
        for (int k = 0; k < half; ++k) {
            if (scale == 1)
                block[k] = std::sqrt(block[k]);
            else if (scale == 2)
                block[k] = std::log(block[k] + 0.00001);
            const double v = block[k];
            const std::int16_t row = static_cast<std::int16_t>(mapvalue(k, binscale, m.by, m.y0, m.y1));
            if (row == lastrow && v <= lastvalue)
                continue;
            c.setBrushColour(palettecolour(mapvalue(v, st.levelscale, st.leveloffset, 0, 255)));
            const int left = mapvalue(s, m.ax, m.bx, m.x0, m.x1);
            int top = row;
            const int right = mapvalue(static_cast<double>(s + shift), m.ax, m.bx, m.x0, m.x1);
            const int bottom = mapvalue(k + 1, binscale, m.by, m.y0, m.y1);
            if (bottom == top)
                top = top - 1;
            c.fillRect(left, top, right, bottom);
            lastrow = row;
            lastvalue = v;
        }
    }
    plotframe(box, xlo, xhi, tfmin, tfmax, m.x0, m.x1, m.y0, m.y1, st.showgrid, scalelinear);
    closesignal();
}

// Noise with a few tones and a rising sweep, so that neighbouring bins and segments differ.
std::vector<int> testsignal(int count, int amplitude, unsigned seed)
{
    std::vector<int> s(count);
    std::uint32_t r = seed;
    double phase = 0;
    for (int t = 0; t < count; ++t) {
        r = r * 1664525u + 1013904223u;
        const double noise = ((r >> 8) / 16777216.0 - 0.5) * 0.2;
        phase += 0.02 + 2.5 * t / count;
        const double v = 0.4 * std::sin(phase) + 0.2 * std::sin(0.3 * t) + 0.1 * std::sin(2.9 * t) + noise;
        s[t] = static_cast<int>(std::lround(v * amplitude));
    }
    return s;
}

class SpectrogramPainter : public spectrogramtest::SpectrogramView {
protected:
    // Draws with the fast painter, then the plain way, and compares.
    void compare(const char* what)
    {
        SCOPED_TRACE(what);
        state().spectrogramplotted = 0;
        plotspectrogram();
        ASSERT_EQ(state().spectrogramplotted, 1);
        const QImage fast = image();
        referencepaint(box());
        const QImage plain = image();
        ASSERT_EQ(fast.size(), plain.size());
        int differing = 0, firstx = -1, firsty = -1;
        for (int y = 0; y < fast.height(); ++y)
            for (int x = 0; x < fast.width(); ++x)
                if (fast.pixel(x, y) != plain.pixel(x, y) && differing++ == 0)
                    firstx = x, firsty = y;
        EXPECT_EQ(differing, 0) << "first at " << firstx << "," << firsty;
        // Cells were painted at all (a blank picture would compare equal too).
        int cells = 0;
        for (int y = 0; y < fast.height(); ++y)
            for (int x = 0; x < fast.width(); ++x)
                cells += spectrogramtest::testcolour(fast.pixel(x, y) >> 16 & 0xFF) ==
                    plat::Canvas::fromRaw(fast.pixel(x, y));
        EXPECT_GT(cells, 100);
    }

    void resize(int width, int height)
    {
        fspectrum->setClientSize(width, height);
        testsupport::settle();
        ASSERT_EQ(box().width(), width);
        ASSERT_EQ(box().height(), height);
    }

    // Whether some bin shares its row with the next one (so its cell is the one row above).
    static bool hasonerowcell(int n, double samplerate)
    {
        const PlotMap& m = state().spectrogrammap;
        const double binscale = m.ay * samplerate / n;
        for (int k = 0; k < n / 2; ++k)
            if (mapvalue(k, binscale, m.by, m.y0, m.y1) == mapvalue(k + 1, binscale, m.by, m.y0, m.y1))
                return true;
        return false;
    }
};

TEST_F(SpectrogramPainter, FewerSegmentsThanColumnsAtTheDefaultSize)
{
    usesignal(testsignal(8000, 20000, 1), 8000);
    setfields("256", "128", "1", "7999", "0", "8000", "0.01", "32767");
    compare("log scale, 63 segments");
    fpspectrum->slog->setItemIndex(0);
    fpspectrum->tamin->setText("0");
    fpspectrum->tamax->setText("3000");
    compare("linear scale");
}

TEST_F(SpectrogramPainter, MoreBinsThanRowsWithOneRowCells)
{
    resize(300, 120);
    usesignal(testsignal(6000, 20000, 2), 8000);
    setfields("1024", "256", "1", "4500", "0", "8000", "0.01", "32767");
    fpspectrum->slog->setItemIndex(1);
    compare("sqrt scale, 512 bins on 102 rows");
    EXPECT_TRUE(hasonerowcell(1024, 8000));
    fpspectrum->tfftsize->setText("4096");
    fpspectrum->tshift->setText("1000");
    compare("2048 bins");
}

TEST_F(SpectrogramPainter, MoreSegmentsThanColumns)
{
    resize(200, 150);
    usesignal(testsignal(40000, 20000, 3), 11025);
    const struct {
        const char *fft, *shift;
    } cases[] = {
        {"256", "16"},   // 2500 segments on 130 columns, skipped ones within the carried-over samples
        {"256", "64"},   // about five segments a column
        {"256", "256"},  // no overlap: each kept segment follows a skipped one of the same length
        {"64", "64"},   {"128", "7"},
    };
    for (const auto& c : cases) {
        setfields(c.fft, c.shift, "1", "39999", "0", "5512", "0.01", "32767");
        compare(c.shift);
    }
    // A stretch of the middle of the file, with the window and scale changed.
    fpspectrum->swindow->setItemIndex(1);
    fpspectrum->slog->setItemIndex(0);
    setfields("512", "100", "12345", "20000", "0", "5512", "0", "5000");
    compare("middle stretch");
}

TEST_F(SpectrogramPainter, BinsClampedOutsideTheFrequencyLimitsAndLimitsRunningDownward)
{
    usesignal(testsignal(8000, 20000, 4), 8000);
    setfields("256", "100", "1", "7999", "1000", "3000", "0.01", "32767");
    compare("1000..3000 Hz: bins below and above clamp to the edges");
    setfields("512", "128", "1", "7999", "3900", "0", "0.01", "32767");
    compare("3900..0 Hz");
    setfields("256", "128", "1", "7999", "-2000", "-1000", "0.01", "32767");
    compare("all bins above the top");
}

TEST_F(SpectrogramPainter, EightBitSignalRunningPastTheEndOfTheFile)
{
    resize(500, 200);
    usesignal(testsignal(3000, 100, 5), 8000, 8);
    setfields("1024", "300", "2000", "999", "0", "4000", "1", "127");
    compare("8-bit, last segments beyond the data");
}

}  // namespace
