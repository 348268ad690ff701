// The waveform drawing: the segment's clamping, the mapping, the frame, the picture (compared pixel by
// pixel with the plain polyline through every sample), failures and degenerate limits.
#include <QImage>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

#include "analyser/views/waveform/waveform.h"
#include "core/text/convert.h"

#include "analyser/signal/reader.h"
#include "analyser/signal/summary.h"
#include "core/plot/minmaxsummary.h"
#include "support/gate.h"
#include "wavefixture.h"

namespace {

// The picture as the plain algorithm draws it: clear to black, the frame, then one polyline through
// every sample from the first to the last, each placed with mapvalue. Samples come straight from the
// vector the file was written from; those beyond it (past the end of the file) are 0.
void drawpolyline(const std::vector<int>& samples)
{
    plat::PaintBox& box = *fwave->cwave;
    plat::Canvas& c = box.canvas();
    const double tymax = strings::strtofloat(fpwave->tymax->text()), tymin = strings::strtofloat(fpwave->tymin->text());
    const double txmin = strings::strtofloat(fpwave->txmin->text()),
                 txdelta = strings::strtofloat(fpwave->txdelta->text());
    PlotMap m = standardrect(box.width(), box.height());
    m.ay = (m.y1 - m.y0) / (tymin - tymax);
    m.by = m.y1 - tymin * m.ay;
    m.ax = (m.x1 - m.x0) / txdelta;
    m.bx = m.x0 - txmin * m.ax;
    c.setBrushColour(plat::clBlack);
    c.setPenMode(plat::PenMode::Copy);
    c.fillRect(0, 0, box.width(), box.height());
    double xa = txmin, xb = txmin + txdelta;
    if (fpwave->stime->itemIndex() == 1) {
        xa = (txmin - 1) / state().samplerate;
        xb = (txmin + txdelta - 1) / state().samplerate;
    }
    plotframe(box, xa, xb, tymin, tymax, m.x0, m.x1, m.y0, m.y1, state().showgrid, scalelinear);
    c.setPenColour(plat::clWhite);
    const long long first = static_cast<long long>(txmin);
    const long long last = first + static_cast<long long>(txdelta);
    for (long long i = first; i <= last; ++i) {
        const int s = i >= 1 && i <= static_cast<long long>(samples.size()) ? samples[i - 1] : 0;
        const int px = mapvalue(static_cast<double>(i), m.ax, m.bx, m.x0, m.x1);
        const int py = mapvalue(s, m.ay, m.by, m.y0, m.y1);
        if (i == first)
            c.moveTo(px, py);
        else
            c.lineTo(px, py);
    }
}

// Pixels that differ, with the first one described.
int differences(const QImage& a, const QImage& b, std::string& where)
{
    if (a.size() != b.size()) {
        where = "sizes differ";
        return -1;
    }
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && n++ == 0)
                where = "first at " + std::to_string(x) + "," + std::to_string(y);
    return n;
}

int whitepixels(const QImage& img, const PlotMap& m)
{
    int n = 0;
    for (int y = m.y0; y < m.y1; ++y)
        for (int x = m.x0 + 1; x <= m.x1; ++x)
            n += plat::Canvas::fromRaw(img.pixel(x, y)) == plat::clWhite;
    return n;
}

std::vector<int> noise(std::size_t n, int lo, int hi, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> d(lo, hi);
    std::vector<int> v(n);
    for (int& s : v)
        s = d(gen);
    return v;
}

// A slow sweep with noise, as speech or a test signal looks from afar.
std::vector<int> sweep(std::size_t n, int amplitude, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> d(-amplitude / 8, amplitude / 8);
    std::vector<int> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        v[i] = static_cast<int>(0.8 * amplitude * std::sin(6.283 * (20 + 400 * t) * t) * t) + d(gen);
    }
    return v;
}

// Zero with sample number `at` alone at `value`. Placed at the segment's last sample, it is the
// polyline's end point, which no segment draws.
std::vector<int> spikeat(std::size_t n, std::size_t at, int value)
{
    std::vector<int> v(n, 0);
    v[at - 1] = value;
    return v;
}

