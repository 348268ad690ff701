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
#include <functional>
#include <memory>

#include "analyser/shell/commands.h"
#include "analyser/shell/viewevents.h"
#include "shellfixture.h"

namespace {

// Drives the analyser by key alone and checks which command ran, which window is active and which
// widget has the focus. activate() brings a window up and lets its events run, so that a key sent
// next meets settled focus; action() finds a menu entry to spy on or read. Button presses are
// counted with signal spies, and file dialogs are answered by a callback that counts the questions
// and cancels. The last test runs a table of cases through one loop, each starting from the main
// window with the parameter windows hidden.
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
        // A name that is not in the menu gives null, so callers must pass an existing item name.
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
        // An empty answer is a cancelled dialog: the question is counted, nothing is read and the
        // log stays empty.
        return std::nullopt;
    });
    QTest::keyClick(fwave->widget(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    QTest::keyClick(fwave->widget(), Qt::Key_O);  // the letter alone is the view's key, not the command
    EXPECT_EQ(asked, 1);

    // The spy is attached before the key, because it records only signals sent after it exists.
    QSignalSpy quit(action("Quit1"), &QAction::triggered);
    QTest::keyClick(fwave->widget(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quit.count(), 1);
    // The comparison is exact, so a shortcut or an ampersand added to the caption would fail it.
    EXPECT_EQ(action("Readsignal1")->text(), "Read signal");
    EXPECT_EQ(action("Quit1")->text(), "Quit");
    EXPECT_TRUE(log().empty());
}

TEST_F(KeyboardTest, F10AndAltMOpenTheMenu)
{
    for (const auto& press : {std::pair{Qt::Key_F10, Qt::NoModifier}, std::pair{Qt::Key_M, Qt::AltModifier}}) {
        activate(fwave);
        // No popup may be left from the previous round, or the check after the key would find the
        // old one.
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
        // Down selects the first item, as opening the menu alone need not highlight one.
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
        // findChildren searches all levels, so fields inside groups and a field added later are
        // covered as well.
        for (QLineEdit* edit : form->widget()->findChildren<QLineEdit*>()) {
            // Activated again for each field, since Return in the field before ran Apply, which
            // can hide the window.
            activate(form);
            edit->setFocus();
            testsupport::settle();
            // A new spy for each field starts at 0, so one press must come from this field's
            // Return.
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
    // With the old text selected, the typed digits replace it instead of being added to it.
    edit->selectAll();
    QTest::keyClicks(edit, "300");
    QTest::keyClick(edit, Qt::Key_Return);
    testsupport::settle();
    // 300 lies between 256 and 512 and is nearer to 256, so 512 shows that the exit rounds up to
    // the next power of two.
    EXPECT_EQ(fpspectrum->tfftsize->text(), "512");  // the exit rounded it
    EXPECT_FALSE(fpspectrum->visible());             // Apply hid the parameter windows
    EXPECT_TRUE(fspectrum->visible());               // and brought up the spectrogram

    activate(fpfft);
    fpfft->tfftfmin->setFocus();
    testsupport::settle();
    // Qt gives the keypad's Enter a key code of its own, so handling Return alone would miss it.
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
        // The main window takes the keyboard first, so the command itself has to move it to the
        // new window.
        activate(fwave);
        runcommand(command);
        testsupport::settle();
        EXPECT_EQ(QApplication::activeWindow(), form->widget()) << form->name();
    }
    const std::pair<plat::Button*, plat::Form*> applies[] = {
        {fpwave->bapplywave, fwave}, {fpspectrum->bapplyspectrum, fspectrum}, {fpfft->bapplyfft, ffft}};
    for (auto [apply, drawing] : applies) {
        // Another window is active first and then all three parameter windows are opened. When
        // Apply hides them the keyboard could fall to any window still shown, so the drawing gets
        // it only if Apply hands it over.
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

// Where the keyboard lands in a window of fields, whatever brought it up, and what Return, Escape and
// Tab do there: one row per case, each through the real window.
TEST_F(KeyboardTest, TheKeyboardLandsInTheWindowOfFields)
{
    auto focused = [] { return QApplication::focusWidget(); };
    // Each call makes a fresh spy on the heap, because a spy can be neither copied nor reused with
    // its count reset.
    auto pressed = [](plat::Button* b) {
        return std::make_unique<QSignalSpy>(static_cast<QAbstractButton*>(b->widget()), &QAbstractButton::clicked);
    };
    // A row is run as bringup, then keys, then the checks. The expected widget is a function, so
    // it is looked up after the keys have been handled. It is compared only when the row ends in
    // its own window; other rows check that the window was hidden.
    const struct {
        const char* what;
        plat::Form* form;
        std::function<void()> bringup;  // from the main window, active
        std::function<void()> keys;     // then
        std::function<QWidget*()> lands;
        plat::Button* presses;  // the button the keys press, if any
        plat::Form* active;     // the window with the keyboard at the end
    } cases[] = {
        {"shown by a command", fpwave, [] { runcommand(Command::plotwaveform); }, [] {},
         [] { return fpwave->tymax->widget(); }, nullptr, fpwave},
        {"the spectrogram's, by a command", fpspectrum, [] { runcommand(Command::plotspectrogram); }, [] {},
         [] { return fpspectrum->tfftsize->widget(); }, nullptr, fpspectrum},
        {"the filter, by a command", ffilter, [] { runcommand(Command::filtersignal); }, [] {},
         [] { return ffilter->tinfile->widget(); }, nullptr, ffilter},
        {"shown again after Return pressed Apply", fpspectrum,
         [] {
             runcommand(Command::plotspectrogram);
             // Return leaves the focus on Apply as the window hides, so showing it again tests
             // that the first field gets the focus back.
             QTest::keyClick(fpspectrum->tfftsize->widget(), Qt::Key_Return);
             testsupport::settle();
             fwave->activate();
             runcommand(Command::plotspectrogram);
         },
         [] {}, [] { return fpspectrum->tfftsize->widget(); }, nullptr, fpspectrum},
        {"Return there presses Apply again", fpspectrum,
         [] {
             runcommand(Command::plotspectrogram);
             QTest::keyClick(fpspectrum->tfftsize->widget(), Qt::Key_Return);
             testsupport::settle();
             fwave->activate();
             runcommand(Command::plotspectrogram);
         },
         [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
         [] { return fpspectrum->bapplyspectrum->widget(); }, fpspectrum->bapplyspectrum, fspectrum},
        {"raised by the window manager with nothing focused", fpfft,
         [] {
             fpfft->show();
             fpfft->widget()->setFocus();  // the window itself, as after a show by the window system
             fpfft->widget()->activateWindow();
         },
         [] {}, [] { return fpfft->tfftfmin->widget(); }, nullptr, fpfft},
        {"raised again keeps the field the user was in", fpfft,
         [] {
             runcommand(Command::plotspectrum);
             testsupport::settle();
             // This is not the field a fresh showing lands in, so a focus that was reset would be
             // noticed.
             fpfft->tfftamax->setFocus();
             fwave->activate();
             testsupport::settle();
             fpfft->widget()->activateWindow();
         },
         [] {}, [] { return fpfft->tfftamax->widget(); }, nullptr, fpfft},
        {"Return on a focused button presses it", fpwave, [] { runcommand(Command::plotwaveform); },
         [] {
             // This button is not Apply, so the row fails if Return is passed to Apply from here
             // too.
             fpwave->bcopywave->setFocus();
             QTest::keyClick(fpwave->bcopywave->widget(), Qt::Key_Return);
         },
         [] { return fpwave->bcopywave->widget(); }, fpwave->bcopywave, fpwave},
        {"Return on a radio button presses Apply", fpwave, [] { runcommand(Command::plotwaveform); },
         [] {
             QWidget* b = fpwave->stime->itemWidget(fpwave->stime->itemIndex());
             b->setFocus(Qt::TabFocusReason);
             QTest::keyClick(b, Qt::Key_Return);
         },
         [] { return fpwave->bapplywave->widget(); }, fpwave->bapplywave, fwave},
        {"Escape hides it and the keyboard goes back to the main window", fpwave,
         [] { runcommand(Command::plotwaveform); }, [] { QTest::keyClick(fpwave->tymax->widget(), Qt::Key_Escape); },
         [] { return fwave->widget(); }, nullptr, fwave},
        {"Escape gives the keyboard back to the spectrogram it came from", fpwave,
         [] {
             // The spectrogram is active before the command, so Escape must return to the window
             // used last and not simply to the main one.
             fspectrum->show();
             fspectrum->activate();
             testsupport::settle();
             runcommand(Command::plotwaveform);
         },
         [] { QTest::keyClick(fpwave->txmin->widget(), Qt::Key_Escape); }, [] { return fspectrum->widget(); }, nullptr,
         fspectrum},
        {"Escape in the filter without a run hides it", ffilter, [] { runcommand(Command::filtersignal); },
         [] { QTest::keyClick(ffilter->tfxmin->widget(), Qt::Key_Escape); }, [] { return fwave->widget(); }, nullptr,
         fwave},
        {"Tab into a radio group lands on its checked button", fpwave,
         [] {
             runcommand(Command::plotwaveform);
             // The second button is checked, because landing on the first would prove nothing
             // about following the checked one.
             fpwave->stime->setItemIndex(1);
         },
         [] {
             fpwave->txdelta->setFocus();
             QTest::keyClick(fpwave->txdelta->widget(), Qt::Key_Tab);
         },
         [] { return fpwave->stime->itemWidget(1); }, nullptr, fpwave},
        {"Tab from the checked button leaves the group", fpwave, [] { runcommand(Command::plotwaveform); },
         [] {
             fpwave->txdelta->setFocus();
             QTest::keyClick(fpwave->txdelta->widget(), Qt::Key_Tab);
             // The second Tab is sent from wherever the first one landed; it must skip the group's
             // other buttons and reach Apply.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         },
         [] { return fpwave->bapplywave->widget(); }, nullptr, fpwave},
        {"Shift+Tab back into a group of four lands on its checked button", fpspectrum,
         [] {
             runcommand(Command::plotspectrogram);
             // Index 2 is neither the first nor the last of the four, so entering the group from
             // either end would miss it.
             fpspectrum->swindow->setItemIndex(2);
         },
         [] {
             fpspectrum->tfmin->setFocus();
             // Qt reports Shift+Tab as Backtab with the Shift modifier, not as Tab.
             QTest::keyClick(fpspectrum->tfmin->widget(), Qt::Key_Backtab, Qt::ShiftModifier);
         },
         [] { return fpspectrum->swindow->itemWidget(2); }, nullptr, fpspectrum},
    };
    for (const auto& c : cases) {
        // Windows left open by the previous row could take the keyboard or keep an old focus, so
        // all four are hidden first.
        for (plat::Form* f : {static_cast<plat::Form*>(fpwave), static_cast<plat::Form*>(fpspectrum),
                              static_cast<plat::Form*>(fpfft), static_cast<plat::Form*>(ffilter)})
            f->hide();
        activate(fwave);
        c.bringup();
        testsupport::settle();
        // The spy is made after bringup, so an Apply pressed while setting up is not counted and
        // exactly one press must come from the keys.
        std::unique_ptr<QSignalSpy> spy = c.presses ? pressed(c.presses) : nullptr;
        c.keys();
        testsupport::settle();
        EXPECT_EQ(QApplication::activeWindow(), c.active->widget()) << c.what;
        if (c.active == c.form) {
            EXPECT_EQ(focused(), c.lands())
                << c.what << ": " << (focused() ? focused()->objectName().toStdString() : "");
        } else {
            EXPECT_FALSE(c.form->visible()) << c.what;  // Apply or Escape hid it
        }
        if (spy) {
            EXPECT_EQ(spy->count(), 1) << c.what;
        }
    }
    // An arrow still moves between the buttons of a group, and selects the one it reaches.
    activate(fwave);
    runcommand(Command::plotwaveform);
    fpwave->stime->setItemIndex(0);
    testsupport::settle();
    // The focus starts on the checked button at index 0, so one Right must move both the focus and
    // the selection to index 1.
    fpwave->stime->itemWidget(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(fpwave->stime->itemWidget(0), Qt::Key_Right);
    testsupport::settle();
    EXPECT_EQ(fpwave->stime->itemIndex(), 1);
    EXPECT_EQ(focused(), fpwave->stime->itemWidget(1));
}
