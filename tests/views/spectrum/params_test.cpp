// The spectrum parameters: the commit step on leaving a field, and "Plot".
#include <gtest/gtest.h>

#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/views/spectrum/spectrum.h"
#include "core/text/convert.h"
#include "platform/ui.h"
#include "support/analyserfixture.h"
#include "support/testsupport.h"

namespace {

// Tests the commit of the spectrum parameters, called directly and through the exit event of five
// fields, and the "Plot" button. The commit tests first plant spectrumplotted = 1 and a minimum
// amplitude, so that a cleared flag and a changed text show the commit ran. The "Plot" test counts
// paints through its own handler and settles before checking them.
class SpectrumParams : public AnalyserTest {
protected:
    // "Plot" hides the parameter windows and brings up the spectrum.
    std::vector<Window> windows() const override
    {
        return {Window::messages, Window::spectrogramparameters, Window::waveformparameters, Window::spectrumparameters,
                Window::spectrum};
    }
};

struct CommitCase {
    // 0 is Linear, 1 Sqrt and 2 Log.
    int scale;           // item of "Amplitude scale"
    const char* before;  // text of "Minimum amplitude"
    const char* after;
};

TEST_F(SpectrumParams, CommitRaisesTheMinimumOnlyUnderSqrtAndLog)
{
    // The floor is 0.01: 0.00999 falls just under it and is replaced, while "1e-2" and " 0.010 "
    // equal it and must keep their text exactly as typed.
    const CommitCase cases[] = {
        {2, "0", "0.01"},    {1, "0", "0.01"},    {2, "-3", "0.01"},         {2, "0.00999", "0.01"},
        {2, "0.01", "0.01"}, {2, "1e-2", "1e-2"}, {1, " 0.010 ", " 0.010 "}, {2, "5", "5"},
        {0, "0", "0"},       {0, "-7", "-7"},     {0, "abc", "abc"},  // "Linear" does not read the field
    };
    for (const CommitCase& c : cases) {
        fpspectrum->slog->setItemIndex(c.scale);
        fpfft->tfftamin->setText(c.before);
        state().spectrumplotted = 1;
        spectrumcommit();
        EXPECT_EQ(fpfft->tfftamin->text(), c.after) << "scale " << c.scale << " min '" << c.before << "'";
        EXPECT_EQ(state().spectrumplotted, 0);
    }
}

TEST_F(SpectrumParams, LeavingAnyFieldCommitsEvenUnchanged)
{
    fpspectrum->slog->setItemIndex(2);
    for (plat::Edit* e : {fpfft->tfftfmin, fpfft->tfftfmax, fpfft->tfftsmin, fpfft->tfftamin, fpfft->tfftamax}) {
        // Put back on each pass: the previous exit left 0.01 here, which would hide a field that
        // does not commit.
        fpfft->tfftamin->setText("0");
        state().spectrumplotted = 1;
        e->fireExit();
        EXPECT_EQ(state().spectrumplotted, 0) << e->name();
        EXPECT_EQ(fpfft->tfftamin->text(), "0.01") << e->name();
    }
}

TEST_F(SpectrumParams, BadMinimumUnderLogRaisesAfterClearingTheFlag)
{
    fpspectrum->slog->setItemIndex(2);
    fpfft->tfftamin->setText("abc");
    state().spectrumplotted = 1;
    // The error leaves through the exit event; the checks after it pin that the flag is already
    // cleared and the text untouched.
    EXPECT_THROW(fpfft->tfftamin->fireExit(), strings::ConversionError);
    EXPECT_EQ(state().spectrumplotted, 0);
    EXPECT_EQ(fpfft->tfftamin->text(), "abc");
}

TEST_F(SpectrumParams, PlotHidesTheParameterWindowsAndShowsTheSpectrum)
{
    int paints = 0;
    ffft->cfft->onPaint = [&] { ++paints; };  // stands for the drawing: "Plot" itself computes nothing
    fpwave->show();
    fpspectrum->show();
    fpfft->show();
    fpfft->bapplyfft->click();
    // The click only requests a repaint; the handler runs once settle() lets the window paint.
    EXPECT_EQ(paints, 0);
    testsupport::settle();
    EXPECT_EQ(paints, 1);
    EXPECT_FALSE(fpwave->visible());
    EXPECT_FALSE(fpspectrum->visible());
    EXPECT_FALSE(fpfft->visible());
    EXPECT_TRUE(ffft->visible());
    EXPECT_EQ(ffft->caption(), "Spectrum");

    // Pressed again while the view is up, it still repaints.
    fpfft->bapplyfft->click();
    testsupport::settle();
    EXPECT_EQ(paints, 2);
}

}  // namespace
