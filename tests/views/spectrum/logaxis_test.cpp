// Key L in the spectrum: the frequency axis by its logarithm, from the first bin when the minimum is
// 0, with decade lines; the band, the keys and the wheel in hertz on that axis; L twice gives the
// linear picture back; nothing before the view is drawn.
#include <QImage>
#include <cmath>
#include <cstdlib>

#include "analyser/shell/viewevents.h"
#include "analyser/views/spectrum/spectrum.h"
#include "core/text/convert.h"
#include "core/text/format.h"
#include "platform/qtinternal.h"
#include "spectrumfixture.h"

namespace {

constexpr double pi = 3.14159265358979323846;

class SpectrumLogAxis : public SpectrumTest {
protected:
    // A cosine of amplitude 1000 at bin 16 (500 Hz) of N = 256 at 8000 Hz, shown over 0..4000 Hz and
    // 0..1200 "Linear" with the rectangular window in the default box (columns 65..540, rows
    // 3..362). On the logarithmic axis 31.25 Hz (the first bin) lies on column 65 and 4000 Hz, 7
    // octaves higher, on column 540; 500 Hz, 4 octaves up, at 65 + 475 * 4 / 7 = 336.43. The peak's
    // row is 362 - 359 * 1000 / 1200 = 62.83.
    void SetUp() override
    {
        SpectrumTest::SetUp();
        std::vector<int> s(4096);
        for (int t = 0; t < 4096; ++t)
            s[static_cast<size_t>(t)] = static_cast<int>(std::lround(1000 * std::cos(2 * pi * 500 * t / 8000.0)));
        usesignal(s);
        settings("0", "4000", "0", "1200", 256, 0, 0);
    }

    void draw()
    {
        showview();
        plotspectrum();
        ASSERT_EQ(state().spectrumplotted, 1);
    }
    void key(char c) { ffft->FormKeyPress(c); }
    QImage picture() const { return plat::paintBoxImage(*ffft->cfft).copy(); }
    std::string text(plat::Edit* e) { return e->text(); }
    double number(plat::Edit* e) { return strings::strtofloat(e->text()); }

