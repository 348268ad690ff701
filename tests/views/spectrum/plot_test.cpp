// The spectrum drawing: guard, peak report, geometry of the plot and the palette bar, failures.
#include <QImage>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>

#include "analyser/model/palette.h"
#include "analyser/shell/viewevents.h"
#include "analyser/views/plotframe.h"
#include "analyser/views/spectrum/spectrum.h"
#include "core/dsp/amplitudes.h"
#include "core/text/convert.h"
#include "core/text/format.h"
#include "platform/qtinternal.h"
#include "spectrumfixture.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// Amplitude of bin k by the direct sum, scaled as the view scales it (bin 0 by n, the others by n/2).
double directamplitude(const std::vector<double>& x, int k)
{
    const int n = static_cast<int>(x.size());
    std::complex<double> sum = 0;
    for (int t = 0; t < n; ++t)
        sum += x[t] * std::polar(1.0, -2 * pi * k * t / n);
    return std::abs(sum) / (k == 0 ? n : n / 2);
}

struct PeakLine {
    unsigned long from = 0, to = 0;
    double amplitude = -1, frequency = -1;
};

// Parses the peak line; fails the test when the line does not have the exact form.
PeakLine parsepeak(const std::string& line)
{
    PeakLine p;
    int end = 0;
    const int got = std::sscanf(line.c_str(), "Spectrum of samples %lu - %lu  Max. amplitude: %lg, at %lg Hz %n",
                                &p.from, &p.to, &p.amplitude, &p.frequency, &end);
    EXPECT_EQ(got, 4) << line;
    EXPECT_EQ(line,
              strings::format("Spectrum of samples %lu - %lu  Max. amplitude: %g, at %g Hz ", p.from, p.to, p.amplitude,
                              p.frequency));
    return p;
}

std::vector<int> tone(int count, double amplitude, double frequency, double rate)
{
    std::vector<int> s(count);
    for (int t = 0; t < count; ++t)
        s[t] = static_cast<int>(std::lround(amplitude * std::cos(2 * pi * frequency * t / rate)));
    return s;
}

TEST_F(SpectrumTest, BeforeAnyFilePlotShowsAnEmptyWindowAndListWritesNothing)
{
    fpfft->bapplyfft->click();
    testsupport::settle();
    EXPECT_TRUE(ffft->visible());
    EXPECT_EQ(ffft->caption(), "Spectrum");
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(state().spectrumplotted, 0);
    // Not even the black background: the box keeps the face colour.
    const QImage& img = plat::paintBoxImage(*ffft->cfft);
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 7)
            ASSERT_EQ(pixel(x, y), plat::clBtnFace) << x << "," << y;
    fpfft->blistfft->click();
    EXPECT_TRUE(log().empty());
}

TEST_F(SpectrumTest, FirstSampleGuard)
{
    struct Case {
        unsigned nsamples;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {100000, "0", "1"},
        {100000, "-5", "1"},
        {100000, "0.5", "1"},
        {100000, "200000", "99999"},
        {100000, "100000", "100000"},
        {100000, "1.5", "1.5"},
        {1500000, "2e6", "1499999"},  // written in full, not "1.5e+06"
        {1, "5", "1"},                // a one-sample file keeps its only sample
    };
    usesignal(std::vector<int>(16, 7));
    settings("0", "4000", "0", "10", 16);
    showview();
    for (const Case& c : cases) {
        state().nsamples = c.nsamples;
        fpfft->tfftsmin->setText(c.before);
        plotspectrum();
        EXPECT_EQ(fpfft->tfftsmin->text(), c.after) << c.before << " on " << c.nsamples;
        EXPECT_EQ(parsepeak(lastlog()).from, static_cast<unsigned long>(std::atof(c.after)));
    }
}

