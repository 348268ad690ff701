// The spectrogram drawing: corrections of the segment fields, the mappings, where cells fall and
// which colour they get, the frame on top, and the ends of the drawing (no signal, missing file,
// degenerate limits).
#include <QImage>
#include <tuple>

#include "analyser/shell/viewevents.h"
#include "core/text/convert.h"
#include "views/spectrogram/fixture.h"

namespace {

using spectrogramtest::sines;

class SpectrogramDraw : public spectrogramtest::SpectrogramView {
protected:
    // 8000 Hz, N = 256, stretch 1..8000, 0..8000 Hz, rectangular window, "Linear" 0..127.5 (so the
    // colour index of an amplitude a is floor(2a)).
    void defaults(const std::vector<int>& samples)
    {
        usesignal(samples, 8000);
        setfields("256", "128", "1", "7999", "0", "8000", "0", "127.5");
        fpspectrum->slog->setItemIndex(0);
        fpspectrum->swindow->setItemIndex(0);
    }
};

TEST_F(SpectrogramDraw, MappingsAndBinRowsAtTheDefaultSize)
{
    ASSERT_EQ(box().width(), 1029);
    ASSERT_EQ(box().height(), 347);
    // DC 60.25 and sines of 50.25 .. 10.25 at bins 1..5 (quantising the sum moves each amplitude by
    // far less than the 0.25 margin to the next index).
    auto samples = sines(8000, 256, {1, 2, 3, 4, 5}, {50.25, 40.25, 30.25, 20.25, 10.25});
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] += (i % 4 == 0) ? 61 : 60;  // mean 60.25
    defaults(samples);
    plotspectrogram();

    const PlotMap& m = state().spectrogrammap;
    EXPECT_EQ(m.x0, 65);
    EXPECT_EQ(m.x1, 1024);
    EXPECT_EQ(m.y0, 3);
    EXPECT_EQ(m.y1, 332);
    EXPECT_DOUBLE_EQ(m.ay, -0.041125);
    EXPECT_DOUBLE_EQ(m.by, 332);
    EXPECT_DOUBLE_EQ(m.ax, 959.0 / 7999);
    EXPECT_DOUBLE_EQ(m.bx, 65 - 959.0 / 7999);
    EXPECT_DOUBLE_EQ(state().levelscale, 2);
    EXPECT_DOUBLE_EQ(state().leveloffset, 0);
    EXPECT_EQ(state().spectrogramplotted, 1);

    // Bins 0..6 lie on rows 332, 330, 329, 328, 326, 325, 324 (binscale -1.28515625); bin k covers
    // the rows from just below bin k+1's row down to its own. Row 332 is the axis, drawn on top.
    const int x = 86;  // inside the second segment, off every dotted grid pixel
    EXPECT_EQ(pixel(x, 332), plat::clWhite);
    EXPECT_EQ(level(x, 331), 120);  // DC 60.25
    EXPECT_EQ(level(x, 330), 100);  // bin 1
    EXPECT_EQ(level(x, 329), 80);   // bin 2
    EXPECT_EQ(level(x, 328), 60);   // bin 3 covers 327..328
    EXPECT_EQ(level(x, 327), 60);
    EXPECT_EQ(level(x, 326), 40);  // bin 4
    EXPECT_EQ(level(x, 325), 20);  // bin 5
    EXPECT_EQ(level(x, 324), 0);   // bin 6 holds nothing
    // The last bin, 127, covers row 168; the frequencies beyond half the sampling rate stay black.
    EXPECT_EQ(level(x, 168), 0);
    for (int y = 4; y <= 167; ++y)
        ASSERT_EQ(pixel(x, y), plat::clBlack) << "row " << y;
}

TEST_F(SpectrogramDraw, EachSegmentPaintsFromItsFirstSampleToTheNextOne)
{
    // A slowly rising level: every segment's mean (bin 0) is 2 above the previous one's, until the
    // last segments run past the end of the file and take zeros.
    std::vector<int> ramp(8000);
    for (int i = 0; i < 8000; ++i)
        ramp[i] = i / 64;
    defaults(ramp);
    state().showgrid = 0;
    plotspectrogram();

    // Runs of one level along bin 0's row 331, right of the axis at x = 65.
    std::vector<int> starts{65};
    for (int x = 67; x < 1024; ++x) {
        ASSERT_GE(level(x, 331), 0) << x;
        if (level(x, 331) != level(x - 1, 331))
            starts.push_back(x);
    }
    EXPECT_EQ(starts.size(), 63u);  // samples 1, 129, ... 7937
    ASSERT_GE(starts.size(), 4u);
    EXPECT_EQ(starts[1], 80);
    EXPECT_EQ(starts[2], 95);
    EXPECT_EQ(starts[3], 111);
    EXPECT_EQ(starts.back(), 1016);
    EXPECT_EQ(pixel(1024, 331), plat::clBlack);  // the plot ends at x1
}