    // The frequency at pixel column p of the logarithmic axis from 31.25 Hz (65) to 4000 Hz (540).
    static double frequency(double p) { return 31.25 * std::pow(2.0, 7 * (p - 65) / 475); }
};

TEST_F(SpectrumLogAxis, LTwiceGivesTheLinearPictureAgain)
{
    draw();
    const QImage linear = picture();
    EXPECT_EQ(pixel(124, 62), plat::clWhite);  // the peak on the linear axis: 65 + 475 / 8 = 124.4
    key('l');
    EXPECT_EQ(state().spectrumlogaxis, 1);
    EXPECT_EQ(ffft->caption(), "Spectrum at samples 1-256 (logarithmic frequency)");
    EXPECT_EQ(pixel(336, 62), plat::clWhite);
    EXPECT_NE(pixel(124, 62), plat::clWhite);
    const PlotMap& m = state().spectrummap;
    EXPECT_NEAR(m.ax * std::log(31.25) + m.bx, 65, 1e-9);
    EXPECT_NEAR(m.ax * std::log(4000.0) + m.bx, 540, 1e-9);
    key('L');
    EXPECT_EQ(state().spectrumlogaxis, 0);
    EXPECT_EQ(ffft->caption(), "Spectrum at samples 1-256");
    EXPECT_TRUE(picture() == linear);
}

// The grid steps by decades: yellow dotted columns at 100 Hz (65 + 475 log2(3.2) / 7 = 178.87,
// rounded to 179) and 1000 Hz (404.29), grey ones at 200 Hz (246.74) and 40 Hz (89.18).
TEST_F(SpectrumLogAxis, TheGridMarksDecades)
{
    draw();
    key('l');
    auto count = [&](int x, plat::Colour c) {
        int n = 0;
        for (int y = 3; y < 362; ++y)
            n += pixel(x, y) == c;
        return n;
    };
    for (int x : {179, 404})
        EXPECT_GT(count(x, plat::clYellow), 150) << "column " << x;
    for (int x : {247, 89})
        EXPECT_GT(count(x, plat::clSilver), 150) << "column " << x;
    EXPECT_EQ(count(300, plat::clSilver) + count(300, plat::clYellow), 0);
}

TEST_F(SpectrumLogAxis, LOnAViewNotDrawnDoesNothing)
{
    key('l');
    EXPECT_EQ(state().spectrumlogaxis, 0);
    EXPECT_EQ(ffft->caption(), "Spectrum");
    draw();
    spectrumcommit();
    const QImage drawn = picture();
    key('L');
    EXPECT_EQ(state().spectrumlogaxis, 0);
    EXPECT_TRUE(picture() == drawn);
}

// A band from column 200 to 300 writes the frequencies there, 31.25 * 2^(7 * 135 / 475) = 124.10 Hz
// and 31.25 * 2^(7 * 235 / 475) = 344.63 Hz; the amplitudes as on the linear axis.
TEST_F(SpectrumLogAxis, ABandWritesTheFrequenciesAtItsEdges)
{
    draw();
    key('l');
    ffft->boxMouseDown(plat::MouseButton::Left, 201, 101);
    ffft->boxMouseMove(301, 181, true);
    ffft->boxMouseUp(plat::MouseButton::Left, 301, 181);
    EXPECT_NEAR(number(fpfft->tfftfmin), frequency(200), 1e-5 * frequency(200));
    EXPECT_NEAR(number(fpfft->tfftfmax), frequency(300), 1e-5 * frequency(300));
    EXPECT_NEAR(number(fpfft->tfftfmin), 124.10, 0.01);
    EXPECT_NEAR(number(fpfft->tfftfmax), 344.63, 0.01);
    EXPECT_EQ(text(fpfft->tfftamax), strings::fmtlg((100 - 362) * 1200 / -359.0));
    EXPECT_EQ(text(fpfft->tfftamin), strings::fmtlg((180 - 362) * 1200 / -359.0));
    ASSERT_EQ(state().spectrumplotted, 1);
    EXPECT_EQ(ffft->caption(), "Spectrum at samples 1-256 (logarithmic frequency)");
}

// "a" and "r" halve and double the range in octaves from 31.25 Hz; "," and "." move both limits by
// a quarter of the 7 octaves, a factor of 2^1.75 = 3.3636. Each key reads the fields as the last one
// wrote them, to six digits. The read-out names the frequency under the pointer.
TEST_F(SpectrumLogAxis, KeysAndReadOutWorkInRatio)
{
    draw();
    key('l');
    const std::string readout = spectrumhover(337, 101).text;
    ASSERT_EQ(readout.rfind("F=", 0), 0u) << readout;
    EXPECT_NEAR(std::strtod(readout.c_str() + 2, nullptr), frequency(336), 1e-5 * frequency(336)) << readout;
    key('a');
    EXPECT_EQ(text(fpfft->tfftfmin), "0");
    EXPECT_EQ(text(fpfft->tfftfmax), "353.553");
    key('r');
    EXPECT_NEAR(number(fpfft->tfftfmax), 4000, 0.05);

    fpfft->tfftfmax->setText("4000");
    draw();
    key(',');
    EXPECT_EQ(text(fpfft->tfftfmin), "9.29068");  // 31.25 / 2^1.75
    EXPECT_EQ(text(fpfft->tfftfmax), "1189.21");
    key('.');  // back, but for the fields' six digits
    EXPECT_NEAR(number(fpfft->tfftfmin), 31.25, 1e-3);
    EXPECT_NEAR(number(fpfft->tfftfmax), 4000, 0.05);
    EXPECT_EQ(state().spectrumplotted, 1);
}

// The wheel zooms the frequency axis by ratio around the frequency under the pointer; out past the
// whole range it shows the first bin to half the rate.
TEST_F(SpectrumLogAxis, TheWheelZoomsTheFrequencyAxisInRatio)
{
    draw();
    key('l');
    const double under = frequency(336);
    spectrumwheel(337, 101, 1, false, false);
    const double lo = number(fpfft->tfftfmin), hi = number(fpfft->tfftfmax);
    EXPECT_NEAR(std::log(hi / lo), std::log(128.0) / 2, 1e-4);
    EXPECT_NEAR(lo, std::sqrt(31.25 * under), 0.01);
    const PlotMap& m = state().spectrummap;
    EXPECT_NEAR(std::exp((336 - m.bx) / m.ax), under, 1e-4 * under);
    spectrumwheel(337, 101, -4, false, false);
    EXPECT_EQ(text(fpfft->tfftfmin), "31.25");
    EXPECT_EQ(text(fpfft->tfftfmax), "4000");
}

}  // namespace
