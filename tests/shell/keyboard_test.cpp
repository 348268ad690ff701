// The keyboard's ways into the analyser: Ctrl+O and Ctrl+Q run "Read signal" and "Quit", F10 and
// Alt+M open the menu, and Return in an edit field of a parameter window presses its Apply (Plot in
// the spectrum parameters) after the field's exit, as a click on the button does. Keys go through
// the real windows.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "analyser/shell/commands.h"
#include "analyser/shell/viewevents.h"
#include "shellfixture.h"

namespace {

class KeyboardTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        state().firstactivated = 1;  // no start-up work
    }
    static void activate(plat::Form* form)
    {
        form->show();
        form->activate();
        QApplication::setActiveWindow(form->widget());
        testsupport::settle();
    }
    static QAction* action(const std::string& name)
    {
        for (const auto& item : fwave->menuItems())
            if (item.name == name)
                return item.action;
        return nullptr;
    }
};

}  // namespace

TEST_F(KeyboardTest, CtrlOReadsASignalAndCtrlQQuitsWithTheCaptionsUnchanged)
{
    activate(fwave);
    int asked = 0;
    plat::OpenDialog::setAnswer([&](const plat::OpenDialog&) -> std::optional<std::string> {
        ++asked;
        return std::nullopt;
    });
    QTest::keyClick(fwave->widget(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    QTest::keyClick(fwave->widget(), Qt::Key_O);  // the letter alone is the view's key, not the command
    EXPECT_EQ(asked, 1);

    QSignalSpy quit(action("Quit1"), &QAction::triggered);
    QTest::keyClick(fwave->widget(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quit.count(), 1);
    EXPECT_EQ(action("Readsignal1")->text(), "Read signal");
    EXPECT_EQ(action("Quit1")->text(), "Quit");
    EXPECT_TRUE(log().empty());
}

TEST_F(KeyboardTest, F10AndAltMOpenTheMenu)
{
    for (const auto& press : {std::pair{Qt::Key_F10, Qt::NoModifier}, std::pair{Qt::Key_M, Qt::AltModifier}}) {
        activate(fwave);
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        QTest::keyClick(fwave->widget(), press.first, press.second);
        testsupport::settle();
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << press.first;
        EXPECT_EQ(popup->objectName(), "Menu");
        // The first item runs from the keyboard: Return on it asks for a file.
        int asked = 0;
        plat::OpenDialog::setAnswer([&](const plat::OpenDialog&) -> std::optional<std::string> {
            ++asked;
            return std::nullopt;
        });
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        testsupport::settle();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

// Every edit field of the four windows with an Apply: Return presses it once.
TEST_F(KeyboardTest, ReturnInAnEditFieldPressesTheWindowsApply)
{
    const std::pair<plat::Form*, plat::Button*> windows[] = {{fpwave, fpwave->bapplywave},
                                                             {fpspectrum, fpspectrum->bapplyspectrum},
                                                             {fpfft, fpfft->bapplyfft},
                                                             {ffilter, ffilter->bapplyfilter}};
    for (auto [form, apply] : windows) {
        for (QLineEdit* edit : form->widget()->findChildren<QLineEdit*>()) {
            activate(form);
            edit->setFocus();
            testsupport::settle();
            QSignalSpy pressed(static_cast<QAbstractButton*>(apply->widget()), &QAbstractButton::clicked);
            QTest::keyClick(edit, Qt::Key_Return);
            testsupport::settle();
            EXPECT_EQ(pressed.count(), 1) << edit->objectName().toStdString();
        }
    }
}

TEST_F(KeyboardTest, ReturnRunsTheFieldsExitBeforeApply)
{
    activate(fpspectrum);
    auto* edit = static_cast<QLineEdit*>(fpspectrum->tfftsize->widget());
    edit->setFocus();
    testsupport::settle();
    edit->selectAll();
    QTest::keyClicks(edit, "300");
    QTest::keyClick(edit, Qt::Key_Return);
    testsupport::settle();
    EXPECT_EQ(fpspectrum->tfftsize->text(), "512");  // the exit rounded it
    EXPECT_FALSE(fpspectrum->visible());             // Apply hid the parameter windows
    EXPECT_TRUE(fspectrum->visible());               // and brought up the spectrogram

    activate(fpfft);
    fpfft->tfftfmin->setFocus();
    testsupport::settle();
    QTest::keyClick(fpfft->tfftfmin->widget(), Qt::Key_Enter);  // the keypad's Enter as well
    testsupport::settle();
    EXPECT_FALSE(fpfft->visible());
    EXPECT_TRUE(ffft->visible());  // Plot
}

// The keyboard follows the work: a window a command shows takes it, and after Apply (or Plot) hides
// the parameter windows, the window of the new drawing has it, so its keys work at once.
TEST_F(KeyboardTest, TheWindowACommandOrApplyBringsUpTakesTheKeyboard)
{
    const std::pair<Command, plat::Form*> commands[] = {
        {Command::plotwaveform, fpwave},  {Command::plotspectrogram, fpspectrum}, {Command::plotspectrum, fpfft},
        {Command::filtersignal, ffilter}, {Command::playwavefile, fsound},        {Command::messages, fmessages},
    };
    for (auto [command, form] : commands) {
        activate(fwave);
        runcommand(command);
        testsupport::settle();
        EXPECT_EQ(QApplication::activeWindow(), form->widget()) << form->name();
    }
    const std::pair<plat::Button*, plat::Form*> applies[] = {
        {fpwave->bapplywave, fwave}, {fpspectrum->bapplyspectrum, fspectrum}, {fpfft->bapplyfft, ffft}};
    for (auto [apply, drawing] : applies) {
        activate(fmessages);
        runcommand(Command::plotwaveform);
        runcommand(Command::plotspectrogram);
        runcommand(Command::plotspectrum);
        testsupport::settle();
        QTest::mouseClick(apply->widget(), Qt::LeftButton);
        testsupport::settle();
        EXPECT_EQ(QApplication::activeWindow(), drawing->widget()) << drawing->name();
    }
}