TEST_F(SpectrogramDraw, SegmentFieldsAreCorrectedAndWrittenBackBeforeDrawing)
{
    const struct {
        unsigned nsamples;
        const char *fft, *shift, *tsmin, *tsdelta;
        const char *shift_after, *tsmin_after, *tsdelta_after;
    } cases[] = {
        {1000, "256", "300", "1", "999", "256", "1", "999"},
        {1000, "256", "256", "1", "999", "256", "1", "999"},
        {1000, "256", "0", "1", "999", "1", "1", "999"},  // a shift below 1 becomes 1
        {1000, "256", "-7", "1", "999", "1", "1", "999"},
        {1000, "300", "400", "1", "999", "400", "1", "999"},  // an uncommitted length counts as 512
        {1000, "256", "128", "0", "10", "128", "1", "10"},
        {1000, "256", "128", "-5.5", "10", "128", "1", "10"},
        {1000, "256", "128", "3", "0.5", "128", "3", "1"},
        {1000, "256", "128", "1", "5000", "128", "1", "999"},
        {1000, "256", "128", "900", "500", "128", "500", "500"},
        {1000, "256", "128", "2.5", "100", "128", "2.5", "100"},
        {2000000, "256", "128", "1", "5000000", "128", "1", "1999999"},  // counts written in full
        {2000000, "256", "128", "1500000", "1000000", "128", "1000000", "1000000"},
    };
    usesignal(std::vector<int>(1000, 0), 8000);
    for (const auto& c : cases) {
        state().nsamples = c.nsamples;  // past the end of the file the samples read as 0
        state().spectrogramplotted = 0;
        fpspectrum->tfftsize->setText(c.fft);
        fpspectrum->tshift->setText(c.shift);
        fpspectrum->tsmin->setText(c.tsmin);
        fpspectrum->tsdelta->setText(c.tsdelta);
        plotspectrogram();
        SCOPED_TRACE(testing::Message() << c.shift << " " << c.tsmin << " " << c.tsdelta);
        EXPECT_EQ(fpspectrum->tshift->text(), c.shift_after);
        EXPECT_EQ(fpspectrum->tsmin->text(), c.tsmin_after);
        EXPECT_EQ(fpspectrum->tsdelta->text(), c.tsdelta_after);
        EXPECT_EQ(fpspectrum->tfftsize->text(), c.fft);
        EXPECT_EQ(state().spectrogramplotted, 1);
    }
}

// Amplitudes reach the colour index through the level mapping: amin gives 0, amax 255.
TEST_F(SpectrogramDraw, AmplitudesBecomeColourIndicesByTheScale)
{
    const struct {
        int value, scale;
        const char *amin, *amax;
        int bin0, bin1;
    } cases[] = {
        {50, 0, "0", "100", 127, 0},                                // 50 of 0..100 is index 127
        {-50, 0, "0", "100", 127, 0},                               // the magnitude counts
        {150, 0, "0", "100", 255, 0},                               // at or above amax: 255
        {25, 0, "100", "0", 191, -1},                               // limits may run downward: 255 - 2.55 * 25
        {0, 2, "0.01", "127", 0, 0},                                // ln(0 + 0.00001) lies below ln 0.01
        {100, 2, "1", "100", 255, 0}, {10, 2, "1", "100", 127, 0},  // ln 10 halfway between ln 1 and ln 100
        {16, 1, "0", "64", 127, 0},                                 // sqrt 16 halfway between 0 and 8
    };
    for (const auto& c : cases) {
        defaults(std::vector<int>(8000, c.value));
        fpspectrum->slog->setItemIndex(c.scale);
        fpspectrum->tamin->setText(c.amin);
        fpspectrum->tamax->setText(c.amax);
        plotspectrogram();
        SCOPED_TRACE(testing::Message() << c.value << " scale " << c.scale);
        EXPECT_EQ(level(86, 331), c.bin0);
        if (c.bin1 >= 0) {
            EXPECT_EQ(level(86, 330), c.bin1);  // rectangular window: nothing outside bin 0
        }
    }
}

TEST_F(SpectrogramDraw, AConstantSignalReadsAsItsValueInBinZero)
{
    // The windows have mean 1; the raised cosine spreads half of it into bin 1 (|c| there too).
    const struct {
        int window, bin1;
    } cases[] = {{0, 0}, {3, 100}};
    for (const auto& c : cases) {
        defaults(std::vector<int>(8000, -50));
        fpspectrum->swindow->setItemIndex(c.window);
        fpspectrum->tamax->setText("127.5");
        plotspectrogram();
        SCOPED_TRACE(c.window);
        EXPECT_EQ(level(86, 331), 100);
        EXPECT_EQ(level(86, 330), c.bin1);
        EXPECT_EQ(level(86, 329), 0);
    }
}

