// Key L in the spectrogram: the frequency axis by its logarithm, from the first bin when the minimum
// is 0; every row filled from the bins; the band, the keys, the wheel and the read-out in hertz on
// that axis; L twice gives the linear picture back; nothing before the view is drawn.
#include <QImage>
#include <cmath>

#include "analyser/shell/viewevents.h"
#include "core/text/convert.h"
#include "core/text/format.h"
#include "platform/ui.h"
#include "views/spectrogram/fixture.h"

namespace {

using spectrogramtest::sines;

class SpectrogramLogAxis : public spectrogramtest::SpectrogramView {
protected:
    // 16000 samples at 8000 Hz, N = 256 (bins of 31.25 Hz), rectangular window, "Linear" 0..127.5 (the
    // colour index of an amplitude a is floor(2a)), shown over 0..4000 Hz: on the logarithmic axis
    // 31.25 Hz (the first bin) lies on the bottom row 332 and 4000 Hz, 7 octaves higher, on the top
    // row 3, 47 rows an octave. Sines at bins 1, 2, 3, 20 and 100 get the levels 100, 80, 60, 60, 40.
    void SetUp() override
    {
        SpectrogramView::SetUp();
        usesignal(sines(16000, 256, {1, 2, 3, 20, 100}, {50.25, 40.25, 30.25, 30.25, 20.25}), 8000);
        setfields("256", "128", "1", "7999", "0", "4000", "0", "127.5");
        fpspectrum->slog->setItemIndex(0);
        fpspectrum->swindow->setItemIndex(0);
    }

    void draw()
    {
        plotspectrogram();
        ASSERT_EQ(state().spectrogramplotted, 1);
    }
    void key(char c) { fspectrum->FormKeyPress(c); }
    std::string text(plat::Edit* e) { return e->text(); }
    double number(plat::Edit* e) { return strings::strtofloat(e->text()); }

