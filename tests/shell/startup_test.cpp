/*
 * Checks the windows as created, then what the first activation of the main window does, and last
 * a run with only three windows built. The first three tests use the windows the fixture has made;
 * the last makes and destroys its own. All of them work on the same global window pointers, log
 * and state, so each test depends on starting from fresh ones.
 */
#include <QApplication>
#include <QWidget>
#include <filesystem>

#include "analyser/model/log.h"
#include "analyser/model/palette.h"
#include "analyser/shell/commands.h"
#include "shellfixture.h"

namespace {

// Names come out in the order of the list below, not in the order of showing, so callers can
// compare whole vectors. Every pointer is dereferenced, so all nine windows must exist.
std::vector<std::string> visibleWindows()
{
    std::vector<std::string> out;
    for (plat::Form* f : std::initializer_list<plat::Form*>{fwave, fmessages, fpspectrum, fpwave, fpfft, fspectrum,
                                                            ffilter, ffft, fsound})
        if (f->visible())
            out.push_back(f->name());
    return out;
}

}  // namespace

using StartupTest = ShellTest;

TEST_F(StartupTest, WindowsAreCreatedHiddenWithTheirCaptions)
{
    EXPECT_TRUE(visibleWindows().empty());
    EXPECT_EQ(fwave->caption(), "Tessik");
    EXPECT_EQ(fmessages->caption(), "Messages");
    EXPECT_EQ(fpspectrum->caption(), "Spectrogram parameters");
    EXPECT_EQ(fpwave->caption(), "Waveform parameters");
    EXPECT_EQ(fpfft->caption(), "Spectrum parameters");
    EXPECT_EQ(fspectrum->caption(), "Spectrogram");
    EXPECT_EQ(ffilter->caption(), "Filter");
    EXPECT_EQ(ffft->caption(), "Spectrum");
    EXPECT_EQ(fsound->caption(), "Sound");
}

TEST_F(StartupTest, PaintBoxesHaveTheSizesOfTheClassicFrames)
{
    EXPECT_EQ(fwave->cwave->width(), 1028);
    EXPECT_EQ(fwave->cwave->height(), 315);
    EXPECT_EQ(fspectrum->cspectrum->width(), 1029);
    EXPECT_EQ(fspectrum->cspectrum->height(), 347);
    EXPECT_EQ(ffft->cfft->width(), 545);
    EXPECT_EQ(ffft->cfft->height(), 377);
    EXPECT_EQ(fwave->widget()->pos(), QPoint(156, 200));
    EXPECT_EQ(ffft->widget()->pos(), QPoint(704, 415));
}

TEST_F(StartupTest, FirstActivationShowsTheWorkingWindowsLogsVersionAndPaletteOnce)
{
    testsupport::TempDir dir;  // no palette file here
    const std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    fwave->show();
    fwave->activate();
    QApplication::setActiveWindow(fwave->widget());
    testsupport::settle();
    std::filesystem::current_path(cwd);

    EXPECT_EQ(visibleWindows(), (std::vector<std::string>{"fwave", "fmessages", "fpspectrum", "fpwave", "fspectrum"}));
    ASSERT_EQ(log().size(), 4u);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the rest of the line free.
    EXPECT_EQ(log()[0].rfind("Tessik, Version 2.0 - 8/7/2019", 0), 0u) << log()[0];
    EXPECT_EQ(log()[1], "Palette file tessik.xpl not found");
    EXPECT_EQ(log()[2], "tessik.xpl: No such file or directory");
    EXPECT_EQ(log()[3], palettehint);
    EXPECT_EQ(state().firstactivated, 1);

    // Activating again (after another window had the focus) does nothing more.
    fpwave->hide();
    fmessages->activate();
    QApplication::setActiveWindow(fmessages->widget());
    testsupport::settle();
    fwave->activate();
    QApplication::setActiveWindow(fwave->widget());
    testsupport::settle();
    EXPECT_EQ(log().size(), 4u);
    // Hidden above as a probe: a second run of the first activation would have shown it again.
    EXPECT_FALSE(fpwave->visible());
}

// A test of one view builds only the windows it needs; the rest stay null and nothing reaches them.
TEST(PartialWindows, OnlyTheNamedWindowsAreBuiltTheLogGoesToMessagesWhenBuilt)
{
    // No fixture stands behind this test, so it resets the shared state itself and must destroy
    // its windows at the end.
    state() = AnalysisState{};
    createwindows({Window::spectrogram, Window::spectrogramparameters, Window::messages});
    EXPECT_EQ(fwave, nullptr);
    EXPECT_EQ(fpwave, nullptr);
    EXPECT_EQ(ffft, nullptr);
    ASSERT_NE(fspectrum, nullptr);
    ASSERT_NE(fpspectrum, nullptr);
    EXPECT_EQ(fspectrum->cspectrum->width(), 1029);
    EXPECT_FALSE(fspectrum->visible());
    logprintf("Not implemented");
    EXPECT_EQ(fmessages->tty1->lines(), (std::vector<std::string>{"Not implemented"}));
    destroywindows();
    EXPECT_EQ(fspectrum, nullptr);
    EXPECT_EQ(fmessages, nullptr);
}