TEST_F(SpectrogramDraw, ABinCentredSineReadsAsItsAmplitude)
{
    // Bin 10 of N = 256 at 8000 Hz covers rows 318..319. Index floor(A/100) under "Linear" 0..25500.
    for (int window : {0, 3}) {
        defaults(sines(8000, 256, {10}, {10050}));
        fpspectrum->swindow->setItemIndex(window);
        fpspectrum->tamax->setText("25500");
        plotspectrogram();
        SCOPED_TRACE(window);
        EXPECT_EQ(level(86, 319), 100);
        EXPECT_EQ(level(86, 318), 100);
        EXPECT_EQ(level(86, 320), window == 0 ? 0 : 50);  // the raised cosine's neighbours get A/2
        EXPECT_EQ(level(86, 316), 0);
    }
}

TEST_F(SpectrogramDraw, WideSamplesDrawFromTheirTrueValues)
{
    // A 24-bit file whose samples are a 16-bit signal's times 256, drawn with limits 256 times as
    // wide, is the 16-bit picture pixel for pixel (a power of two scales every step of the transform
    // exactly, and the square root by 16); a 32-bit one times 65536 likewise.
    const std::vector<int> base = sines(8000, 256, {10, 37, 90}, {20000, 3000, 60}, 5);
    for (int scale : {0, 1}) {
        defaults(base);
        fpspectrum->slog->setItemIndex(scale);
        fpspectrum->tamin->setText("0");
        fpspectrum->tamax->setText("12000");
        plotspectrogram();
        ASSERT_EQ(state().spectrogramplotted, 1);
        const QImage narrow = image();
        for (const auto& [bits, factor, amax] : {std::tuple{24, 256, "3072000"}, std::tuple{32, 65536, "786432000"}}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, scale " << scale);
            std::vector<int> wide(base.size());
            for (std::size_t i = 0; i < base.size(); ++i)
                wide[i] = base[i] * factor;
            usesignal(wide, 8000, bits);
            setfields("256", "128", "1", "7999", "0", "8000", "0", amax);
            fpspectrum->slog->setItemIndex(scale);
            fpspectrum->swindow->setItemIndex(0);
            plotspectrogram();
            ASSERT_EQ(state().spectrogramplotted, 1);
            EXPECT_TRUE(image() == narrow);
        }
    }
    // A tone of 100 steps in 24 bits, less than half a step of 16 bits, shows at its level.
    usesignal(sines(8000, 256, {20}, {100}), 8000, 24);
    setfields("256", "128", "1", "7999", "0", "8000", "0", "200");
    fpspectrum->slog->setItemIndex(0);
    fpspectrum->swindow->setItemIndex(0);
    plotspectrogram();
    int top = -1;
    for (int y = 0, h = box().height(); y < h; ++y)
        top = std::max(top, level(86, y));
    EXPECT_NEAR(top, 127, 1);  // 100 of 0..200
}

TEST_F(SpectrogramDraw, SecondsRelabelTheTimeAxisButCellsStayBySample)
{
    std::vector<int> ramp(8000);
    for (int i = 0; i < 8000; ++i)
        ramp[i] = i / 64;
    defaults(ramp);
    plotspectrogram();
    // Sample grid: 1000, 2000, ... at x = 185, ...; dotted from y0, so on rows 3, 5, 7, ...
    EXPECT_EQ(pixel(185, 103), plat::clSilver);
    EXPECT_EQ(pixel(185, 301), plat::clSilver);  // the frame lies on top of the cells
    EXPECT_EQ(pixel(161, 103), plat::clBlack);

    fpwave->stime->setItemIndex(1);
    plotspectrogram();
    // 0 .. 0.999875 s: lines every 0.1 s, the first at x = floor(0.1 * 959 / 0.999875 + 65 + 0.5).
    EXPECT_EQ(pixel(161, 103), plat::clSilver);
    EXPECT_EQ(pixel(185, 103), plat::clBlack);

    // Without the grid the two pictures differ only in the labels under the axis.
    state().showgrid = 0;
    plotspectrogram();
    const QImage byseconds = image();
    fpwave->stime->setItemIndex(0);
    plotspectrogram();
    EXPECT_TRUE(image().copy(0, 0, 1029, 333) == byseconds.copy(0, 0, 1029, 333));
    EXPECT_FALSE(image() == byseconds);
}

TEST_F(SpectrogramDraw, WithoutAValidSignalNothingHappens)
{
    defaults(std::vector<int>(1000, 5));
    state().signalok = 0;
    fpspectrum->tshift->setText("300");
    const QImage before = image();
    plotspectrogram();
    EXPECT_EQ(fpspectrum->tshift->text(), "300");
    EXPECT_EQ(state().spectrogrammap.x1, 0);
    EXPECT_EQ(state().spectrogramplotted, 0);
    EXPECT_TRUE(image() == before);
}