// Zero with a one-sample spike every `period` samples, alternating up and down: columns whose
// last point is their only extreme.
std::vector<int> spikes(std::size_t n, int period, int height)
{
    std::vector<int> v(n, 0);
    for (std::size_t i = 0; i < n; i += period)
        v[i] = (i / period) % 2 ? height : -height;
    return v;
}

struct Equivalence {
    const char* name;
    std::vector<int> samples;
    int bits;
    std::string ymax, ymin, xmin, xdelta;
    int clientwidth = 0, clientheight = 0;  // 0: the window's own size
    long extra = 0;                         // nsamples claims this many samples more than the file holds
    int seconds = 0;
};

class WaveformPicture : public WaveformView {
protected:
    // A file read as command 1 reads it writes the parameters of every view and the filter's stretch.
    std::vector<Window> windows() const override
    {
        return {Window::mainwindow,         Window::messages, Window::waveformparameters, Window::spectrogramparameters,
                Window::spectrumparameters, Window::filter};
    }
};

TEST_F(WaveformPicture, ColumnsDrawExactlyThePolylineThroughEverySample)
{
    const std::vector<int> noise8 = noise(1000, -128, 127, 1);
    const std::vector<int> long16 = sweep(300000, 32767, 2);
    const std::vector<int> long24 = sweep(300000, 8388607, 2);
    const std::vector<Equivalence> cases = {
        {"8-bit, one sample per column", noise8, 8, "127", "-128", "1", "999"},
        {"8-bit, fewer samples than columns", noise8, 8, "127", "-128", "400", "100"},
        {"8-bit, segment clamped back into the file", noise8, 8, "127", "-128", "900", "200"},
        {"8-bit, two samples", noise8, 8, "127", "-128", "17", "1"},
        {"8-bit, about two per column", noise(1900, -128, 127, 3), 8, "127", "-128", "1", "1899"},
        {"8-bit, values beyond the limits", noise8, 8, "40", "-20", "1", "999"},
        {"16-bit, whole long file", long16, 16, "32767", "-32768", "1", "299999"},
        {"16-bit, fractional first sample, three per column", long16, 16, "32767", "-32768", "12345.5", "3000.75"},
        {"16-bit, values clamped on both edges", long16, 16, "8000", "-3000", "1", "299999"},
        {"16-bit, inverted limits", long16, 16, "-20000", "20000", "1000", "150000"},
        {"16-bit, seconds", long16, 16, "32767", "-32768", "1", "299999", 0, 0, 0, 1},
        {"16-bit, spikes ending columns", spikes(50000, 7, 30000), 16, "32767", "-32768", "1", "49999"},
        {"16-bit, spikes, short period", spikes(20000, 3, 30000), 16, "32767", "-32768", "1", "19999"},
        // The segment's end falls just short of the right edge, so the last column holds many samples.
        {"16-bit, last sample above the rest of its column", spikeat(100000, 99999, 20000), 16, "32767", "-32768",
         "1.5", "99998.5"},
        {"8-bit, last sample below the rest of its column", spikeat(5000, 4999, -100), 8, "127", "-128", "1.5",
         "4998.5"},
        {"narrow box, last sample alone", spikeat(5000, 5000, -100), 8, "127", "-128", "1", "4999", 72, 40},
        {"16-bit, file shorter than its header says", long16, 16, "32767", "-32768", "299000", "1499", 0, 0, 500},
        {"narrow box: ten columns", long16, 16, "32767", "-32768", "1", "299999", 80, 100},
        // The smallest boxes with a plot area: one column, one row (smaller ones draw nothing).
        {"plot area of one pixel", long16, 16, "32767", "-32768", "1", "299999", 71, 19},
        {"plot area one column wide, short segment", noise8, 8, "127", "-128", "1", "999", 71, 30},
        // Wider samples, drawn from their true values.
        {"24-bit, whole long file", long24, 24, "8388607", "-8388608", "1", "299999"},
        {"24-bit, a signal of a few steps under limits a few steps apart", noise(20000, -20, 20, 6), 24, "25", "-25",
         "1", "19999"},
        {"24-bit, spikes at the ends of the range", spikes(50000, 7, 8388607), 24, "8388607", "-8388608", "1", "49999"},
        {"32-bit, whole file", sweep(200000, 2147483647, 7), 32, "2147483647", "-2147483648", "1", "199999"},
        {"32-bit, spikes at the ends of the range", spikes(50000, 5, 2147483647), 32, "2147483647", "-2147483648", "1",
         "49999"},
        {"32-bit, values clamped on both edges", sweep(100000, 2147483647, 8), 32, "1000000000", "-5", "3", "99990"},
    };
    for (const Equivalence& k : cases) {
        SCOPED_TRACE(k.name);
        state() = AnalysisState{};
        state().firstactivated = 1;
        load(k.samples, k.bits);
        state().nsamples += static_cast<std::uint32_t>(k.extra);
        setfields(k.ymax, k.ymin, k.xmin, k.xdelta);
        fpwave->stime->setItemIndex(k.seconds);
        if (k.clientwidth)
            fwave->setClientSize(k.clientwidth, k.clientheight);
        else
            fwave->setClientSize(1028, 315);
        show();
        fwave->cwave->repaintNow();
        ASSERT_EQ(state().waveplotted, 1);
        const QImage columns = image();
        drawpolyline(k.samples);
        const QImage polyline = image();
        std::string where;
        EXPECT_EQ(differences(columns, polyline, where), 0) << where;
        if (k.clientwidth == 0) {
            EXPECT_GT(whitepixels(columns, map()), 500);
        }
    }
    EXPECT_TRUE(testsupport::shownExceptions().empty());
}

