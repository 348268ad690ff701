// The analysis window as the views use it: choice and length from the spectrogram parameters, the
// mean kept with the window, and the exits that recompute it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "analyser/dsp/windowing.h"
#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/views/spectrogram/spectrogram.h"
#include "core/dsp/windowshape.h"
#include "core/text/convert.h"
#include "support/analyserfixture.h"
#include "support/testsupport.h"

namespace {

class Windowing : public AnalyserTest {
protected:
    // A block of ones with a marker after it: applywindow must touch the first N entries only.
    static std::vector<double> ones() { return std::vector<double>(16384 + 1, 1.0); }

    static double sum(const std::vector<double>& v, int n)
    {
        double s = 0;
        for (int i = 0; i < n; ++i)
            s += v[i];
        return s;
    }
};

TEST_F(Windowing, WeightsFollowTheChosenWindowAndLength)
{
    fpspectrum->tfftsize->setText("8");
    const double c = std::cos(M_PI / 4);
    const std::vector<std::vector<double>> want = {
        {},  // rectangular: checked below
        {0, 0.5, 1, 1.5, 2, 1.5, 1, 0.5},
        {0, 0.4375 / 0.65625, 0.75 / 0.65625, 0.9375 / 0.65625, 1 / 0.65625, 0.9375 / 0.65625, 0.75 / 0.65625,
         0.4375 / 0.65625},
        {0, 1 - c, 1, 1 + c, 2, 1 + c, 1, 1 - c},
    };
    for (int choice = 1; choice <= 3; ++choice) {
        fpspectrum->swindow->setItemIndex(choice);
        std::vector<double> v = ones();
        applywindow(v.data());
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(v[i], want[choice][i], 1e-15) << choice << " " << i;
        EXPECT_EQ(v[8], 1.0) << choice;
        EXPECT_NEAR(sum(v, 8), 8, 1e-13) << choice;
    }
}

TEST_F(Windowing, RectangularLeavesTheBlockBitForBitWithoutReadingTheLength)
{
    fpspectrum->swindow->setItemIndex(0);
    fpspectrum->tfftsize->setText("not a number");
    std::vector<double> v(16384);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = std::sin(0.37 * static_cast<double>(i)) * 1e5 + 1e-9 * static_cast<double>(i);
    v[5] = -0.0;
    const std::vector<double> before = v;
    applywindow(v.data());
    EXPECT_EQ(std::memcmp(v.data(), before.data(), v.size() * sizeof(double)), 0);
    EXPECT_TRUE(testsupport::shownExceptions().empty());
}

TEST_F(Windowing, LengthIsRoundedAtUseWhateverTheFieldHolds)
{
    fpspectrum->swindow->setItemIndex(3);
    const struct {
        const char* text;
        int n;
    } cases[] = {{"300", 512}, {"2", 4}, {"0", 4}, {"-7", 4}, {"16384", 16384}, {"99999", 16384}};
    for (const auto& c : cases) {
        fpspectrum->tfftsize->setText(c.text);
        std::vector<double> v = ones();
        applywindow(v.data());
        EXPECT_EQ(v[c.n / 2], 2.0) << c.text;  // the peak of a raised cosine of length n
        EXPECT_NEAR(sum(v, c.n), c.n, 1e-9) << c.text;
        EXPECT_EQ(v[c.n], 1.0) << c.text;  // nothing beyond the block
    }
}

TEST_F(Windowing, UnreadableLengthLeavesTheBlockAndRaisesTheConversionError)
{
    fpspectrum->swindow->setItemIndex(1);
    fpspectrum->tfftsize->setText("2.5");
    std::vector<double> v = ones();
    EXPECT_THROW(applywindow(v.data()), strings::ConversionError);
    EXPECT_EQ(v, ones());
}

// The parabolic window divides by the mean of its own shape for the current length, also before
// any exit has computed the mean and after the choice changed without leaving the group.
TEST_F(Windowing, ParabolicMeanIsNeverStale)
{
    fpspectrum->swindow->setItemIndex(2);
    fpspectrum->tfftsize->setText("256");
    ASSERT_EQ(state().windowmean, 0);
    std::vector<double> v = ones();
    applywindow(v.data());
    EXPECT_NEAR(sum(v, 256), 256, 1e-10);
    EXPECT_NEAR(state().windowmean, 0.6666564941, 1e-10);

    fpspectrum->swindow->setItemIndex(1);
    fpspectrum->swindow->fireExit();
    EXPECT_EQ(state().windowmean, 0.5);
    fpspectrum->swindow->setItemIndex(2);  // chosen, not left
    fpspectrum->tfftsize->setText("64");   // typed, not committed
    v = ones();
    applywindow(v.data());
    EXPECT_NEAR(sum(v, 64), 64, 1e-11);
    EXPECT_EQ(state().windowmean, windowshapemean(2, 64));
}

TEST_F(Windowing, ExitsRecomputeTheMeanAndMarkTheSpectrogramNotPlotted)
{
    const struct {
        int choice;
        const char* length;
        double mean;
    } cases[] = {{2, "256", 0.6666564941}, {1, "300", 0.5}, {3, "8", 0.5}, {0, "16", 1}, {2, "8", 0.65625}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.choice << " " << c.length);
        fpspectrum->swindow->setItemIndex(c.choice);
        fpspectrum->tfftsize->setText(c.length);
        state().spectrogramplotted = 1;
        state().windowmean = -1;
        fpspectrum->swindow->fireExit();
        EXPECT_NEAR(state().windowmean, c.mean, 1e-10);
        EXPECT_EQ(state().spectrogramplotted, 0);

        state().spectrogramplotted = 1;
        state().windowmean = -1;
        fpspectrum->tfftsize->fireExit();
        EXPECT_NEAR(state().windowmean, c.mean, 1e-10);
        EXPECT_EQ(state().spectrogramplotted, 0);
    }
}

}  // namespace
