// The spectrogram parameters window: FFT length rounding, the commit step and its 0.01 rule,
// "Copy waveform limits", the palette exit and "Apply".
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/views/spectrogram/spectrogram.h"
#include "core/text/convert.h"
#include "support/analyserfixture.h"
#include "support/testsupport.h"

namespace {

// Runs the handlers of the parameter fields and buttons, called directly or reached through a
// control's exit or click, and reads the results back from the field texts and the shared state.
// The handlers meet in the flag spectrogramplotted: rounding the FFT length and committing clear
// it, while the palette and the copying of limits leave it. Where a test checks the flag it sets
// it to 1 first, so a 0 afterwards can only come from the handler. The commit step also reaches
// into the spectrum's parameters, so both windows' lower amplitudes are checked together.
class SpectrogramParams : public AnalyserTest {
protected:
    // "Apply" hides the parameter windows and brings up the spectrogram.
    std::vector<Window> windows() const override
    {
        return {Window::messages, Window::spectrogramparameters, Window::waveformparameters, Window::spectrumparameters,
                Window::spectrogram};
    }
};

TEST_F(SpectrogramParams, FftLengthRoundsUpToAPowerOfTwoWithin4To16384)
{
    // A power of two within the range stays, and a length between two powers goes to the upper
    // one: 300 lies between 256 and 512 and gives 512. 16385 would round to 32768 and is held at
    // 16384; zero and negatives end at 4. Blanks around the number are accepted. The power above
    // 2000000000 is 2^31, which a signed 32-bit int cannot hold, so the limit must take effect
    // before the rounding gets there.
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {
        {"256", "256"},     {"300", "512"},
        {"1000", "1024"},   {"0", "4"},
        {"1", "4"},         {"-5", "4"},
        {"2", "4"},         {"3", "4"},
        {"5", "8"},         {"16384", "16384"},
        {"16385", "16384"}, {"100000", "16384"},
        {" 64 ", "64"},     {"2000000000", "16384"},
    };
    for (const auto& c : cases) {
        fpspectrum->tfftsize->setText(c.typed);
        // Set again in every round, since the exit before it has cleared the flag.
        state().spectrogramplotted = 1;
        tfftsizeExit();
        EXPECT_EQ(fpspectrum->tfftsize->text(), c.written) << "typed " << c.typed;
        EXPECT_EQ(state().spectrogramplotted, 0) << "typed " << c.typed;
    }
}

TEST_F(SpectrogramParams, TheWindowMeanFollowsTheRoundedLength)
{
    // The tolerance tells the two lengths apart: 2/(3 N^2) is 1.017e-5 for N = 256 but 1.667e-5
    // for the typed 200, a difference of 6.5e-6 against the 1e-12 allowed. A mean computed before
    // the rounding would fail.
    fpspectrum->swindow->setItemIndex(2);  // parabolic: mean 2/3 - 2/(3 N^2)
    fpspectrum->tfftsize->setText("200");
    tfftsizeExit();
    EXPECT_NEAR(state().windowmean, 2.0 / 3 - 2.0 / (3 * 256.0 * 256), 1e-12);
}

TEST_F(SpectrogramParams, FftLengthThatIsNotAnIntegerIsLeftAsTyped)
{
    // The conversion throws before anything is written back, so the user's text survives; "2.5" is
    // a number but still not an integer.
    for (const char* typed : {"2.5", "", "abc"}) {
        fpspectrum->tfftsize->setText(typed);
        EXPECT_THROW(tfftsizeExit(), strings::ConversionError) << typed;
        EXPECT_EQ(fpspectrum->tfftsize->text(), typed);
    }
}

TEST_F(SpectrogramParams, LeavingTheFftLengthFieldForAnotherControlRoundsIt)
{
    fpspectrum->show();
    // Qt gives keyboard focus only within the active window; without this the field would not gain
    // focus, and so could not lose it below.
    fpspectrum->activate();
    QApplication::setActiveWindow(fpspectrum->widget());
    auto* edit = static_cast<QLineEdit*>(fpspectrum->tfftsize->widget());
    edit->setFocus();
    testsupport::settle();
    // With the old text selected, the typed digits replace it instead of being added to it.
    edit->selectAll();
    QTest::keyClicks(edit, "300");
    // Moving the focus away is what fires the exit; the handler is not called by hand here.
    fpspectrum->tshift->setFocus();
    testsupport::settle();
    EXPECT_EQ(fpspectrum->tfftsize->text(), "512");
    EXPECT_EQ(fpspectrum->tshift->text(), "128");  // the shift is not touched
}

// The 0.01 rule of the commit step: under "Sqrt" and "Log" a lower amplitude below 0.01 is raised
// to "0.01" in both the spectrogram and the spectrum parameters; otherwise neither field changes.
TEST_F(SpectrogramParams, CommitRaisesALowAmplitudeUnderSqrtAndLogOnly)
{
    // Only the spectrogram's own amplitude decides: with "0" there the spectrum's "5" is
    // overwritten too, while with "0.5" the spectrum's "0" stays. The limit itself is not below
    // 0.01, and "1e-2" keeps its spelling because an accepted field is not rewritten. Scale 0
    // leaves even negative values alone.
    const struct {
        int scale;
        const char* tamin;
        const char* tfftamin;
        const char* tamin_after;
        const char* tfftamin_after;
    } cases[] = {
        {2, "0", "0", "0.01", "0.01"},  {2, "0", "5", "0.01", "0.01"},       {1, "0.001", "7", "0.01", "0.01"},
        {1, "-3", "0", "0.01", "0.01"}, {2, "0.5", "0", "0.5", "0"},         {2, "0.01", "0", "0.01", "0"},
        {2, "1e-2", "0", "1e-2", "0"},  {2, "0.00999", "0", "0.01", "0.01"}, {0, "0", "0", "0", "0"},
        {0, "-4", "0", "-4", "0"},
    };
    for (const auto& c : cases) {
        fpspectrum->slog->setItemIndex(c.scale);
        fpspectrum->tamin->setText(c.tamin);
        fpfft->tfftamin->setText(c.tfftamin);
        state().spectrogramplotted = 1;
        spectrogramcommit();
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " tamin " << c.tamin);
        EXPECT_EQ(state().spectrogramplotted, 0);
        EXPECT_EQ(fpspectrum->tamin->text(), c.tamin_after);
        EXPECT_EQ(fpfft->tfftamin->text(), c.tfftamin_after);
    }
}