TEST_F(WaveformPicture, SummaryDrawsExactlyThePolylineThroughEverySample)
{
    // Long files read as command 1 reads them, so that their summary is built; then stretches at many
    // zoom levels and offsets whose columns hold several summary blocks, on boxes of several widths:
    // column edges fall inside blocks and on their edges. Spikes of one sample anywhere in a block
    // are the extremes a summary must not lose or invent.
    std::vector<int> long16 = sweep(1200000, 30000, 9);
    std::vector<int> long8 = noise(700000, -100, 100, 8);
    std::vector<int> long24 = sweep(900000, 7000000, 10);
    std::vector<int> long32 = sweep(800000, 2000000000, 11);
    std::mt19937 rng(4);
    for (int k = 0; k < 400; ++k) {
        long16[rng() % long16.size()] = rng() % 2 ? 32767 : -32768;
        long8[rng() % long8.size()] = rng() % 2 ? 127 : -128;
        long24[rng() % long24.size()] = rng() % 2 ? 8388607 : -8388608;
        long32[rng() % long32.size()] = rng() % 2 ? 2147483647 : -2147483647 - 1;
    }
    struct Case {
        const char* name;
        const std::vector<int>* samples;
        int bits, width, height;
        std::string ymax, ymin, xmin, xdelta;
    };
    const Case cases[] = {
        {"whole file", &long16, 16, 300, 200, "32767", "-32768", "1", "1199999"},
        {"fractional offset and span", &long16, 16, 300, 200, "32767", "-32768", "1000.5", "700000.25"},
        {"stretch from a block's first sample", &long16, 16, 300, 200, "32767", "-32768", "257", "1048576"},
        {"stretch ending at the last sample", &long16, 16, 200, 150, "32767", "-32768", "600001", "599999"},
        {"odd offset, narrow box", &long16, 16, 200, 150, "32767", "-32768", "123457", "600000"},
        {"ten columns", &long16, 16, 80, 100, "32767", "-32768", "1", "1199999"},
        {"plot area one column wide", &long16, 16, 71, 30, "32767", "-32768", "5", "1199990"},
        {"values clamped on both edges", &long16, 16, 300, 200, "8000", "-3000", "33", "900000"},
        {"8-bit whole file", &long8, 8, 300, 200, "127", "-128", "1", "699999"},
        {"8-bit, inverted limits", &long8, 8, 250, 120, "-60", "60", "4097", "600000"},
        {"24-bit whole file", &long24, 24, 300, 200, "8388607", "-8388608", "1", "899999"},
        {"24-bit, odd offset, values clamped", &long24, 24, 200, 150, "3000000", "-100", "1001", "800000"},
        {"32-bit whole file", &long32, 32, 300, 200, "2147483647", "-2147483648", "1", "799999"},
        {"32-bit, narrow box", &long32, 32, 80, 100, "2147483647", "-2147483648", "257", "790000"},
    };
    // A build under way for another file is cancelled by the next read and leaves nothing behind.
    load(long8, 8);
    readsignal();
    const std::vector<int>* current = nullptr;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (current != k.samples) {
            load(*k.samples, k.bits);
            readsignal();
            const std::size_t lines = log().size();
            waitsummary();
            current = k.samples;
            EXPECT_EQ(log().size(), lines) << "a summary built leaves no line";
        }
        ASSERT_NE(signalsummary(), nullptr);
        fwave->setClientSize(k.width, k.height);
        setfields(k.ymax, k.ymin, k.xmin, k.xdelta);
        show();
        fwave->cwave->repaintNow();
        ASSERT_EQ(state().waveplotted, 1);
        // The columns hold enough blocks for the summary to be used.
        const PlotMap& m = map();
        const auto count = static_cast<std::int64_t>(std::stod(k.xdelta)) + 1;
        EXPECT_GE(count, 8 * signalsummary()->blocksize() * (m.x1 - m.x0 + 1));
        const QImage summarised = image();
        drawpolyline(*k.samples);
        std::string where;
        EXPECT_EQ(differences(summarised, image(), where), 0) << where;
        if (m.x1 - m.x0 > 5) {
            EXPECT_GT(whitepixels(summarised, m), 2 * (m.x1 - m.x0));
        }
    }
    EXPECT_TRUE(testsupport::shownExceptions().empty());
}

