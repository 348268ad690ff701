// The calls from the floors below up to the shell: nothing before the shell sets them, the shell's
// actions while its windows exist, nothing again once they are gone.
#include <gtest/gtest.h>

#include "analyser/model/state.h"
#include "analyser/model/upcalls.h"
#include "analyser/model/windows.h"
#include "analyser/shell/windows.h"
#include "support/testsupport.h"

namespace {

TEST(UpCalls, UnsetCallsDoNothing)
{
    upcalls() = {};
    hideparameterwindows();
    showspectrum();
    commitparameters();
    EXPECT_EQ(fpwave, nullptr);
}

TEST(UpCalls, TheShellSetsThemWhenItBuildsTheWindowsAndClearsThemAfter)
{
    state() = AnalysisState{};
    createwindows();
    for (plat::Form* f : std::initializer_list<plat::Form*>{fpwave, fpspectrum, fpfft})
        f->show();
    hideparameterwindows();
    EXPECT_FALSE(fpwave->visible() || fpspectrum->visible() || fpfft->visible());

    fpfft->show();
    showspectrum();
    EXPECT_FALSE(fpfft->visible());
    EXPECT_TRUE(ffft->visible());

    // The commit steps of the three views: every plotted flag cleared; under "Log" the amplitude
    // floors are raised to 0.01.
    state().waveplotted = state().spectrogramplotted = state().spectrumplotted = 1;
    fpspectrum->slog->setItemIndex(2);
    fpspectrum->tamin->setText("0");
    fpfft->tfftamin->setText("0");
    commitparameters();
    EXPECT_EQ(state().waveplotted, 0);
    EXPECT_EQ(state().spectrogramplotted, 0);
    EXPECT_EQ(state().spectrumplotted, 0);
    EXPECT_EQ(fpspectrum->tamin->text(), "0.01");
    EXPECT_EQ(fpfft->tfftamin->text(), "0.01");

    destroywindows();
    EXPECT_EQ(upcalls().hideparameterwindows, nullptr);
    EXPECT_EQ(upcalls().showspectrum, nullptr);
    EXPECT_EQ(upcalls().commitparameters, nullptr);
    hideparameterwindows();  // the windows are gone: nothing may reach them
}

}  // namespace