TEST_F(SpectrogramParams, EveryParameterControlCommitsOnExit)
{
    // On the linear scale the 0.01 rule does not act, so the "0" lasts through all the exits below
    // and is still there for "Sqrt" to raise.
    fpspectrum->slog->setItemIndex(0);
    fpspectrum->tamin->setText("0");
    for (plat::Edit* e : {fpspectrum->tshift, fpspectrum->tfmin, fpspectrum->tfmax, fpspectrum->tsmin,
                          fpspectrum->tsdelta, fpspectrum->tamin, fpspectrum->tamax}) {
        state().spectrogramplotted = 1;
        e->fireExit();
        EXPECT_EQ(state().spectrogramplotted, 0) << e->name();
    }
    state().spectrogramplotted = 1;
    fpspectrum->RadioButton1->fireExit();
    EXPECT_EQ(state().spectrogramplotted, 0);

    // Choosing "Sqrt" and leaving the group applies the rule at once.
    state().spectrogramplotted = 1;
    fpspectrum->slog->setItemIndex(1);
    fpspectrum->slog->fireExit();
    EXPECT_EQ(state().spectrogramplotted, 0);
    EXPECT_EQ(fpspectrum->tamin->text(), "0.01");
    EXPECT_EQ(fpfft->tfftamin->text(), "0.01");
}

TEST_F(SpectrogramParams, CommitWithUnreadableAmplitudeHasAlreadyClearedTheFlag)
{
    // The flag is cleared before the amplitude is read, so a failed commit still counts the
    // drawing as out of date. The spectrum's field is written only after a successful read and
    // keeps its "5".
    fpspectrum->tamin->setText("low");
    fpfft->tfftamin->setText("5");
    state().spectrogramplotted = 1;
    EXPECT_THROW(spectrogramcommit(), strings::ConversionError);
    EXPECT_EQ(state().spectrogramplotted, 0);
    EXPECT_EQ(fpfft->tfftamin->text(), "5");
}

TEST_F(SpectrogramParams, LeavingThePaletteReloadsItWithoutClearingTheFlag)
{
    state().spectrogramplotted = 1;
    fpspectrum->spalette->setItemIndex(1);
    fpspectrum->spalette->fireExit();
    EXPECT_EQ(state().spectrogramplotted, 1);
    // Checked with no drawing in between: the exit itself loads the palette. Index 512 + 255 is
    // the last entry of the third run of 256.
    EXPECT_EQ(state().palette[128], 128);  // the grey ramp is in place at once
    EXPECT_EQ(state().palette[512 + 255], 255);
}

TEST_F(SpectrogramParams, CopyWaveformLimitsWritesSpanThenFirstSampleAndLeavesTheFlag)
{
    state().spectrogramplotted = 1;
    fpwave->txmin->setText("1");
    fpwave->txdelta->setText("8000");
    fpspectrum->bcopy->click();
    EXPECT_EQ(fpspectrum->tsdelta->text(), "8000");
    EXPECT_EQ(fpspectrum->tsmin->text(), "1");
    EXPECT_EQ(state().spectrogramplotted, 1);

    // Counts are written in full, fractions with six digits.
    fpwave->txmin->setText("1234567");
    // Six digits would turn 1499999 into 1.5e+06 and 1234567 into 1.23457e+06, and the copied
    // stretch would no longer match the waveform's.
    fpwave->txdelta->setText("1499999");
    bcopyClick();
    EXPECT_EQ(fpspectrum->tsdelta->text(), "1499999");
    EXPECT_EQ(fpspectrum->tsmin->text(), "1234567");
    fpwave->txmin->setText("2.5");
    bcopyClick();
    EXPECT_EQ(fpspectrum->tsmin->text(), "2.5");

    // An unreadable first sample leaves the span already copied.
    fpwave->txdelta->setText("300");
    // The span is copied first, so it already reads 300 when the first sample fails to convert;
    // tsmin keeps the 2.5 of the copy before.
    fpwave->txmin->setText("x");
    EXPECT_THROW(bcopyClick(), strings::ConversionError);
    EXPECT_EQ(fpspectrum->tsdelta->text(), "300");
    EXPECT_EQ(fpspectrum->tsmin->text(), "2.5");
}

TEST_F(SpectrogramParams, ApplyHidesTheParameterWindowsAndShowsTheSpectrogram)
{
    // All three are shown first, so that finding them hidden below is the work of "Apply".
    fpwave->show();
    fpspectrum->show();
    fpfft->show();
    state().spectrogramplotted = 1;
    fpspectrum->tamin->setText("0");  // Apply does not commit
    fpspectrum->bapplyspectrum->click();
    testsupport::settle();
    EXPECT_FALSE(fpwave->visible());
    EXPECT_FALSE(fpspectrum->visible());
    EXPECT_FALSE(fpfft->visible());
    EXPECT_TRUE(fspectrum->visible());
    EXPECT_EQ(fpspectrum->tamin->text(), "0");
}

}  // namespace