TEST_F(SpectrumTest, CosineReportsItsAmplitudeAndFrequency)
{
    // 1000 Hz at 8000 Hz is bin 32 of 256: a whole number of periods, so a rectangular window sees
    // one line of amplitude 1000 (less the rounding of the samples to integers).
    const std::vector<int> s = tone(256, 1000, 1000, 8000);
    usesignal(s);
    settings("0", "4000", "0", "1200", 256, 0, 0);
    showview();
    ASSERT_EQ(log().size(), 1u);
    const PeakLine p = parsepeak(log()[0]);
    EXPECT_EQ(p.from, 1u);
    EXPECT_EQ(p.to, 256u);
    EXPECT_EQ(p.frequency, 1000);
    EXPECT_NEAR(p.amplitude, directamplitude(std::vector<double>(s.begin(), s.end()), 32), 1e-3);
    EXPECT_NEAR(p.amplitude, 1000, 0.5);
    EXPECT_EQ(ffft->caption(), "Spectrum at samples 1-256");
    EXPECT_EQ(state().spectrumplotted, 1);
}

TEST_F(SpectrumTest, ToneAtMinus120DecibelsOfAWideFileIsFound)
{
    // A tone a millionth of full scale: 8.39 steps in 24 bits, 2147 in 32, where 16 bits would hold
    // nothing but zeros. Bin 341 of 4096 at 48000 Hz, a whole number of periods: the rectangular
    // window sees one line of the tone's amplitude, up to the rounding of the samples to integers.
    for (const auto& [bits, fullscale] : {std::pair{24, 8388607.0}, std::pair{32, 2147483647.0}}) {
        SCOPED_TRACE(testing::Message() << bits << " bits");
        const double amplitude = fullscale * 1e-6, frequency = 48000.0 * 341 / 4096;
        const std::vector<int> s = tone(4096, amplitude, frequency, 48000);
        usesignal(s, 48000, bits);
        settings("0", "24000", "0", "10", 4096, 0, 0);
        const std::size_t start = log().size();
        ffft->cfft->invalidate();
        showview();
        ASSERT_EQ(log().size(), start + 1);
        const PeakLine p = parsepeak(log().back());
        EXPECT_EQ(strings::format("%g", p.frequency), strings::format("%g", frequency));  // six digits in the log
        EXPECT_NEAR(p.amplitude, directamplitude(std::vector<double>(s.begin(), s.end()), 341), 1e-5 * amplitude);
        // The samples' rounding moves the line by less than a quarter of their smallest step.
        EXPECT_NEAR(p.amplitude, amplitude, 0.25);
    }
}

TEST_F(SpectrumTest, ConstantReportsItsMagnitudeAtZeroHertz)
{
    usesignal(std::vector<int>(256, -300));
    settings("0", "4000", "0", "400");
    showview();
    EXPECT_EQ(lastlog(), "Spectrum of samples 1 - 256  Max. amplitude: 300, at 0 Hz ");
}

TEST_F(SpectrumTest, EqualAmplitudesReportTheLowestBin)
{
    // A unit impulse has the same magnitude in every bin: each bin above 0 reads 1000 / 128, bin 0
    // reads 1000 / 256. Bin 1 lies at 8000 / 256 Hz.
    std::vector<int> s(256, 0);
    s[0] = 1000;
    usesignal(s);
    settings("0", "4000", "0", "10");
    showview();
    EXPECT_EQ(lastlog(), "Spectrum of samples 1 - 256  Max. amplitude: 7.8125, at 31.25 Hz ");

    const double m[] = {1, 3, 5, 5, 2, NAN, 5};
    EXPECT_EQ(findpeak(m, 7).bin, 2);
    EXPECT_EQ(findpeak(m, 7).amplitude, 5);
}

TEST_F(SpectrumTest, SegmentPastTheEndIsPaddedWithZeros)
{
    // 64 samples of a constant followed by nothing: the mean over 256 is a quarter of the constant,
    // the same as the direct sum over the padded block gives.
    std::vector<int> s(64, 800);
    usesignal(s);
    settings("0", "4000", "0", "1000");
    showview();
    std::vector<double> padded(256, 0);
    std::fill(padded.begin(), padded.begin() + 64, 800);
    double best = -1;
    int bin = 0;
    for (int k = 0; k < 128; ++k)
        if (directamplitude(padded, k) > best + 1e-9)
            best = directamplitude(padded, k), bin = k;
    const PeakLine p = parsepeak(lastlog());
    EXPECT_EQ(strings::format("%g", p.amplitude), strings::format("%g", best));  // six digits in the log
    EXPECT_EQ(p.frequency, bin * 8000.0 / 256);
}

