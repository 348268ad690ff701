// The spectrum view's interaction, driven through the window's mouse and key handlers.
#include <QImage>
#include <cmath>

#include "analyser/shell/viewevents.h"
#include "analyser/views/spectrum/spectrum.h"
#include "core/text/convert.h"
#include "core/text/format.h"
#include "platform/qtinternal.h"
#include "spectrumfixture.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// Fixture with a tone of amplitude 60 at 1000 Hz, sampled at 8000 Hz and 4096 samples long. The
// tests draw it through plot(), send mouse and key events straight to the form's handlers, then
// check the limit fields, the log and the pixels. The log serves as a redraw counter, since each
// drawing adds one line.
class SpectrumEvents : public SpectrumTest {
protected:
    void SetUp() override
    {
        SpectrumTest::SetUp();
        std::vector<int> s(4096);
        // Eight samples per period put the tone exactly on bin 32 of a 256-point spectrum (31.25
        // Hz per bin).
        for (int t = 0; t < 4096; ++t)
            s[t] = static_cast<int>(std::lround(60 * std::cos(2 * pi * 1000 * t / 8000.0)));
        usesignal(s);
    }

    // Draws the view with these limits under the given scale (item of "Amplitude scale").
    void plot(const char* fmin, const char* fmax, const char* amin, const char* amax, int scale)
    {
        settings(fmin, fmax, amin, amax, 256, scale, 0);
        showview();
        plotspectrum();
        // A fatal assertion in a helper leaves only the helper: after a failed drawing the calling
        // test still runs on.
        ASSERT_EQ(state().spectrumplotted, 1);
    }

    // The order is fmin, fmax, amin, amax. The comparison is on text, so expected values carry the
    // six significant digits that the fields hold.
    std::vector<std::string> limits() const
    {
        return {fpfft->tfftfmin->text(), fpfft->tfftfmax->text(), fpfft->tfftamin->text(), fpfft->tfftamax->text()};
    }

    // A deep copy, so that later drawing in the box cannot alter a picture kept for comparison.
    QImage picture() const { return plat::paintBoxImage(*ffft->cfft).copy(); }

    void key(char c) { ffft->FormKeyPress(c); }
};

TEST_F(SpectrumEvents, DragZoomsBothAxes)
{
    plot("0", "8000", "0", "127", 0);
    // Colours are taken before the drag, because exclusive-or makes the expected outline depend on
    // what lay beneath it.
    const plat::Colour corner = pixel(199, 99), side = pixel(250, 178), inside = pixel(250, 150);
    const size_t lines = log().size();
    // Mouse coordinates are one more than plot pixels in both directions: the press at (200, 100)
    // is pixel (199, 99).
    ffft->boxMouseDown(plat::MouseButton::Left, 200, 100);
    ffft->boxMouseMove(250, 150, true);
    ffft->boxMouseMove(300, 180, true);
    // The band's outline from (199, 99) to (299, 179), white over black by exclusive-or.
    const Band& b = state().spectruminput.band;
    EXPECT_EQ(b.active, 1);
    EXPECT_EQ(b.bandx1, 199);
    EXPECT_EQ(b.bandy1, 99);
    EXPECT_EQ(b.bandx2, 299);
    EXPECT_EQ(b.bandy2, 179);
    // The outline covers columns 199..298 and rows 99..178.
    EXPECT_EQ(pixel(199, 99), corner ^ plat::clWhite);
    EXPECT_EQ(pixel(250, 178), side ^ plat::clWhite);
    EXPECT_EQ(pixel(250, 150), inside);  // the interior is left as it was (and so is the first band's edge)
    EXPECT_EQ(limits(), (std::vector<std::string>{"0", "8000", "0", "127"}));  // nothing until release
    EXPECT_EQ(log().size(), lines);

    ffft->boxMouseUp(plat::MouseButton::Left, 300, 180);
    EXPECT_EQ(state().spectruminput.band.active, 0);
    // With columns 65..540 for 0..8000 Hz, pixel 199 reads (199 - 65) * 8000 / 475 = 2256.84 and
    // pixel 299 reads 3941.05. With rows 3..362 for 127..0, row 99 reads (362 - 99) * 127 / 359 =
    // 93.039 and row 179 reads 64.7382.
    EXPECT_EQ(limits(), (std::vector<std::string>{"2256.84", "3941.05", "64.7382", "93.039"}));
    EXPECT_EQ(log().size(), lines + 1);  // redrawn
    // The pen must leave exclusive-or mode after the band, or later drawing would combine with the
    // old pixels instead of replacing them.
    EXPECT_EQ(ffft->cfft->canvas().penMode(), plat::PenMode::Copy);
    // The new scale comes from the rounded texts in the fields, not from the exact frequencies
    // under the pointer, hence the six-digit numbers here.
    EXPECT_DOUBLE_EQ(state().spectrummap.ax, 475 / (3941.05 - 2256.84));
}

