// The `m` key of the waveform and the spectrogram: one line in Messages with the statistics of the
// stretch shown, computed off the window's thread; driven through the real windows.
#include <QTest>

#include "analyser/model/eventcode.h"
#include "analyser/shell/viewevents.h"
#include "analyser/signal/stats.h"
#include "core/dsp/samplestats.h"
#include "support/testfiles.h"
#include "wavefixture.h"

namespace {

class StretchStatsKey : public WaveformView {
protected:
    std::vector<Window> windows() const override
    {
        return {Window::mainwindow, Window::messages, Window::spectrogramparameters, Window::waveformparameters,
                Window::spectrogram};
    }

    void SetUp() override
    {
        WaveformView::SetUp();
        load(samples, 16, 8000);
        show();
        ASSERT_EQ(state().waveplotted, 1);
    }

    void TearDown() override
    {
        cancelstats();
        WaveformView::TearDown();
    }

    // The line statsline gives for the samples first .. last (from 1).
    std::string lineof(std::int64_t first, std::int64_t last) const
    {
        std::vector<std::int32_t> s(samples.begin() + first - 1, samples.begin() + last);
        StatsAccumulator a(2);
        a.add(s.data(), s.size());
        return statsline(a.stats(), first, 8000);
    }

    // Presses the key on the main window and waits for the pass it starts, if any.
    std::vector<std::string> statsafter(char c)
    {
        const std::size_t before = log().size();
        key(c);
        waitstats();
        testsupport::settle();
        const std::vector<std::string> lines = log();
        return {lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()};
    }

    const std::vector<int> samples = {1000, -32768, 32767, 0, 4, 9, -3, 12};
};

// The stretch shown is First sample to First sample + Segments; `m` and `M` alike.
TEST_F(StretchStatsKey, TheLineHoldsTheStatisticsOfTheStretchShown)
{
    setfields("32767", "-32768", "2", "3");
    fwave->cwave->repaintNow();
    EXPECT_EQ(statsafter('m'), (std::vector<std::string>{lineof(2, 5)}));
    setfields("32767", "-32768", "6", "2");
    fwave->cwave->repaintNow();
    EXPECT_EQ(statsafter('M'), (std::vector<std::string>{lineof(6, 8)}));
    // The fields are left as they were: the key measures, it changes nothing.
    EXPECT_EQ(fpwave->txmin->text(), "6");
    EXPECT_EQ(fpwave->txdelta->text(), "2");
}

// A stretch partly beyond the file is brought back into it as the drawing brings its own; a file of
// one sample has a stretch of one sample.
TEST_F(StretchStatsKey, AStretchBeyondTheFileIsBroughtBack)
{
    setfields("32767", "-32768", "5", "100");
    EXPECT_EQ(statsafter('m'), (std::vector<std::string>{lineof(1, 8)}));
    setfields("32767", "-32768", "0", "3");
    EXPECT_EQ(statsafter('m'), (std::vector<std::string>{lineof(1, 4)}));
}

// A file that changed since it was read, or is gone, gets the one line a view gives, and no
// statistics.
TEST_F(StretchStatsKey, AChangedOrMissingFileGetsTheViewsLine)
{
    testsupport::writeFile(path, testsupport::makeWav({1, 2, 3}, 8000, 16));
    const std::vector<std::string> changed = statsafter('m');
    EXPECT_EQ(changed,
              (std::vector<std::string>{"The file " + path + " has changed since it was read; read it again"}));
    std::remove(path.c_str());
    const std::vector<std::string> missing = statsafter('m');
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0], "File " + path + " not found");
}

// In the spectrogram the stretch is its own First sample and Segments.
TEST_F(StretchStatsKey, TheSpectrogramMeasuresItsOwnStretch)
{
    fpspectrum->tsmin->setText("3");
    fpspectrum->tsdelta->setText("4");
    fspectrum->show();
    testsupport::settle();
    fspectrum->cspectrum->repaintNow();
    ASSERT_EQ(state().spectrogramplotted, 1);
    const std::size_t before = log().size();
    QTest::keyClick(fspectrum->widget(), 'm');
    waitstats();
    testsupport::settle();
    const std::vector<std::string> lines = log();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()),
              (std::vector<std::string>{lineof(3, 7)}));
}

}  // namespace