    // The frequency at pixel row p of the logarithmic axis from 31.25 Hz (row 332) to 4000 Hz (row 3).
    static double frequency(double p) { return 31.25 * std::pow(2.0, 7 * (332 - p) / 329); }
};

// Every row of a column shows the bin its centre frequency falls in: bin 1 (31.25..62.5 Hz) the 47
// rows 285..331, bin 2 (up to 93.75 Hz, at pixel 332 - 47 log2 3 = 257.51) rows 258..284, bin 3 (up
// to 125 Hz, pixel 238) rows 238..257, bin 20 (625..656.25 Hz, pixels 128.87..125.56) rows
// 126..128. Where several bins share a row the row shows the loudest: bin 100's centre, 3140.6 Hz,
// lies at pixel 19.40.
TEST_F(SpectrogramLogAxis, EveryRowShowsTheBinItsCentreFallsIn)
{
    state().showgrid = 0;
    draw();
    key('l');
    ASSERT_EQ(state().spectrogramplotted, 1);
    EXPECT_EQ(state().spectrogramlogaxis, 1);
    EXPECT_EQ(fspectrum->caption(), "Spectrogram (logarithmic frequency)");
    const PlotMap& m = state().spectrogrammap;
    EXPECT_NEAR(m.ay * std::log(31.25) + m.by, 332, 1e-9);
    EXPECT_NEAR(m.ay * std::log(4000.0) + m.by, 3, 1e-9);

    const int x = 500;
    const struct {
        int row, level;
    } rows[] = {{331, 100}, {300, 100}, {285, 100}, {284, 80}, {270, 80}, {258, 80}, {257, 60}, {238, 60}, {237, 0},
                {129, 0},   {128, 60},  {127, 60},  {126, 60}, {125, 0},  {20, 0},   {19, 40},  {18, 0},   {3, 0}};
    for (const auto& r : rows)
        EXPECT_EQ(level(x, r.row), r.level) << "row " << r.row;
    for (int y = 3; y <= 331; ++y)
        EXPECT_GE(level(x, y), 0) << "row " << y << " is a cell";
    EXPECT_EQ(pixel(x, 332), plat::clWhite);  // the axis on top
    EXPECT_EQ(text(fpspectrum->tfmin), "0");  // the field keeps its 0; only the drawing starts at 31.25
}

TEST_F(SpectrogramLogAxis, LTwiceGivesTheLinearPictureAgain)
{
    draw();
    const QImage linear = image();
    const PlotMap before = state().spectrogrammap;
    key('L');
    EXPECT_FALSE(image() == linear);
    EXPECT_EQ(fspectrum->caption(), "Spectrogram (logarithmic frequency)");
    key('l');
    EXPECT_EQ(state().spectrogramlogaxis, 0);
    EXPECT_EQ(fspectrum->caption(), "Spectrogram");
    EXPECT_TRUE(image() == linear);
    EXPECT_EQ(state().spectrogrammap.ay, before.ay);
    EXPECT_EQ(state().spectrogrammap.by, before.by);
}

TEST_F(SpectrogramLogAxis, LOnAViewNotDrawnDoesNothing)
{
    const QImage blank = image();
    key('l');  // a signal, but no drawing yet
    EXPECT_EQ(state().spectrogramlogaxis, 0);
    EXPECT_EQ(fspectrum->caption(), "Spectrogram");
    EXPECT_TRUE(image() == blank);

    draw();
    spectrogramcommit();  // a parameter field was left: the view answers nothing until drawn again
    const QImage drawn = image();
    key('L');
    EXPECT_EQ(state().spectrogramlogaxis, 0);
    EXPECT_EQ(fspectrum->caption(), "Spectrogram");
    EXPECT_TRUE(image() == drawn);
}

// A band from row 50 to row 150: 2000 Hz at row 50 (6 of the 7 octaves up) and
// 31.25 * 2^(7 * 182 / 329) = 457.66 Hz at row 150 become the limits; the samples as on the linear
// axis.
TEST_F(SpectrogramLogAxis, ABandWritesTheFrequenciesAtItsEdges)
{
    draw();
    key('l');
    fspectrum->boxMouseDown(plat::MouseButton::Left, 101, 51);
    fspectrum->boxMouseMove(301, 151, true);
    fspectrum->boxMouseUp(plat::MouseButton::Left, 301, 151);
    EXPECT_EQ(text(fpspectrum->tsmin), "292");
    EXPECT_EQ(text(fpspectrum->tsdelta), "1668");
    EXPECT_EQ(text(fpspectrum->tfmax), "2000");
    EXPECT_NEAR(number(fpspectrum->tfmin), frequency(150), 1e-5 * frequency(150));
    EXPECT_NEAR(number(fpspectrum->tfmin), 457.66, 0.01);
    // Drawn again between them: the old edges' frequencies now on the bottom and top rows.
    ASSERT_EQ(state().spectrogramplotted, 1);
    const PlotMap& m = state().spectrogrammap;
    EXPECT_NEAR(std::exp((332 - m.by) / m.ay), number(fpspectrum->tfmin), 1e-9 * 457.7);
    EXPECT_NEAR(std::exp((3 - m.by) / m.ay), 2000, 1e-9 * 2000);
}

TEST_F(SpectrogramLogAxis, TheReadOutAndTheTipGiveTheFrequencyInHertz)
{
    draw();
    key('l');
    EXPECT_EQ(spectrogramhover(301, 51).text, "H=1961.13 F=2000 Hz");
    EXPECT_EQ(spectrogramhover(301, 151).text, strings::format("H=1961.13 F=%g Hz", frequency(150)));
}

// "+" and "-" halve and double the range in octaves, keeping the bottom (31.25 Hz, the first bin,
// for a minimum of 0); the arrows move both limits by a quarter of the octaves: 7/4, a factor of
// 2^1.75 = 3.3636. Each key reads the fields as the last one wrote them, to six digits.
TEST_F(SpectrogramLogAxis, KeysZoomAndPanInRatio)
{
    draw();
    key('l');
    key('+');
    EXPECT_EQ(text(fpspectrum->tfmin), "0");
    EXPECT_EQ(text(fpspectrum->tfmax), "353.553");  // 31.25 * 2^3.5
    key('-');
    EXPECT_NEAR(number(fpspectrum->tfmax), 4000, 0.05);

    fpspectrum->tfmax->setText("4000");
    draw();
    fspectrum->FormKeyDown(plat::Key::Up);
    EXPECT_EQ(text(fpspectrum->tfmin), "105.112");  // 31.25 * 2^1.75
    EXPECT_EQ(text(fpspectrum->tfmax), "13454.3");
    fspectrum->FormKeyDown(plat::Key::Down);  // back, but for the fields' six digits
    EXPECT_NEAR(number(fpspectrum->tfmin), 31.25, 1e-3);
    EXPECT_NEAR(number(fpspectrum->tfmax), 4000, 0.05);
    EXPECT_EQ(state().spectrogramplotted, 1);
}

// Ctrl+wheel zooms the frequency axis around the frequency under the pointer by ratio: one notch in
// at 2000 Hz from 31.25..4000 gives sqrt(2000 * 31.25) = 250 .. sqrt(2000 * 4000) = 2828.43, with
// 2000 Hz still under the pointer; out past the whole range gives the first bin to half the rate.
TEST_F(SpectrogramLogAxis, TheWheelZoomsTheFrequencyAxisInRatio)
{
    draw();
    key('l');
    spectrogramwheel(301, 51, 1, false, true);
    EXPECT_EQ(text(fpspectrum->tfmin), "250");
    EXPECT_EQ(text(fpspectrum->tfmax), "2828.43");
    const PlotMap& m = state().spectrogrammap;
    EXPECT_NEAR(std::exp((50 - m.by) / m.ay), 2000, 0.01);
    spectrogramwheel(301, 51, -3, false, true);
    EXPECT_EQ(text(fpspectrum->tfmin), "31.25");
    EXPECT_EQ(text(fpspectrum->tfmax), "4000");
}

// Limits that have no logarithm end the drawing with the line of degenerate limits; a minimum
// below 0 is drawn from the first bin like 0.
TEST_F(SpectrogramLogAxis, AMaximumAtOrBelowZeroCannotBeDrawn)
{
    draw();
    key('l');
    fpspectrum->tfmin->setText("-100");
    plotspectrogram();
    EXPECT_EQ(state().spectrogramplotted, 1);
    EXPECT_NEAR(state().spectrogrammap.ay * std::log(31.25) + state().spectrogrammap.by, 332, 1e-9);
    fpspectrum->tfmax->setText("-5");
    plotspectrogram();
    EXPECT_EQ(state().spectrogramplotted, 0);
    EXPECT_EQ(loglines().back(), "Cannot plot: frequency limits 31.25 and -5");
}

}  // namespace