TEST_F(SpectrumEvents, DragUnderSqrtAndLogConvertsBackThroughTheScale)
{
    // Limits 1..10000: under "Sqrt" row y reads t = 100 - 99 (y - 3) / 359, squared; under "Log"
    // e^t - 0.00001 with t = ln 10000 (362 - y) / 359.
    for (int scale : {1, 2}) {
        plot("0", "8000", "1", "10000", scale);
        // The drag spans the whole plot, pixels (65, 3) to (540, 362), so converting back should
        // return the starting limits. Under "Log" the bottom row has t = 0 and gives 1 - 0.00001 =
        // 0.99999; at the top the offset vanishes in the rounding to six digits.
        ffft->boxMouseDown(plat::MouseButton::Left, 66, 4);
        ffft->boxMouseMove(541, 363, true);
        ffft->boxMouseUp(plat::MouseButton::Left, 541, 363);
        EXPECT_EQ(limits(), (std::vector<std::string>{"0", "8000", scale == 1 ? "1" : "0.99999", "10000"})) << scale;
    }
}

TEST_F(SpectrumEvents, DragLeftUpOrClickChangesNothingAndLeavesNoBand)
{
    plot("0", "8000", "0", "127", 0);
    const QImage before = picture();
    const size_t lines = log().size();
    const int moves[][2] = {{150, 180}, {300, 50}, {200, 100}};  // left, up, no movement
    for (const auto& to : moves) {
        ffft->boxMouseDown(plat::MouseButton::Left, 200, 100);
        ffft->boxMouseMove(to[0], to[1], true);
        ffft->boxMouseUp(plat::MouseButton::Left, to[0], to[1]);
        EXPECT_EQ(limits(), (std::vector<std::string>{"0", "8000", "0", "127"}));
        EXPECT_EQ(log().size(), lines);
        // Comparing whole pictures shows that no trace of a rectangle from the move stays behind
        // after the release.
        EXPECT_TRUE(picture() == before) << to[0] << "," << to[1];
        EXPECT_EQ(ffft->cfft->canvas().penMode(), plat::PenMode::Copy);
    }
}

TEST_F(SpectrumEvents, KeyDuringDragRedrawsAndTheBandStaysActive)
{
    plot("0", "8000", "0", "127", 0);
    const QImage before = picture();
    const size_t lines = log().size();
    ffft->boxMouseDown(plat::MouseButton::Left, 200, 100);
    ffft->boxMouseMove(300, 180, true);
    key('a');  // not a zoom: only a redraw, which wipes the rectangle
    EXPECT_EQ(log().size(), lines + 1);
    EXPECT_TRUE(picture() == before);
    EXPECT_EQ(state().spectruminput.band.active, 1);
    EXPECT_EQ(fpfft->tfftfmax->text(), "8000");
    // The band kept its starting corner through the redraw, so the release gives the same limits
    // as the uninterrupted drag in DragZoomsBothAxes.
    ffft->boxMouseUp(plat::MouseButton::Left, 300, 180);
    EXPECT_EQ(limits(), (std::vector<std::string>{"2256.84", "3941.05", "64.7382", "93.039"}));
}

TEST_F(SpectrumEvents, FrequencyKeys)
{
    plot("0", "8000", "0", "127", 0);
    // The steps form a chain, each starting from the limits the one before left. "a" halves the
    // span and "r" doubles it with fmin held; "," and "." shift both limits by a quarter of the
    // span, here 8000 / 4 = 2000 Hz.
    const struct {
        char key;
        const char *fmin, *fmax;
    } steps[] = {{'a', "0", "4000"},     {'R', "0", "8000"}, {',', "-2000", "6000"}, {'.', "0", "8000"},
                 {'<', "-2000", "6000"}, {'>', "0", "8000"}, {'A', "0", "4000"},     {'r', "0", "8000"}};
    for (const auto& s : steps) {
        const size_t lines = log().size();
        key(s.key);
        EXPECT_EQ(fpfft->tfftfmin->text(), s.fmin) << s.key;
        EXPECT_EQ(fpfft->tfftfmax->text(), s.fmax) << s.key;
        EXPECT_EQ(log().size(), lines + 1) << s.key;
    }
}

struct AmplitudeCase {
    int scale;
    const char *amin, *amax;
    char code;  // '+', '-', '^' (Up arrow), '_' (Down arrow)
    const char *newmin, *newmax;
};

