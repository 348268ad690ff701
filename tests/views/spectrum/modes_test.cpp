// Key V in the spectrum: one segment, the average and the peak hold of the spectrogram's segments,
// computed in the background and drawn when ready; driven through the real window.
#include <QTest>

#include <cmath>

#include "analyser/shell/viewevents.h"
#include "analyser/signal/spectra.h"
#include "analyser/views/spectrum/spectrum.h"
#include "core/dsp/segmentspectra.h"
#include "spectrumfixture.h"

namespace {

class SpectrumModes : public SpectrumTest {
protected:
    void SetUp() override
    {
        SpectrumTest::SetUp();
        // A sine at bin 16 of 256 (500 Hz at 8000 Hz) whose level doubles halfway: its average power
        // is the mean of the two halves' powers, its peak hold the louder half's amplitude.
        std::vector<int> s(8192);
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<int>(std::lround((i < 4096 ? 1000 : 2000) *
                                                std::sin(2 * 3.14159265358979 * 16 * static_cast<double>(i) / 256)));
        usesignal(s);
        settings("0", "4000", "0", "3000", 256, 0, 0);
        fpspectrum->tsmin->setText("1");
        fpspectrum->tsdelta->setText("7680");  // segments from 1 to 7681, every 256 samples: 31 of them
        fpspectrum->tshift->setText("256");
        fpfft->tfftsmin->setText("1");
        showview();
        ASSERT_EQ(state().spectrumplotted, 1);
    }
    void TearDown() override
    {
        cancelspectra();
        SpectrumTest::TearDown();
    }

    // Presses the key on the spectrum window, waits for a computation it started, and lets the
    // window draw what came of it.
    void press(char c)
    {
        QTest::keyClick(ffft->widget(), c);
        testsupport::settle();
        waitspectra();
        testsupport::settle();
    }
};

TEST_F(SpectrumModes, VStepsThroughOneSegmentAverageAndPeakHold)
{
    EXPECT_EQ(ffft->caption(), "Spectrum at samples 1-256");
    press('v');
    EXPECT_EQ(ffft->caption(), "Average of 31 segments at samples 1-7936");
    // 16 segments at 1000 and 15 at 2000 (the last starts at 7681 < 4097 + 15 * 256): the root of the
    // mean power.
    const double average = std::sqrt((16 * 1000.0 * 1000 + 15 * 2000.0 * 2000) / 31);
    const std::string line = lastlog();
    EXPECT_EQ(line.rfind("Average of 31 segments of samples 1 - 7936  Max. amplitude: ", 0), 0u) << line;
    EXPECT_NE(line.find(" at 500 Hz"), std::string::npos) << line;
    const double shown = std::atof(line.substr(line.find("amplitude: ") + 11).c_str());
    EXPECT_NEAR(shown, average, 0.5);
    press('V');
    EXPECT_EQ(ffft->caption(), "Peak hold of 31 segments at samples 1-7936");
    const std::string held = lastlog();
    EXPECT_EQ(held.rfind("Peak hold of 31 segments of samples 1 - 7936  Max. amplitude: ", 0), 0u) << held;
    EXPECT_NEAR(std::atof(held.substr(held.find("amplitude: ") + 11).c_str()), 2000, 0.5);
    press('v');
    EXPECT_EQ(ffft->caption(), "Spectrum at samples 1-256");
    EXPECT_EQ(state().spectrummode, 0);
}

// List and the CSV give what is drawn: in the average, the amplitudes of the average, bin by bin.
TEST_F(SpectrumModes, ListAndCsvGiveTheAverageDrawn)
{
    press('v');
    ASSERT_EQ(ffft->caption(), "Average of 31 segments at samples 1-7936");
    const std::size_t before = log().size();
    listspectrum();
    const std::vector<std::string> lines(log().begin() + static_cast<std::ptrdiff_t>(before), log().end());
    ASSERT_EQ(lines.size(), 1u + 128);
    EXPECT_EQ(lines[0], "Average of 31 segments at samples 1-7936");
    const double average = std::sqrt((16 * 1000.0 * 1000 + 15 * 2000.0 * 2000) / 31);
    const std::string bin16 = lines[1 + 16];
    EXPECT_EQ(bin16.rfind("A[16]=", 0), 0u) << bin16;
    EXPECT_NEAR(std::atof(bin16.c_str() + 6), average, 0.5);
    EXPECT_NE(bin16.find(" at 500 Hz"), std::string::npos) << bin16;
    const std::optional<std::string> csv = spectrumcsv();
    ASSERT_TRUE(csv);
    EXPECT_EQ(csv->rfind("bin,frequency (Hz),amplitude (Average of 31 segments at samples 1-7936),", 0), 0u);
    const std::size_t row = csv->find("\n16,500,");
    ASSERT_NE(row, std::string::npos);
    EXPECT_NEAR(std::atof(csv->c_str() + row + 8), average, 0.5);
}

}  // namespace
