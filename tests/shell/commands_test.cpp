/*
 * Runs the analyser's commands, directly through runcommand or by clicking menu items of the main
 * window, and checks what each leaves behind: the windows shown, the fields filled and the lines
 * in the log. The tests share the global windows, state() and log(), and count on starting with
 * hidden windows, an empty log and test.wav as the current file. An answer set on the open dialog
 * stands in for the user. The last two tests follow a long line into the log and a conversion
 * error from an edit field to the exception display.
 */
#include <QApplication>
#include <QTest>
#include <QWidget>

#include "analyser/model/log.h"
#include "analyser/model/upcalls.h"
#include "analyser/shell/commands.h"
#include "analyser/shell/viewevents.h"
#include "shellfixture.h"

using CommandsTest = ShellTest;

TEST_F(CommandsTest, ShowCommandsBringUpTheirWindow)
{
    const std::pair<Command, plat::Form*> cases[] = {{Command::plotwaveform, fpwave},
                                                     {Command::plotspectrogram, fpspectrum},
                                                     {Command::plotspectrum, fpfft},
                                                     {Command::messages, fmessages}};
    for (auto [command, form] : cases) {
        // Checked before the command runs, this also shows that no earlier row brought up this
        // row's window.
        EXPECT_FALSE(form->visible());
        runcommand(command);
        EXPECT_TRUE(form->visible()) << form->name();
        runcommand(command);  // already visible: stays so
        EXPECT_TRUE(form->visible());
    }
    EXPECT_TRUE(log().empty());
}

TEST_F(CommandsTest, FilterAndPlayCopyTheCurrentFileBeforeAnyChoice)
{
    runcommand(Command::filtersignal);
    EXPECT_EQ(ffilter->tinfile->text(), "test.wav");
    EXPECT_TRUE(ffilter->visible());
    runcommand(Command::playwavefile);
    EXPECT_EQ(fsound->tsound->text(), "test.wav");
    EXPECT_TRUE(fsound->visible());
    // The name is set without reading a file. Both windows are already shown by now, so the second
    // run proves that the fields are filled on each command and not only when a window first
    // appears.
    state().currentfile = "/data/other.wav";
    runcommand(Command::filtersignal);
    runcommand(Command::playwavefile);
    EXPECT_EQ(ffilter->tinfile->text(), "/data/other.wav");
    EXPECT_EQ(fsound->tsound->text(), "/data/other.wav");
}

TEST_F(CommandsTest, RecordAndMixerOnlyLogNotImplemented)
{
    runcommand(Command::recordwavefile);
    runcommand(Command::setmixer);
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(log(), (std::vector<std::string>{"Not implemented", "Not implemented"}));
    EXPECT_FALSE(fpwave->visible() || fpspectrum->visible() || fpfft->visible() || fmessages->visible());
}

TEST_F(CommandsTest, CommandsOutsideTheMenuDoNothing)
{
    // The menu's ten items count from 1, so 0 and 11 are the nearest values on either side of
    // them.
    runcommand(Command{0});
    runcommand(Command{11});
    EXPECT_TRUE(log().empty());
    for (plat::Form* f : std::initializer_list<plat::Form*>{fwave, fmessages, fpspectrum, fpwave, fpfft, fspectrum,
                                                            ffilter, ffft, fsound})
        EXPECT_FALSE(f->visible()) << f->name();
}

TEST_F(CommandsTest, ReadSignalWithTheDialogCancelledChangesNothing)
{
    int asked = 0;
    // Returning nullopt is the cancelled dialog. The checks in here run only if the dialog is
    // asked for, which is why the count is compared afterwards.
    plat::OpenDialog::setAnswer([&](const plat::OpenDialog& d) -> std::optional<std::string> {
        ++asked;
        EXPECT_EQ(d.filter(), "Wave file|*.wav");
        EXPECT_EQ(d.fileName(), "test.wav");
        return std::nullopt;
    });
    fwave->clickMenuItem("Readsignal1");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(state().currentfile, "test.wav");
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(fpwave->txdelta->text(), "1");
}

TEST_F(CommandsTest, MenuHasTenItemsInOrderEachRunningItsCommand)
{
    std::vector<std::string> captions;
    for (const auto& item : fwave->menuItems())
        captions.push_back(item.caption);
    EXPECT_EQ(
        captions,
        (std::vector<std::string>{"Read signal", "Plot waveform", "Plot spectrogram", "Plot spectrum", "Filter signal",
                                  "Play wave file", "Record wave file", "Set mixer", "Messages", "Quit"}));
    // Items are clicked by their names, not by the captions compared above. The single log line
    // comes from the mixer item; the spectrum item adds none.
    fwave->clickMenuItem("Setmixer1");
    fwave->clickMenuItem("Plotspectrum1");
    EXPECT_EQ(log(), std::vector<std::string>{"Not implemented"});
    EXPECT_TRUE(fpfft->visible());
}

TEST_F(CommandsTest, HideParameterWindowsHidesTheThree)
{
    // The Messages window is shown as well, to prove that hiding stops at the three windows of
    // parameters.
    for (plat::Form* f : std::initializer_list<plat::Form*>{fpwave, fpspectrum, fpfft, fmessages})
        f->show();
    hideparameterwindows();
    EXPECT_FALSE(fpwave->visible());
    EXPECT_FALSE(fpspectrum->visible());
    EXPECT_FALSE(fpfft->visible());
    EXPECT_TRUE(fmessages->visible());
}

TEST_F(CommandsTest, LogKeepsLongLinesWhole)
{
    const std::string path(400, 'p');
    state().currentfile = path;
    runcommand(Command::recordwavefile);
    // The command before has logged one line, so this one lands at index 1. It is 414 characters
    // long: 13 before the path, 400 of path and the colon.
    logprintf("Reading file %s:", path.c_str());
    ASSERT_EQ(log().size(), 2u);
    EXPECT_EQ(log()[1], "Reading file " + path + ":");
}

TEST_F(CommandsTest, FieldThatDoesNotConvertIsShownByTheExceptionDisplayAndTheProgramGoesOn)
{
    fpspectrum->show();
    fpspectrum->activate();
    // Tab commits a field only when the focus really leaves it, so the window is made active, the
    // field focused and the events settled before the text is put in.
    QApplication::setActiveWindow(fpspectrum->widget());
    fpspectrum->tfftsize->setFocus();
    testsupport::settle();
    fpspectrum->tfftsize->setText("abc");
    QTest::keyClick(fpspectrum->tfftsize->widget(), Qt::Key_Tab);  // leaving the field commits it
    ASSERT_EQ(testsupport::shownExceptions(), std::vector<std::string>{"'abc' is not a valid integer value"});
    EXPECT_EQ(fpspectrum->tfftsize->text(), "abc");  // nothing was written before the error
    fwave->clickMenuItem("Recordwavefile1");         // the next event is handled as usual
    EXPECT_EQ(log(), std::vector<std::string>{"Not implemented"});
}