TEST_F(SpectrumTest, DefaultSizeGeometryAndPaletteBar)
{
    for (int i = 0; i < 256; ++i) {  // a palette whose every entry differs from its neighbours
        state().palette[i] = static_cast<std::uint8_t>(i);
        state().palette[256 + i] = static_cast<std::uint8_t>(255 - i);
        state().palette[512 + i] = static_cast<std::uint8_t>(i * 7);
    }
    usesignal(tone(256, 1000, 1000, 8000));
    settings("0", "8000", "0", "127");
    showview();
    ASSERT_EQ(ffft->cfft->width(), 545);
    ASSERT_EQ(ffft->cfft->height(), 377);
    const PlotMap& m = state().spectrummap;
    EXPECT_EQ(m.x0, 65);
    EXPECT_EQ(m.x1, 540);
    EXPECT_EQ(m.y0, 3);
    EXPECT_EQ(m.y1, 362);
    EXPECT_DOUBLE_EQ(m.ax, 0.059375);
    EXPECT_DOUBLE_EQ(m.bx, 65);
    EXPECT_DOUBLE_EQ(m.ay, -359.0 / 127);
    EXPECT_DOUBLE_EQ(m.by, 362);

    // Rows 310 (colour 0) up to 55 (colour 255), columns 10..29.
    for (int i = 0; i < 256; ++i)
        for (int x : {10, 20, 29})
            ASSERT_EQ(pixel(x, 310 - i), palettecolour(i)) << "row " << 310 - i;
    // The white frame outlines columns 8..31 and rows 53..311: corners (8, 312) and (32, 53).
    for (int x = 8; x <= 31; ++x) {
        EXPECT_EQ(pixel(x, 53), plat::clWhite) << x;
        EXPECT_EQ(pixel(x, 311), plat::clWhite) << x;
        EXPECT_EQ(pixel(x, 312), plat::clBlack) << x;
        EXPECT_EQ(pixel(x, 52), plat::clBlack) << x;
    }
    for (int y = 53; y <= 311; ++y) {
        EXPECT_EQ(pixel(8, y), plat::clWhite) << y;
        EXPECT_EQ(pixel(31, y), plat::clWhite) << y;
        EXPECT_EQ(pixel(32, y), plat::clBlack) << y;
    }
    for (int y = 54; y <= 310; ++y) {  // inside the frame, beside the rows
        EXPECT_EQ(pixel(9, y), plat::clBlack) << y;
        EXPECT_EQ(pixel(30, y), plat::clBlack) << y;
    }
    EXPECT_EQ(pixel(20, 54), plat::clBlack);

    // The line: bin 32 (1000 Hz) at its mapped pixel; clamped into the rectangle on the top edge.
    const int px = mapvalue(1000, m.ax, m.bx, m.x0, m.x1);
    EXPECT_EQ(px, 124);
    EXPECT_EQ(pixel(px, m.y0), plat::clWhite);
    // Nothing of the line outside the rectangle: the column right of x1 holds only the axis.
    for (int y = 0; y < m.y1; ++y)
        EXPECT_EQ(pixel(m.x1 + 1, y), plat::clBlack) << y;
}

TEST_F(SpectrumTest, LineFollowsTheAmplitudesUnderEachScale)
{
    // A bin-centred tone at bin 16 (500 Hz) of amplitude 400 under limits 1..1600: the line peaks at
    // bin 16's pixel, whose height depends on the scale: a quarter of the way up (Linear), half way
    // (Sqrt), 81% of the way (Log). Above the peak the column is not white.
    const std::vector<int> s = tone(256, 400, 500, 8000);
    usesignal(s);
    const double a = directamplitude(std::vector<double>(s.begin(), s.end()), 16);
    showview();
    for (int scale : {0, 1, 2}) {
        settings("0", "4000", "1", "1600", 256, scale, 0);
        plotspectrum();
        const PlotMap& m = state().spectrummap;
        const auto g = [&](double v) { return scale == 0 ? v : scale == 1 ? std::sqrt(v) : std::log(v); };
        const double gv = scale == 2 ? std::log(a + 0.00001) : g(a);
        const int py = static_cast<int>(m.y1 + (gv - g(1)) * (m.y0 - m.y1) / (g(1600) - g(1)));
        const int px = mapvalue(500, m.ax, m.bx, m.x0, m.x1);
        EXPECT_EQ(px, 124);
        EXPECT_EQ(pixel(px, py), plat::clWhite) << "scale " << scale << " py " << py;
        for (int y = m.y0; y < py - 1; ++y)
            ASSERT_NE(pixel(px, y), plat::clWhite) << "scale " << scale << " y " << y;
    }
}