// Right after a read, while the summary is being built, a drawing of a long stretch does not read the
// file on the window's thread: the frame is drawn, the view waits (keys ignored, no line), and the
// trace comes once the summary is ready, the same picture as drawn from it. A short stretch is drawn
// at once from the file.
TEST_F(WaveformPicture, ALongStretchWaitsForTheSummaryInsteadOfHoldingTheWindow)
{
    const std::vector<int> samples = sweep((std::size_t{1} << 23) + 5000, 30000, 12);
    load(samples, 16);
    testsupport::Gate gate;
    std::atomic<bool> never{false};
    setsummaryprobe([&](std::int64_t) { gate.pass(never); });
    readsignal();
    ASSERT_TRUE(gate.reached());
    EXPECT_TRUE(summarybuilding());
    fwave->setClientSize(300, 200);
    show();
    const std::size_t lines = log().size();

    setfields("32767", "-32768", "1", "9000");  // short: drawn at once
    fwave->cwave->repaintNow();
    EXPECT_EQ(state().waveplotted, 1);
    EXPECT_GT(whitepixels(image(), map()), 100);

    setfields("32767", "-32768", "1", std::to_string(samples.size() - 1));
    fwave->cwave->repaintNow();
    EXPECT_EQ(state().waveplotted, 0);
    EXPECT_EQ(whitepixels(image(), map()), 0);
    EXPECT_EQ(log().size(), lines);

    gate.open();
    waitsummary();
    setsummaryprobe(nullptr);
    ASSERT_NE(signalsummary(), nullptr);
    testsupport::settle();
    EXPECT_EQ(state().waveplotted, 1);
    const QImage later = image();
    drawpolyline(samples);
    std::string where;
    EXPECT_EQ(differences(later, image(), where), 0) << where;
    EXPECT_EQ(log().size(), lines);
    EXPECT_TRUE(testsupport::shownExceptions().empty());
}

TEST_F(WaveformPicture, SummaryOfAFileCutWhileItIsBuiltIsDiscardedWithOneLine)
{
    // The build reads a stretch of 2^20 samples at a time; the file is cut after the first.
    load(sweep(3000000, 20000, 5), 16);
    setsummaryprobe([this](std::int64_t summarised) {
        if (summarised == std::int64_t{1} << 20)
            std::filesystem::resize_file(path, 44 + 2 * 1500000);
    });
    const std::size_t before = log().size();
    readsignal();
    waitsummary();
    setsummaryprobe(nullptr);
    const std::vector<std::string> all = log();
    const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "The file " + path + " is valid");
    EXPECT_EQ(lines.back(), "The waveform summary of " + path + " was discarded: the file changed while it was read");
    EXPECT_EQ(signalsummary(), nullptr);
    // The drawing then refuses the changed file as every reading does.
    show();
    fwave->cwave->repaintNow();
    EXPECT_EQ(log().back(), "The file " + path + " has changed since it was read; read it again");
}