TEST_F(SpectrogramDraw, AMissingFileLeavesTheBoxBlackAndTheFlagAsItWas)
{
    defaults(std::vector<int>(8000, 50));
    plotspectrogram();
    ASSERT_EQ(state().spectrogramplotted, 1);
    state().currentfile = dir.file("gone.wav");
    for (int flag : {1, 0}) {
        state().spectrogramplotted = static_cast<std::int16_t>(flag);
        state().spectrogrammap = PlotMap{};
        const size_t lines = loglines().size();
        plotspectrogram();
        ASSERT_EQ(loglines().size(), lines + 2);
        EXPECT_EQ(loglines().end()[-2], "File " + dir.file("gone.wav") + " not found");
        EXPECT_EQ(loglines().back(), dir.file("gone.wav") + ": No such file or directory");
        EXPECT_EQ(state().spectrogramplotted, flag);
        EXPECT_EQ(state().spectrogrammap.x1, 1024);  // the mappings are written before the file is opened
        EXPECT_DOUBLE_EQ(state().spectrogrammap.ay, -0.041125);
        const QImage img = image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ASSERT_EQ(img.pixel(x, y) & 0xFFFFFF, 0u) << x << "," << y;
    }
}

TEST_F(SpectrogramDraw, DegenerateLimitsClearTheViewAndLogOneLine)
{
    const struct {
        int samples, scale;
        const char *tfmin, *tfmax, *tamin, *tamax;
        const char* line;
    } cases[] = {
        {8000, 0, "100", "100", "0", "127", "Cannot plot: frequency limits 100 and 100"},
        {8000, 0, "0", "8000", "5", "5", "Cannot plot: amplitude limits 5 and 5"},
        {8000, 2, "0", "8000", "0", "127", "Cannot plot: amplitude limits 0 and 127"},
        {8000, 2, "0", "8000", "1", "-1", "Cannot plot: amplitude limits 1 and -1"},
        {8000, 1, "0", "8000", "-1", "127", "Cannot plot: amplitude limits -1 and 127"},
        {8000, 1, "0", "8000", "4", "4", "Cannot plot: amplitude limits 4 and 4"},
        {8000, 0, "-1e308", "1e308", "0", "127", "Cannot plot: frequency limits -1e+308 and 1e+308"},
        {8000, 0, "0", "1e-310", "0", "127", "Cannot plot: frequency limits 0 and 1e-310"},
        {8000, 0, "0", "8000", "0", "1e-310", "Cannot plot: amplitude limits 0 and 1e-310"},
        {1, 0, "0", "8000", "0", "127", "Cannot plot: horizontal limits 1 and 1"},
    };
    for (const auto& c : cases) {
        defaults(std::vector<int>(8000, 50));
        plotspectrogram();  // a picture to clear
        usesignal(std::vector<int>(c.samples, 50), 8000);
        fpspectrum->slog->setItemIndex(c.scale);
        fpspectrum->tfmin->setText(c.tfmin);
        fpspectrum->tfmax->setText(c.tfmax);
        fpspectrum->tamin->setText(c.tamin);
        fpspectrum->tamax->setText(c.tamax);
        state().spectrogramplotted = 1;  // as if the first picture were still answering the pointer
        const size_t lines = loglines().size();
        plotspectrogram();
        SCOPED_TRACE(c.line);
        ASSERT_EQ(loglines().size(), lines + 1);
        EXPECT_EQ(loglines().back(), c.line);
        EXPECT_EQ(state().spectrogramplotted, 0);
        EXPECT_EQ(pixel(86, 331), plat::clBlack);
        EXPECT_EQ(pixel(65, 200), plat::clBlack);  // no frame either
    }
}

TEST_F(SpectrogramDraw, AnUnreadableFieldEndsTheDrawingBeforeTheViewIsCleared)
{
    defaults(std::vector<int>(8000, 50));
    plotspectrogram();
    const QImage before = image();
    state().spectrogramplotted = 0;
    fpspectrum->tamax->setText("lots");
    EXPECT_THROW(plotspectrogram(), strings::ConversionError);
    EXPECT_TRUE(image() == before);
    EXPECT_EQ(state().spectrogramplotted, 0);
}

TEST_F(SpectrogramDraw, ApplyDrawsThroughThePaintAction)
{
    defaults(std::vector<int>(8000, 50));
    fpspectrum->tamax->setText("100");
    fpspectrum->show();
    fpspectrum->bapplyspectrum->click();
    testsupport::settle();
    EXPECT_FALSE(fpspectrum->visible());
    EXPECT_EQ(state().spectrogramplotted, 1);
    EXPECT_EQ(level(86, 331), 127);
}

}  // namespace