TEST_F(SpectrumEvents, AmplitudeKeysUnderEachScale)
{
    // The keys work on the scaled axis: "+" halves the span and "-" doubles it from a fixed
    // bottom, and the arrows shift by a quarter. Under "Sqrt" 1..100 has roots 1..10, so "+" gives
    // (1 + 4.5)^2 = 30.25 and Up gives 3.25^2 = 10.5625 and 12.25^2 = 150.062. Where Down stops at
    // 0.01, the root span is kept: 4..100 has span 8, so the top is (0.1 + 8)^2 = 65.61. Under
    // "Log" 0.01..100 is four decades, so an arrow moves one decade.
    const AmplitudeCase cases[] = {
        {0, "0", "127", '+', "0", "63.5"},          {0, "0", "63.5", '-', "0", "127"},
        {0, "0", "127", '^', "31.75", "158.75"},    {0, "0", "127", '_', "-31.75", "95.25"},
        {1, "1", "100", '+', "1", "30.25"},         {1, "1", "100", '-', "1", "361"},
        {1, "1", "100", '^', "10.5625", "150.062"}, {1, "9", "100", '_', "1.5625", "68.0625"},
        {1, "0.01", "100", '_', "0.01", "100"},  // d = 2.475 >= 0.1: bottom stops at 0.01, span kept
        {1, "4", "100", '_', "0.01", "65.61"},   // d = 2 = sqrt(4): not below, so the same stop
        {2, "0.01", "100", '^', "0.1", "1000"},     {2, "0.01", "100", '+', "0.01", "1"},
        {2, "0.01", "100", '-', "0.01", "1e+06"},   {2, "0.01", "100", '_', "0.001", "10"},
    };
    for (const AmplitudeCase& c : cases) {
        // Drawn afresh for each case, so unlike the frequency steps these do not build on each
        // other.
        plot("0", "8000", c.amin, c.amax, c.scale);
        const size_t lines = log().size();
        if (c.code == '^')
            ffft->FormKeyDown(plat::Key::Up);
        else if (c.code == '_')
            ffft->FormKeyDown(plat::Key::Down);
        else
            key(c.code);
        EXPECT_EQ(fpfft->tfftamin->text(), c.newmin) << c.scale << " " << c.amin << ".." << c.amax << " " << c.code;
        EXPECT_EQ(fpfft->tfftamax->text(), c.newmax) << c.scale << " " << c.amin << ".." << c.amax << " " << c.code;
        EXPECT_EQ(log().size(), lines + 1);
    }
}

TEST_F(SpectrumEvents, SegmentSteps)
{
    plot("0", "4000", "0", "127", 0);
    // The square brackets move by this shift, the braces by one sample. From 1 the chain runs 2,
    // 130, 129, 1, and then 1 - 128 = -127, which is out of range.
    fpspectrum->tshift->setText("128");
    const struct {
        char key;
        const char* first;
        const char* line;
    } steps[] = {
        {'}', "2", "Spectrum of samples 2 - 257"},     {']', "130", "Spectrum of samples 130 - 385"},
        {'{', "129", "Spectrum of samples 129 - 384"}, {'[', "1", "Spectrum of samples 1 - 256"},
        {'[', "1", "Spectrum of samples 1 - 256"},  // -127 is brought back to 1 by the drawing
    };
    for (const auto& s : steps) {
        const size_t lines = log().size();
        key(s.key);
        EXPECT_EQ(fpfft->tfftsmin->text(), s.first) << s.key;
        ASSERT_EQ(log().size(), lines + 1);
        // rfind with position 0 is a prefix test: the rest of the log line is left open.
        EXPECT_EQ(lastlog().rfind(s.line, 0), 0u) << lastlog();
    }
    EXPECT_EQ(ffft->caption(), "Spectrum at samples 1-256");
}

TEST_F(SpectrumEvents, ReadoutShowsFrequencyAndAmplitudeWithoutRedrawing)
{
    plot("0", "8000", "0", "127", 0);
    const QImage plain = picture();
    const size_t lines = log().size();
    // The middle button shows the read-out. It changes the picture but adds no log line, which
    // tells it from a redraw.
    ffft->boxMouseDown(plat::MouseButton::Middle, 200, 100);
    EXPECT_EQ(log().size(), lines);
    const QImage shown = picture();
    EXPECT_FALSE(shown == plain);

    // The same text drawn by hand where the read-out goes: F at pixel 199, M at row 99.
    plotspectrum();
    plat::Canvas& c = ffft->cfft->canvas();
    c.setBrushColour(plat::clBlack);
    // The background is cleared before the text, as the read-out does; without it the plot would
    // show between the letters and the pictures would differ.
    c.fillRect(66, 2, 215, 14);
    c.textOut(66, 3, "F=2256.84 Hz M=93.039");
    EXPECT_TRUE(picture() == shown);

    // The space bar reads at the last pointer position; the right button does nothing.
    plotspectrum();
    // A move with no button held just sets the position that the space bar then reads.
    ffft->boxMouseMove(200, 100, false);
    key(' ');
    EXPECT_TRUE(picture() == shown);
    // Drawing again wipes the read-out, so the right button is tested against a plain plot.
    plotspectrum();
    const QImage again = picture();
    ffft->boxMouseDown(plat::MouseButton::Right, 200, 100);
    ffft->boxMouseUp(plat::MouseButton::Right, 200, 100);
    EXPECT_TRUE(picture() == again);
    EXPECT_EQ(limits(), (std::vector<std::string>{"0", "8000", "0", "127"}));
}