TEST_F(WaveformPicture, SegmentIsClampedIntoTheFileAndWrittenBack)
{
    struct Case {
        std::string xmin, xdelta, wantmin, wantdelta;
    } cases[] = {
        {"900", "200", "800", "200"}, {"0", "0", "1", "1"},
        {"-5", "-3", "1", "1"},       {"1", "5000", "1", "999"},
        {"700", "5000", "1", "999"},  {"1.5", "10.25", "1.5", "10.25"},  // fractions pass unchanged
        {"999.5", "0.5", "999", "1"},
    };
    std::vector<int> samples(1000, 0);
    load(samples, 8);
    show();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.xmin + " " + k.xdelta);
        setfields("127", "-128", k.xmin, k.xdelta);
        fwave->cwave->repaintNow();
        EXPECT_EQ(fpwave->txmin->text(), k.wantmin);
        EXPECT_EQ(fpwave->txdelta->text(), k.wantdelta);
        const double xmin = std::stod(k.wantmin), xdelta = std::stod(k.wantdelta);
        EXPECT_DOUBLE_EQ(map().ax, (map().x1 - map().x0) / xdelta);
        EXPECT_DOUBLE_EQ(map().bx, map().x0 - xmin * map().ax);
    }
}

TEST_F(WaveformPicture, ClampedSegmentShowsSamples800To1000)
{
    // Samples before 800 are 100, from 800 on -50: only the -50 row may be drawn.
    std::vector<int> samples(1000, 100);
    for (int i = 799; i < 1000; ++i)
        samples[i] = -50;
    load(samples, 8);
    setfields("127", "-128", "900", "200");
    show();
    const int row100 = mapvalue(100, map().ay, map().by, map().y0, map().y1);
    const int rowm50 = mapvalue(-50, map().ay, map().by, map().y0, map().y1);
    int at100 = 0, atm50 = 0;
    for (int x = map().x0 + 1; x < map().x1; ++x) {
        at100 += pixel(x, row100) == plat::clWhite;
        atm50 += pixel(x, rowm50) == plat::clWhite;
    }
    EXPECT_EQ(at100, 0);
    EXPECT_EQ(atm50, map().x1 - map().x0 - 1);
    EXPECT_EQ(fpwave->txmin->text(), "800");
}

TEST_F(WaveformPicture, MappingSpansTheSampleRangeAndCountsAreWrittenInFull)
{
    load(std::vector<int>(10, 0), 16);
    setfields("32767", "-32768", "1", "5000000");
    state().nsamples = 1499999;  // the view clamps by the descriptor, whatever the file holds
    show();
    EXPECT_EQ(fpwave->txdelta->text(), "1499998");
    EXPECT_EQ(fpwave->txmin->text(), "1");
    const PlotMap& m = map();
    EXPECT_EQ(m.x0, 65);
    EXPECT_EQ(m.y0, 3);
    EXPECT_EQ(m.x1, fwave->cwave->width() - 5);
    EXPECT_EQ(m.y1, fwave->cwave->height() - 15);
    EXPECT_NEAR(m.ay * 32767 + m.by, m.y0, 1e-9);
    EXPECT_NEAR(m.ay * -32768 + m.by, m.y1, 1e-9);
    EXPECT_NEAR(m.ax * 1499999 + m.bx, m.x1, 1e-9);
}

TEST_F(WaveformPicture, SamplesBeyondTheLimitsLieOnTheEdges)
{
    std::vector<int> samples(2000, 100);
    for (int i = 1000; i < 2000; ++i)
        samples[i] = -100;
    load(samples, 8);
    setfields("50", "-50", "1", "1999");
    show();
    const PlotMap& m = map();
    const int mid = (m.x0 + m.x1) / 2;
    EXPECT_EQ(pixel(m.x0 + 10, m.y0), plat::clWhite);
    EXPECT_EQ(pixel(mid + 10, m.y1 - 1), plat::clBlack);  // at the bottom edge: the axis row, not above
    int outside = 0;
    for (int x = m.x0 + 1; x < fwave->cwave->width(); ++x) {
        for (int y = 0; y < m.y0; ++y)
            outside += pixel(x, y) == plat::clWhite;
        for (int y = m.y1 + 1; y < fwave->cwave->height(); ++y)
            outside += pixel(x, y) == plat::clWhite;
    }
    EXPECT_EQ(outside, 0);
    // The step from top to bottom is one line over the middle columns.
    const int x = mapvalue(1000, m.ax, m.bx, m.x0, m.x1);
    for (int y = m.y0; y < m.y1; ++y)
        ASSERT_TRUE(pixel(x, y) == plat::clWhite || pixel(x + 1, y) == plat::clWhite) << y;
}