TEST_F(SpectrumTest, MissingFileLeavesTheViewBlackAndTheFlag)
{
    usesignal(tone(256, 100, 1000, 8000));
    settings("0", "4000", "0", "127");
    showview();
    ASSERT_EQ(state().spectrumplotted, 1);
    std::filesystem::remove(state().currentfile);
    fpfft->tfftsmin->setText("5");
    plotspectrum();
    EXPECT_EQ(lastlog(), state().currentfile + ": No such file or directory");
    EXPECT_EQ(ffft->caption(), "Spectrum at samples 1-256");
    EXPECT_EQ(state().spectrumplotted, 1);
    for (int y = 0; y < 377; y += 5)
        for (int x = 0; x < 545; x += 5)
            ASSERT_EQ(pixel(x, y), plat::clBlack) << x << "," << y;
}

TEST_F(SpectrumTest, DegenerateLimitsClearTheViewAndLogOneLine)
{
    struct Case {
        const char *fmin, *fmax, *amin, *amax;
        int scale;
        const char* line;
    };
    const Case cases[] = {
        {"100", "100", "0", "127", 0, "Cannot plot: frequency limits 100 and 100"},
        {"0", "4000", "5", "5", 0, "Cannot plot: amplitude limits 5 and 5"},
        {"0", "4000", "0", "127", 2, "Cannot plot: amplitude limits 0 and 127"},    // ln 0, not committed
        {"0", "4000", "-1", "127", 1, "Cannot plot: amplitude limits -1 and 127"},  // root of -1
        {"0", "4000", "-1", "-2", 2, "Cannot plot: amplitude limits -1 and -2"},
        {"0", "1e-310", "0", "127", 0, "Cannot plot: frequency limits 0 and 1e-310"},  // too close to scale
        {"0", "4000", "-1e308", "1e308", 0, "Cannot plot: amplitude limits -1e+308 and 1e+308"},
    };
    usesignal(tone(256, 100, 1000, 8000));
    showview();
    for (const Case& c : cases) {
        settings("0", "4000", "0", "127");
        plotspectrum();
        ASSERT_EQ(state().spectrumplotted, 1);
        settings(c.fmin, c.fmax, c.amin, c.amax, 256, c.scale);
        const size_t before = log().size();
        plotspectrum();
        ASSERT_EQ(log().size(), before + 1);
        EXPECT_EQ(lastlog(), c.line);
        EXPECT_EQ(state().spectrumplotted, 0);
        for (int y = 0; y < 377; y += 3)
            for (int x = 0; x < 545; x += 3)
                ASSERT_EQ(pixel(x, y), plat::clBlack) << c.line << " at " << x << "," << y;
    }
}

int openfiles()
{
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
        n += (void(e), 1);
    return n;
}

TEST_F(SpectrumTest, BadFftLengthRaisesAndClosesTheFile)
{
    usesignal(tone(256, 100, 1000, 8000));
    settings("0", "4000", "0", "127");
    showview();
    const int before = openfiles();
    const size_t lines = log().size();
    fpspectrum->tfftsize->setText("2.5");
    EXPECT_THROW(plotspectrum(), strings::ConversionError);
    EXPECT_EQ(openfiles(), before);
    EXPECT_EQ(log().size(), lines);
}

TEST_F(SpectrumTest, FftLengthIsRoundedAtUse)
{
    usesignal(std::vector<int>(20000, 10));
    struct Case {
        const char* text;
        unsigned long to;
    };
    for (const Case c : {Case{"1", 4}, Case{"2", 4}, Case{"300", 512}, Case{"100000", 16384}}) {
        settings("0", "4000", "0", "127");
        fpspectrum->tfftsize->setText(c.text);
        showview();
        plotspectrum();
        EXPECT_EQ(parsepeak(lastlog()).to, c.to) << c.text;
    }
}

}  // namespace