TEST_F(SpectrumEvents, ReadoutUnderLogUsesTheOffset)
{
    plot("0", "8000", "0.01", "100", 2);
    const QImage plain = picture();
    ffft->boxMouseDown(plat::MouseButton::Middle, 66, 363);  // pixel (65, 362): fmin and amin
    const QImage shown = picture();
    plotspectrum();
    // The redraw must give back the plain plot exactly, otherwise the text drawn by hand below
    // would be compared over a different background.
    ASSERT_TRUE(picture() == plain);
    plat::Canvas& c = ffft->cfft->canvas();
    c.fillRect(66, 2, 215, 14);
    // The logarithmic scale adds the level relative to the 16-bit full scale.
    const double m = 0.01 - 0.00001;
    // Here m = 0.00999, so the level is 20 log10(0.00999 / 32767) = -130.3 dBFS.
    c.textOut(66, 3, strings::format("F=%g Hz M=%g %.1f dBFS", 0.0, m, 20 * std::log10(m / 32767)));
    EXPECT_TRUE(picture() == shown);
}

TEST_F(SpectrumEvents, GridKeyTogglesTheSharedSwitch)
{
    plot("0", "8000", "0", "127", 0);
    // The vertical grid line at 1000 Hz: dotted grey in column floor(1000 * 0.059375 + 65 + 0.5) = 124.
    auto greys = [&] {
        int n = 0;
        for (int y = 3; y < 362; ++y)
            n += pixel(124, y) == plat::clSilver;
        return n;
    };
    // A threshold rather than an exact count: the line is dotted, and the tone's peak at 1000 Hz
    // falls in this same column and can cover some dots.
    ASSERT_GT(greys(), 100);
    key('g');
    EXPECT_EQ(state().showgrid, 0);
    EXPECT_EQ(greys(), 0);
    key('G');
    EXPECT_EQ(state().showgrid, 1);
    EXPECT_GT(greys(), 100);
}

TEST_F(SpectrumEvents, NothingWhileNotPlotted)
{
    plot("0", "8000", "0", "127", 0);
    // The drawn picture stays on screen while its flag is cleared, so the handlers must go by the
    // flag and not by what is visible.
    fpfft->tfftfmax->fireExit();  // leaving a field clears the flag
    ASSERT_EQ(state().spectrumplotted, 0);
    const QImage before = picture();
    const size_t lines = log().size();
    for (char c : std::string("aAr,.<>+-}{][gG 12"))
        key(c);
    ffft->FormKeyDown(plat::Key::Up);
    ffft->FormKeyDown(plat::Key::Down);
    // The press is refused, so the move and release that follow have no band to draw or apply.
    ffft->boxMouseDown(plat::MouseButton::Left, 200, 100);
    ffft->boxMouseMove(300, 180, true);
    ffft->boxMouseUp(plat::MouseButton::Left, 300, 180);
    ffft->boxMouseDown(plat::MouseButton::Middle, 200, 100);
    EXPECT_EQ(limits(), (std::vector<std::string>{"0", "8000", "0", "127"}));
    EXPECT_EQ(fpfft->tfftsmin->text(), "1");
    EXPECT_EQ(state().showgrid, 1);
    EXPECT_EQ(state().spectruminput.band.active, 0);
    // Each key and press writes one line that says how to draw the view again; nothing else is logged.
    ASSERT_GT(log().size(), lines);
    for (std::size_t i = lines; i < log().size(); ++i)
        EXPECT_EQ(log()[i].rfind("Key ignored: the spectrum ", 0), 0u) << log()[i];
    EXPECT_TRUE(picture() == before);
}

TEST_F(SpectrumEvents, ArrowsLeftRightAndOtherKeysDoNothing)
{
    plot("0", "8000", "0", "127", 0);
    const QImage before = picture();
    const size_t lines = log().size();
    ffft->FormKeyDown(plat::Key::Left);
    ffft->FormKeyDown(plat::Key::Right);
    ffft->FormKeyDown(plat::Key::Other);
    // On a drawn view a key without a meaning is silent, whereas on a view not plotted the keys
    // leave a line in the log.
    for (char c : std::string("()xzU@\x1b"))
        key(c);
    EXPECT_EQ(limits(), (std::vector<std::string>{"0", "8000", "0", "127"}));
    EXPECT_EQ(log().size(), lines);
    EXPECT_TRUE(picture() == before);
}

}  // namespace