TEST_F(WaveformPicture, SecondsChangeOnlyTheFrame)
{
    load(sweep(16000, 120, 5), 8, 8000);
    setfields("127", "-128", "801", "800");
    show();
    const QImage samplesview = image();
    fpwave->stime->setItemIndex(1);
    fwave->cwave->repaintNow();
    const QImage secondsview = image();
    const PlotMap& m = map();

    // The frame of the seconds view is the one labelled (801 - 1) / 8000 = 0.1 to 0.2.
    plat::Canvas& c = fwave->cwave->canvas();
    c.setBrushColour(plat::clBlack);
    c.fillRect(0, 0, fwave->cwave->width(), fwave->cwave->height());
    plotframe(*fwave->cwave, 0.1, 0.2, -128, 127, m.x0, m.x1, m.y0, m.y1, 1, scalelinear);
    const QImage frame = image();
    for (int y = m.y1 + 1; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            ASSERT_EQ(secondsview.pixel(x, y), frame.pixel(x, y)) << x << "," << y;

    // The same samples: white pixels (data and axes) are identical in both views.
    int white = 0;
    for (int y = 0; y < m.y1; ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const bool a = plat::Canvas::fromRaw(samplesview.pixel(x, y)) == plat::clWhite;
            const bool b = plat::Canvas::fromRaw(secondsview.pixel(x, y)) == plat::clWhite;
            ASSERT_EQ(a, b) << x << "," << y;
            white += a;
        }
    EXPECT_GT(white, 1000);
    // The mapping stays in sample numbers.
    EXPECT_NEAR(m.ax * 801 + m.bx, m.x0, 1e-9);
}

TEST_F(WaveformPicture, ResizeRedrawsFromTheFileWithTheNewRectangle)
{
    load(std::vector<int>(1000, 60), 8);
    show();
    const int oldrow = mapvalue(60, map().ay, map().by, map().y0, map().y1);
    EXPECT_EQ(pixel(500, oldrow), plat::clWhite);

    // A smaller window: the file is read again for the new rectangle.
    fwave->setClientSize(600, 200);
    testsupport::settle();
    EXPECT_EQ(fwave->cwave->width(), 600);
    EXPECT_EQ(map().x1, 595);
    EXPECT_EQ(map().y1, fwave->cwave->height() - 15);
    const int row = mapvalue(60, map().ay, map().by, map().y0, map().y1);
    for (int x = map().x0 + 1; x < map().x1; ++x)
        ASSERT_EQ(pixel(x, row), plat::clWhite) << x;
    EXPECT_TRUE(log().empty());

    // New contents under the same name are not drawn with what was read of the old file: the frame
    // without data and one line asking for a new read; after it the new contents show.
    testsupport::writeFile(path, testsupport::makeWav(std::vector<int>(1000, -60), 8000, 8));
    fwave->cwave->repaintNow();
    EXPECT_EQ(log(), std::vector<std::string>{"The file " + path + " has changed since it was read; read it again"});
    const int newrow = mapvalue(-60, map().ay, map().by, map().y0, map().y1);
    EXPECT_EQ(pixel(300, row), plat::clBlack);
    EXPECT_EQ(pixel(300, newrow), plat::clBlack);
    state().currentfile = path;
    readsignal();
    ASSERT_EQ(state().signalok, 1);
    fwave->cwave->repaintNow();
    for (int x = map().x0 + 1; x < map().x1; ++x)
        ASSERT_EQ(pixel(x, newrow), plat::clWhite) << x;
    EXPECT_EQ(pixel(300, row), plat::clBlack);
}

TEST_F(WaveformPicture, NothingBeforeASignalIsRead)
{
    setfields("127", "-128", "0", "0");
    fwave->show();
    testsupport::settle();
    fwave->cwave->repaintNow();
    EXPECT_EQ(pixel(100, 100), plat::clBtnFace);
    EXPECT_EQ(fpwave->txmin->text(), "0");
    EXPECT_EQ(state().waveplotted, 0);
    EXPECT_TRUE(log().empty());
}

TEST_F(WaveformPicture, MissingFileLeavesTheFrameAndTheFlag)
{
    load(std::vector<int>(1000, 60), 8);
    show();
    ASSERT_EQ(state().waveplotted, 1);
    std::remove(path.c_str());
    fwave->cwave->repaintNow();
    ASSERT_EQ(log().size(), 2u);
    EXPECT_EQ(log()[0], "File " + path + " not found");
    EXPECT_EQ(log()[1], path + ": No such file or directory");
    EXPECT_EQ(state().waveplotted, 1);
    const PlotMap& m = map();
    EXPECT_EQ(pixel(m.x0, m.y0 + 5), plat::clWhite);                             // the frame is drawn
    EXPECT_EQ(pixel(500, mapvalue(60, m.ay, m.by, m.y0, m.y1)), plat::clBlack);  // no data

    state().waveplotted = 0;
    fwave->cwave->repaintNow();
    EXPECT_EQ(log().size(), 4u);
    EXPECT_EQ(state().waveplotted, 0);
}

TEST_F(WaveformPicture, DegenerateLimitsClearTheViewWithOneLogLine)
{
    struct Case {
        const char* name;
        std::size_t n;
        std::string ymax, ymin, xmin, xdelta;
        int seconds;
        unsigned rate;
        std::string line;
    } cases[] = {
        {"equal vertical limits", 1000, "5", "5", "1", "999", 0, 8000, "Cannot plot: vertical limits 5 and 5"},
        {"one-sample file", 1, "127", "-128", "1", "0", 0, 8000, "Cannot plot: horizontal limits 1 and 1"},
        {"empty data", 0, "127", "-128", "1", "-1", 0, 8000, "Cannot plot: horizontal limits 1 and 0"},
        {"seconds without a rate", 1000, "127", "-128", "1", "999", 1, 0, "Cannot plot: horizontal limits 1 and 1000"},
        {"limits too close to scale", 1000, "1e-320", "0", "1", "999", 0, 8000,
         "Cannot plot: vertical limits 0 and 9.99989e-321"},
        {"limits too far apart to scale", 1000, "1e308", "-1e308", "1", "999", 0, 8000,
         "Cannot plot: vertical limits -1e+308 and 1e+308"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        load(std::vector<int>(k.n, 40), 8, k.rate);
        fpwave->stime->setItemIndex(k.seconds);
        setfields(k.ymax, k.ymin, k.xmin, "999");
        show();
        fwave->cwave->repaintNow();  // a drawing that fails after a complete one
        const std::size_t before = log().size();
        state().waveplotted = 1;
        fwave->cwave->repaintNow();
        ASSERT_EQ(log().size(), before + 1);
        EXPECT_EQ(log().back(), k.line);
        EXPECT_EQ(fpwave->txdelta->text(), k.xdelta);
        EXPECT_EQ(state().waveplotted, 0);
        const QImage img = image();
        int other = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                other += plat::Canvas::fromRaw(img.pixel(x, y)) != plat::clBlack;
        EXPECT_EQ(other, 0);
        EXPECT_TRUE(testsupport::shownExceptions().empty());
    }
}

TEST_F(WaveformPicture, FieldThatIsNotANumberEndsTheDrawing)
{
    load(std::vector<int>(1000, 60), 8);
    setfields("abc", "-128", "1", "999");
    show();
    ASSERT_FALSE(testsupport::shownExceptions().empty());
    EXPECT_EQ(testsupport::shownExceptions().back(), "'abc' is not a valid floating point value");
    EXPECT_EQ(state().waveplotted, 0);
    // The clamping done before the bad field was read stays written; the file is not left open:
    // the next drawing reads it normally.
    fpwave->tymax->setText("127");
    fwave->cwave->repaintNow();
    EXPECT_EQ(state().waveplotted, 1);
}

}  // namespace
