// The spectrogram's painter against an oracle written from the description of the picture, pixel by
// pixel, not from the painter: which segment owns each column, which bin owns each row, and the frame
// on top. The two pictures must be identical.
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "analyser/dsp/windowing.h"
#include "analyser/shell/viewevents.h"
#include "analyser/views/plotframe.h"
#include "analyser/views/spectrogram/column.h"
#include "core/dsp/hartley.h"
#include "core/plot/amplitudescale.h"
#include "core/text/convert.h"
#include "views/spectrogram/fixture.h"

namespace {

// The clamped mapping as described: a * v + b, replaced by hi when above it, else by lo when below
// it, then truncated toward zero.
int clampmap(double v, double a, double b, int lo, int hi)
{
    double f = a * v + b;
    if (f > hi)
        f = hi;
    else if (f < lo)
        f = lo;
    return static_cast<int>(f);
}

// The pixels p..q that a fill from `from` toward `to` covers on one axis of `size` pixels (from
// included, to excluded); false when it covers none.
bool covered(int from, int to, int size, int& p, int& q)
{
    if (from < to)
        p = from, q = to - 1;
    else
        p = to + 1, q = from;
    if (from == to)
        return false;
    p = std::max(p, 0);
    q = std::min(q, size - 1);
    return p <= q;
}

// The picture that plotspectrogram must leave, from the fields it has corrected, the samples of the
// signal (0 past its end) and the description:
//   - the plot rectangle 65, 3 to width - 5, height - 15; frequency tfmin on the bottom row and tfmax
//     on the top one; sample tsmin on x0 and tsmin + tsdelta on x1; colour index 0 at tamin and 255
//     at tamax on the chosen scale;
//   - segments of N samples from tsmin (truncated) on, every shift samples, while within the
//     stretch; each windowed, transformed, turned into amplitudes |sum|/N for bin 0 and
//     magnitude/(N/2) for the others, and scaled;
//   - bin k lies on row R(k); where several consecutive bins share a row, a bin paints only when it
//     is louder than every bin before it on that row; a painted bin's cell runs from its own row
//     (the row above it when R(k + 1) is the same row) toward R(k + 1), and from the segment's first
//     sample toward the first sample of the next segment, each as a fill that leaves out its end;
//   - a pixel shows the last painted cell that covers it, of the last segment that covers it there;
//     black where none does; the frame (grid, axes, labels) is drawn first and again on top of
//     everything.
QImage oracle(plat::PaintBox& box, const std::vector<int>& signal)
{
    const AnalysisState& st = state();
    Tfpspectrum& p = *fpspectrum;
    const int width = box.width(), height = box.height();
    const int x0 = 65, y0 = 3, x1 = width - 5, y1 = height - 15;
    const double tsmin = strings::strtofloat(p.tsmin->text()), tsdelta = strings::strtofloat(p.tsdelta->text());
    const double tfmin = strings::strtofloat(p.tfmin->text()), tfmax = strings::strtofloat(p.tfmax->text());
    const double amin = strings::strtofloat(p.tamin->text()), amax = strings::strtofloat(p.tamax->text());
    const int n = strings::strtoint(p.tfftsize->text()), shift = strings::strtoint(p.tshift->text());
    const int scale = p.slog->itemIndex();  // 0 linear, 1 square root, 2 logarithm
    const double rate = st.samplerate;

    const double ay = (y1 - y0) / (tfmin - tfmax), by = y1 - tfmin * ay;
    const double ax = (x1 - x0) / tsdelta, bx = x0 - tsmin * ax;
    auto w = [&](double v) { return scale == 1 ? std::sqrt(v) : scale == 2 ? std::log(v) : v; };
    const double levelscale = 255 / (w(amax) - w(amin)), leveloffset = -w(amin) * levelscale;
    const int half = n / 2;
    std::vector<int> rowof(half + 1);
    for (int k = 0; k <= half; ++k)
        rowof[k] = clampmap(k, ay * rate / n, by, y0, y1);

    // For every segment: the columns it covers and the colour of each row it paints.
    struct Segment {
        int left, right;
        std::vector<long> rowcolour;  // -1: no cell of this segment covers the row
    };
    std::vector<Segment> segments;
    const auto s0 = static_cast<std::int64_t>(tsmin);
    const std::int64_t s1 = s0 + static_cast<std::int64_t>(tsdelta);
    std::vector<double> block(n);
    for (std::int64_t s = s0; s <= s1; s += shift) {
        Segment seg;
        if (!covered(clampmap(static_cast<double>(s), ax, bx, x0, x1),
                     clampmap(static_cast<double>(s + shift), ax, bx, x0, x1), width, seg.left, seg.right))
            continue;
        for (int i = 0; i < n; ++i) {
            const std::int64_t at = s - 1 + i;
            block[i] = at < static_cast<std::int64_t>(signal.size()) ? signal[at] : 0;
        }
        applywindow(block.data());
        realspectrum(n, block.data());
        std::vector<double> v(half);
        v[0] = std::fabs(block[0]) / n;
        for (int k = 1; k < half; ++k)
            v[k] = std::sqrt(block[k] * block[k] + block[n - k] * block[n - k]) / half;
        for (double& a : v)
            a = scale == 1 ? std::sqrt(a) : scale == 2 ? std::log(a + 0.00001) : a;
        seg.rowcolour.assign(height, -1);
        double loudest = 0;  // of the bins so far on the current row
        for (int k = 0; k < half; ++k) {
            const bool newrow = k == 0 || rowof[k] != rowof[k - 1];
            if (!newrow && v[k] <= loudest)
                continue;
            loudest = v[k];
            const int from = rowof[k + 1] == rowof[k] ? rowof[k] - 1 : rowof[k];
            int top, bottom;
            if (!covered(from, rowof[k + 1], height, top, bottom))
                continue;
            const long colour = spectrogramtest::testcolour(clampmap(v[k], levelscale, leveloffset, 0, 255));
            for (int y = top; y <= bottom; ++y)
                seg.rowcolour[y] = colour;
        }
        segments.push_back(std::move(seg));
    }

    // The picture is composed as the view composes it: the frame on black, the cells over it, the
    // frame again on top. (Its text is smoothed: the faint edges of a glyph blend with what lies
    // under them, so the frame is drawn over the same pixels as in the view.)
    plat::Canvas& c = box.canvas();
    c.setPenMode(plat::PenMode::Copy);
    c.setBrushColour(plat::clBlack);
    c.fillRect(0, 0, width, height);
    double xlo = tsmin, xhi = tsmin + tsdelta;
    if (fpwave->stime->itemIndex() == 1) {
        xlo = (tsmin - 1) / rate;
        xhi = (tsmin + tsdelta - 1) / rate;
    }
    auto frame = [&] {
        plotframe(box, xlo, xhi, tfmin, tfmax, static_cast<std::int16_t>(x0), static_cast<std::int16_t>(x1),
                  static_cast<std::int16_t>(y0), static_cast<std::int16_t>(y1), st.showgrid, scalelinear);
    };
    frame();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (auto seg = segments.rbegin(); seg != segments.rend(); ++seg)
                if (x >= seg->left && x <= seg->right && seg->rowcolour[y] >= 0) {
                    c.setPixel(x, y, static_cast<plat::Colour>(seg->rowcolour[y]));
                    break;
                }
    frame();
    QImage picture = plat::paintBoxImage(box).copy();
    return picture;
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

// The column painter alone on made-up spectra, against the rule applied bin by bin as the oracle
// above applies it: amplitudes equal, one unit in the last place apart, just within and just outside
// the margin by which the logarithm's order is certain, far below 0.00001, and zero, on rows of one
// to twenty bins and on rows skipped, on every amplitude scale. The rows of one column must be
// those of the rule, and the rows no cell covers untouched.
TEST(SpectrogramColumnRule, MadeUpSpectraGiveTheRowsOfTheRuleBinByBin)
{
    constexpr int n = 256, half = n / 2, height = 48;
    constexpr std::uint32_t untouched = 0x12345678;
    unsigned colours[256];
    for (int c = 0; c < 256; ++c)
        colours[c] = spectrogramtest::testcolour(c);
    const double bases[] = {0, 1e-21, 3e-17, 2e-12, 0.004, 0.5, 1, 1234.5, 3e6};
    const double factors[] = {1,   1 - 0x1p-52, 1 - 0x1p-45, 1 - 0x1p-41, 1 - 0x1p-38, 1 - 0x1p-30,
                              0.5, 0,           1 + 0x1p-52, 1 + 0x1p-45, 1 + 0x1p-41, 1 + 0x1p-38,
                              2};
    std::mt19937 rng(11);
    int painted = 0;
    for (const int scale : {scalelinear, scalesqrt, scalelog}) {
        const double amin = scale == scalelog ? 1e-5 : 0, amax = 3e6;
        const double levelscale = 255 / (scaledamplitude(amax, scale) - scaledamplitude(amin, scale));
        const double leveloffset = -scaledamplitude(amin, scale) * levelscale;
        for (const double binscale : {-0.05, -0.3, -1.0, -1.7}) {
            const double by = height - 4;
            SpectrogramColumn column;
            column.prepare(n, binscale, by, 2, height - 4, height, scale, levelscale, leveloffset, colours);
            std::vector<int> rowof(half + 1);
            for (int k = 0; k <= half; ++k)
                rowof[k] = clampmap(k, binscale, by, 2, height - 4);
            for (int trial = 0; trial < 300; ++trial) {
                // One base for the column, each bin a factor of it (or of a second base), so that
                // neighbouring bins tie, nearly tie, or differ; the sine part zero so that the
                // amplitude is the cosine part to the last bit.
                const double base = bases[rng() % std::size(bases)], other = bases[rng() % std::size(bases)];
                std::vector<double> block(n, 0.0);
                std::vector<double> amplitude(half);
                for (int k = 0; k < half; ++k) {
                    const double a = (rng() % 5 == 0 ? other : base) * factors[rng() % std::size(factors)];
                    block[k] = (k == 0 ? a * n : a * half) * (rng() % 2 ? 1 : -1);
                }
                amplitude[0] = std::fabs(block[0]) / n;
                for (int k = 1; k < half; ++k)
                    amplitude[k] = std::sqrt(block[k] * block[k] + block[n - k] * block[n - k]) / half;

                std::vector<long> want(height, -1);
                double loudest = 0;
                for (int k = 0; k < half; ++k) {
                    const double v = scaledamplitude(amplitude[k], scale);
                    const bool newrow = k == 0 || rowof[k] != rowof[k - 1];
                    if (!newrow && v <= loudest)
                        continue;
                    loudest = v;
                    const int from = rowof[k + 1] == rowof[k] ? rowof[k] - 1 : rowof[k];
                    int top, bottom;
                    if (!covered(from, rowof[k + 1], height, top, bottom))
                        continue;
                    for (int y = top; y <= bottom; ++y)
                        want[y] = colours[clampmap(v, levelscale, leveloffset, 0, 255)];
                }

                std::vector<std::uint32_t> pixels(height, untouched);
                std::vector<std::uint32_t*> lines(height);
                for (int y = 0; y < height; ++y)
                    lines[y] = &pixels[y];
                column.lay(block.data());
                column.paint(lines.data(), 1, 0, 1);
                for (int y = 0; y < height; ++y) {
                    const std::uint32_t expected =
                        want[y] < 0 ? untouched : plat::Canvas::toRaw(static_cast<plat::Colour>(want[y]));
                    ASSERT_EQ(pixels[y], expected)
                        << "scale " << scale << ", bin scale " << binscale << ", trial " << trial << ", row " << y;
                    painted += want[y] >= 0;
                }
            }
        }
    }
    EXPECT_GT(painted, 10000);
}

class SpectrogramPainter : public spectrogramtest::SpectrogramView {
protected:
    void usesignal(const std::vector<int>& samples, unsigned rate, int bits = 16)
    {
        signal = samples;
        SpectrogramView::usesignal(samples, rate, bits);
    }

    // Draws with the painter, then builds the oracle's picture, and compares.
    void compare(const char* what)
    {
        SCOPED_TRACE(what);
        state().spectrogramplotted = 0;
        plotspectrogram();
        ASSERT_EQ(state().spectrogramplotted, 1);
        const QImage fast = image();
        const QImage plain = oracle(box(), signal);
        ASSERT_EQ(fast.size(), plain.size());
        int differing = 0, firstx = -1, firsty = -1;
        for (int y = 0; y < fast.height(); ++y)
            for (int x = 0; x < fast.width(); ++x)
                if (fast.pixel(x, y) != plain.pixel(x, y) && differing++ == 0)
                    firstx = x, firsty = y;
        EXPECT_EQ(differing, 0) << "first at " << firstx << "," << firsty << std::hex << " painter "
                                << (firstx >= 0 ? fast.pixel(firstx, firsty) : 0u) << " oracle "
                                << (firstx >= 0 ? plain.pixel(firstx, firsty) : 0u);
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

    std::vector<int> signal;  // the samples of the file; the files end with their data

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

TEST_F(SpectrogramPainter, LongTransformsWithSilenceAndTiesOnEveryScale)
{
    // 8192 bins on about a hundred rows: many bins share a row, and only a louder one may paint
    // there. Digital silence and a constant stretch give runs of equal amplitudes (equal logarithms),
    // the sweep amplitudes that differ in their last bits.
    resize(300, 120);
    std::vector<int> samples = testsignal(60000, 20000, 6);
    std::fill(samples.begin() + 20000, samples.begin() + 38000, 0);
    std::fill(samples.begin() + 40000, samples.begin() + 50000, 1234);
    usesignal(samples, 44100);
    const struct {
        int scale;
        const char *amin, *what;
    } scales[] = {{2, "0.01", "log"}, {1, "0.01", "sqrt"}, {0, "0", "linear"}};
    for (const auto& c : scales) {
        fpspectrum->slog->setItemIndex(c.scale);
        setfields("16384", "1500", "1", "43000", "0", "22050", c.amin, "3000");
        compare(c.what);
    }
    // Narrow cells: more segments than columns, so painted segments lie far apart.
    fpspectrum->slog->setItemIndex(2);
    setfields("16384", "64", "1", "43000", "0", "22050", "0.01", "3000");
    compare("log, 672 segments on 230 columns");
}

TEST_F(SpectrogramPainter, ColumnsSharedOutBetweenThreadsPaintTheSamePicture)
{
    // Drawings with enough work to share out (N = 16384 on 230 columns), painted on one to five
    // threads, more than this machine has too: the segments far apart, and overlapping ones read in
    // blocks, some of them several blocks long.
    struct Restore {
        int threads = spectrogramthreads();
        ~Restore() { setspectrogramthreads(threads); }
    } restore;
    resize(300, 120);
    usesignal(testsignal(200000, 20000, 7), 44100);
    fpspectrum->slog->setItemIndex(2);
    const struct {
        const char *shift, *segments, *what;
    } cases[] = {
        {"1500", "199000", "segments far apart"},
        {"16", "43000", "overlapping segments"},
        {"64", "190000", "overlapping segments over several blocks"},
    };
    for (const int threads : {1, 2, 3, 5}) {
        setspectrogramthreads(threads);
        ASSERT_EQ(spectrogramthreads(), threads);
        for (const auto& c : cases) {
            setfields("16384", c.shift, "1", c.segments, "0", "22050", "0.01", "3000");
            compare(c.what);
        }
    }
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
