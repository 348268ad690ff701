// Controls as a user drives them: exit events, the exception display, the memo and the player bar.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/text/convert.h"
#include "platform/app.h"
#include "platform/qtinternal.h"
#include "support/testsupport.h"

using namespace plat;

namespace {

// Fixture that gives each test a shown, active form with two edits, a radio group and a button,
// and counts the exits of the first three. The form is declared first because the other members
// are initialised by adding controls to it. The order of those adds matters: the tests tab from a
// to b and treat a as the first stop and the button as the last, so a control put in between
// changes what they check.
struct ControlsTest : ::testing::Test {
    Form form{"form", "Controls", 10, 10, 300, 200};
    Edit* a = form.add<Edit>("a", 8, 8, 100, "1");
    Edit* b = form.add<Edit>("b", 8, 32, 100, "2");
    // The last argument is the item chosen at the start: index 2, "Log".
    RadioGroup* group =
        form.add<RadioGroup>("group", 8, 56, 200, 40, "Scale", std::vector<std::string>{"Linear", "Sqrt", "Log"}, 3, 2);
    Button* button = form.add<Button>("button", 8, 100, 75, 25, "Apply");
    int exitsA = 0, exitsB = 0, exitsGroup = 0;

    // The list of shown exceptions is shared by the whole test program, so it is emptied here.
    // Otherwise an error from an earlier test would be counted in this one.
    void SetUp() override
    {
        testsupport::shownExceptions().clear();
        a->onExit = [this] { ++exitsA; };
        b->onExit = [this] { ++exitsB; };
        group->onExit = [this] { ++exitsGroup; };
        form.show();
        form.activate();
        // Qt gives keyboard focus only to widgets of the active window. Without this the setFocus
        // calls of the tests might not take effect, and no exits would be seen.
        QApplication::setActiveWindow(form.widget());
        testsupport::settle();
    }
};

}  // namespace

TEST_F(ControlsTest, EditExitFiresWhenFocusMovesToAnotherControlOfTheWindow)
{
    a->setFocus();
    testsupport::settle();
    EXPECT_EQ(exitsA, 0);
    // The counter is read straight after the key, with no settle between, so the exit handler has
    // to run while the focus change is handled and not in some later event.
    QTest::keyClick(a->widget(), Qt::Key_Tab);  // to b
    EXPECT_EQ(exitsA, 1);
    QTest::mouseClick(button->widget(), Qt::LeftButton);  // from b to the button
    EXPECT_EQ(exitsB, 1);
    // Still 1: leaving b must not report a second exit for a.
    EXPECT_EQ(exitsA, 1);
}

TEST_F(ControlsTest, MovingToAnotherWindowIsNotAnExit)
{
    Form other{"other", "Other", 400, 10, 200, 100};
    Edit* c = other.add<Edit>("c", 8, 8, 100, "");
    a->setFocus();
    testsupport::settle();
    other.show();
    other.activate();
    // The edit a does lose the keyboard focus here, but only because its window stops being the
    // active one. Exit handlers are tied to moves inside one window, so the count must stay at 0.
    QApplication::setActiveWindow(other.widget());
    c->setFocus();
    testsupport::settle();
    EXPECT_EQ(exitsA, 0);
}

TEST_F(ControlsTest, RadioGroupExitFiresOnlyWhenFocusLeavesTheGroup)
{
    EXPECT_EQ(group->itemIndex(), 2);
    // Clicking the first item both changes the choice from 2 to 0 and puts the focus inside the
    // group.
    QTest::mouseClick(group->itemWidget(0), Qt::LeftButton);
    EXPECT_EQ(group->itemIndex(), 0);
    // Each item is a widget with a focus of its own, so this is a real focus change from item 0 to
    // item 1. The group has to see that the new holder is also one of its items and keep quiet;
    // only the move to a counts, once.
    group->itemWidget(1)->setFocus();  // within the group
    testsupport::settle();
    EXPECT_EQ(exitsGroup, 0);
    a->setFocus();
    testsupport::settle();
    EXPECT_EQ(exitsGroup, 1);
}

TEST_F(ControlsTest, TypedTextAndCodeWrittenTextRunNoHandler)
{
    a->setFocus();
    // Puts the caret behind the "1" and drops any selection, so that the typed x is appended and
    // does not replace the text.
    QTest::keyClick(a->widget(), Qt::Key_End);
    QTest::keyClicks(a->widget(), "x");
    EXPECT_EQ(a->text(), "1x");
    b->setText("42");
    EXPECT_EQ(b->text(), "42");
    // The counters only go up, so a sum of 0 means that neither handler ran.
    EXPECT_EQ(exitsA + exitsB, 0);
}

TEST_F(ControlsTest, ExceptionFromAHandlerIsShownAndTheProgramGoesOn)
{
    int after = 0;
    // The conversion throws out of the handler while Qt is delivering the click. The platform
    // layer has to catch it before it gets back to mouseClick; if it got through, it would end
    // this test instead of landing in the list of shown exceptions.
    button->onClick = [&] {
        strings::strtofloat("abc");
        ++after;  // never reached: the handler ends at the error
    };
    QTest::mouseClick(button->widget(), Qt::LeftButton);
    ASSERT_EQ(testsupport::shownExceptions().size(), 1u);
    EXPECT_EQ(testsupport::shownExceptions()[0], "'abc' is not a valid floating point value");
    EXPECT_EQ(after, 0);
    // The next event is handled normally.
    button->onClick = [&] { ++after; };
    QTest::mouseClick(button->widget(), Qt::LeftButton);
    EXPECT_EQ(after, 1);
}

TEST_F(ControlsTest, ExceptionFromAPaintHandlerIsShownAndTheBufferStaysUsable)
{
    // Form sizes include the frame, 16 wide and 38 high in all, so 116 x 138 leaves a client area
    // of 100 x 100 for the paint box.
    Form view{"view", "View", 0, 0, 116, 138};
    auto* box = view.add<PaintBox>("box");
    int paints = 0;
    box->onPaint = [&] {
        ++paints;
        box->canvas().setBrushColour(clBlack);
        box->canvas().fillRect(0, 0, 10, 10);
        // Thrown after the fill, so that the pixel read at the end can show that the canvas kept
        // its drawing and can still be used.
        throw strings::ConversionError("'x' is not a valid integer value");
    };
    view.show();
    testsupport::settle();
    // At least one paint, not exactly one: each paint throws again, which is why the last shown
    // exception is the one compared.
    EXPECT_GE(paints, 1);
    ASSERT_FALSE(testsupport::shownExceptions().empty());
    EXPECT_EQ(testsupport::shownExceptions().back(), "'x' is not a valid integer value");
    EXPECT_EQ(box->canvas().pixel(0, 0), clBlack);  // what was drawn before the error stays
}

TEST_F(ControlsTest, PaintHandlerRunsOnShowInvalidateAndResizeButNotOnExpose)
{
    Form view{"view", "View", 0, 0, 116, 138};
    auto* box = view.add<PaintBox>("box");
    int paints = 0;
    box->onPaint = [&] { ++paints; };
    view.show();
    testsupport::settle();
    EXPECT_EQ(paints, 1);
    // The widget's own update() asks Qt for a repaint, which copies the stored image to the
    // screen. Only invalidate() on the box, or a new size, makes the handler draw again.
    box->widget()->update();  // an expose only shows the buffer again
    testsupport::settle();
    EXPECT_EQ(paints, 1);
    box->invalidate();
    testsupport::settle();
    EXPECT_EQ(paints, 2);
    // This sets the inner size, unlike the constructor's outer size, so the box becomes exactly
    // 200 x 150 with nothing taken off for the frame.
    view.setClientSize(200, 150);
    testsupport::settle();
    EXPECT_EQ(paints, 3);
    EXPECT_EQ(box->width(), 200);
    EXPECT_EQ(box->height(), 150);
}

TEST_F(ControlsTest, MemoKeepsLinesWholeAndInOrder)
{
    auto* memo = form.add<Memo>("memo", 0, 0, 200, 100);
    const std::string longline(600, 'y');
    // An empty first line is the edge case: an empty text box looks the same as one holding a
    // single empty line, yet this line must count. That is why the expected text below begins with
    // a line break.
    memo->appendLine("");
    memo->appendLine(longline);
    memo->appendLine("Not implemented");
    EXPECT_EQ(memo->lines(), (std::vector<std::string>{"", longline, "Not implemented"}));
    testsupport::settle();
    const QString shown = static_cast<QPlainTextEdit*>(memo->widget())->toPlainText();
    EXPECT_EQ(shown.toStdString(), "\n" + longline + "\nNot implemented");
}

// The log's lines are not edits of the user: undo in the memo must not take them away (nor keep
// every listing in an undo history).
TEST_F(ControlsTest, UndoInTheMemoKeepsTheLoggedLines)
{
    auto* memo = form.add<Memo>("memo", 0, 0, 200, 100);
    form.show();
    memo->appendLine("Color palette read from file tessik.xpl");
    memo->appendLine("f[0]=12");
    testsupport::settle();
    // The memo keeps its lines apart from the text of its widget, so both are checked after the
    // undo key.
    auto* edit = static_cast<QPlainTextEdit*>(memo->widget());
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    testsupport::settle();
    EXPECT_EQ(edit->toPlainText().toStdString(), "Color palette read from file tessik.xpl\nf[0]=12");
    EXPECT_EQ(memo->lines().size(), 2u);
}

TEST_F(ControlsTest, PlayerBarButtonsReportWhichWasPressed)
{
    auto* player = form.add<MediaPlayer>("player", 100, 100, 57, 30);
    std::vector<MediaButton> pressed;
    player->onClick = [&](MediaButton which) { pressed.push_back(which); };
    QTest::mouseClick(player->buttonWidget(MediaButton::Play), Qt::LeftButton);
    QTest::mouseClick(player->buttonWidget(MediaButton::Stop), Qt::LeftButton);
    EXPECT_EQ(pressed, (std::vector<MediaButton>{MediaButton::Play, MediaButton::Stop}));
}

TEST_F(ControlsTest, OpenDialogAnswerHookChoosesOrCancels)
{
    OpenDialog* dlg = form.addOpenDialog("fio", "Wave file|*.wav", "test.wav");
    // The hook belongs to the class and not to one dialog, so it answers for every OpenDialog
    // until it is reset at the end of the test. An empty answer means cancel: execute() returns
    // false and the file name stays as it was.
    OpenDialog::setAnswer([](const OpenDialog& d) -> std::optional<std::string> {
        EXPECT_EQ(d.filter(), "Wave file|*.wav");
        return std::nullopt;
    });
    EXPECT_FALSE(dlg->execute());
    EXPECT_EQ(dlg->fileName(), "test.wav");
    OpenDialog::setAnswer([](const OpenDialog&) { return std::optional<std::string>("/tmp/x.wav"); });
    EXPECT_TRUE(dlg->execute());
    EXPECT_EQ(dlg->fileName(), "/tmp/x.wav");
    OpenDialog::setAnswer(nullptr);
}

namespace {

// Closes each dialog window as it is shown (a chooser inside one is part of it): the event filter sees
// the dialog's show event, and the close is queued, so it comes once the dialog's own loop runs.
struct DialogCloser : QObject {
    int closes = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow()) {
                ++closes;
                QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
            }
        // False passes the event on, so the dialog is still shown as usual.
        return false;
    }
};

}  // namespace

// The toolkit's own dialog, shown for real and closed, reads and writes no settings file: its
// folder for settings is a fresh one here, and stays empty.
TEST_F(ControlsTest, OpenDialogKeepsNoSettings)
{
    testsupport::TempDir config;
    const char* oldconfig = std::getenv("XDG_CONFIG_HOME");
    // A copy, because setenv may make the pointer from getenv invalid. After that the old pointer
    // is only tested for null, to tell an unset variable from an empty one.
    const std::string keep = oldconfig ? oldconfig : "";
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    // Qt's file dialog keeps its history in this section of QtProject.conf. If it saved its state
    // on closing, the text would differ from this one at the end.
    const std::string settings = "[FileDialog]\nhistory=file:///nonexistent-folder\n";
    std::ofstream(config.file("QtProject.conf")) << settings;
    OpenDialog* dlg = form.addOpenDialog("fio", "Wave file|*.wav", "test.wav");
    // With no hook set, execute() opens the real dialog and blocks in its loop, so the closer has
    // to be installed before the call or the test would hang.
    OpenDialog::setAnswer(nullptr);
    DialogCloser closer;
    qApp->installEventFilter(&closer);
    EXPECT_FALSE(dlg->execute());
    qApp->removeEventFilter(&closer);
    // Shows that a dialog really opened; a false from execute() alone would not prove that.
    EXPECT_EQ(closer.closes, 1);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(config.path()))
        files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"QtProject.conf"});
    EXPECT_EQ(testsupport::readText(config.file("QtProject.conf")), settings);
    // The checks above are EXPECT and not ASSERT, so a failed one still gets here and later tests
    // find the environment as it was.
    if (oldconfig)
        setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST_F(ControlsTest, MemoTakesABlockOfLinesAsItTakesThemOneByOne)
{
    auto* single = form.add<Memo>("single", 0, 0, 200, 100);
    auto* block = form.add<Memo>("block", 0, 100, 200, 100);
    const std::vector<std::string> first = {"Reading file x.wav:", "File size: 44 bytes"};
    const std::vector<std::string> listing = {"Signal at samples 1-4", "", std::string(300, 'f'), "F[1]: 1 0j |F|=1"};
    for (const auto& l : first) {
        single->appendLine(l);
        block->appendLine(l);
    }
    testsupport::settle();
    for (const auto& l : listing)
        single->appendLine(l);
    block->appendLines(std::vector<std::string>(listing));
    // An empty block adds nothing, not even a blank line. The total is 2 first lines + 4 of the
    // listing = 6, where the empty string inside the listing does count as a line.
    block->appendLines({});
    EXPECT_EQ(block->lines(), single->lines());
    testsupport::settle();
    auto text = [](Memo* m) { return static_cast<QPlainTextEdit*>(m->widget())->toPlainText().toStdString(); };
    EXPECT_EQ(text(block), text(single));
    EXPECT_EQ(block->lines().size(), 6u);
}

TEST_F(ControlsTest, FormSizesAreOuterSizesOfAClassicFrame)
{
    // 300 x 200 outside gives 284 x 162 inside.
    EXPECT_EQ(form.clientWidth(), 300 - 16);
    EXPECT_EQ(form.clientHeight(), 200 - 38);
    EXPECT_EQ(form.widget()->pos(), QPoint(10, 10));
    Form menued{"m", "Menu", 0, 0, 300, 200};
    menued.addMenuItem("Menu", "Item1", "Item", [] {});
    EXPECT_EQ(menued.clientHeight(), 200 - 38);  // the menu bar adds its own height
}

TEST_F(ControlsTest, CaptionsShowAnAmpersandAsWritten)
{
    auto* palette =
        form.add<RadioGroup>("palette", 8, 130, 200, 40, "Palette", std::vector<std::string>{"Color", "B&W"}, 2, 0);
    auto* both = form.add<Button>("both", 8, 170, 75, 25, "Load & plot");
    EXPECT_EQ(both->caption(), "Load & plot");
    // Qt takes a single & in a button's text as the mark of a shortcut key and && as a plain
    // ampersand, so the widget must hold the doubled form while caption() and the accessible name
    // give the text as written.
    EXPECT_EQ(static_cast<QAbstractButton*>(palette->itemWidget(1))->text().toStdString(), "B&&W");  // no shortcut
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(palette->itemWidget(1));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "B&W");
}

// Tab and Shift+Tab leave a memo for the next and previous control; the keys type nothing into the
// log, neither into its lines nor into what it shows.
TEST_F(ControlsTest, TabMovesFromTheMemoToTheNextAndPreviousControl)
{
    auto* memo = form.add<Memo>("memo", 8, 130, 200, 40);
    auto* after = form.add<Edit>("after", 8, 172, 100, "3");
    memo->appendLine("first line");
    memo->appendLine("second line");
    // Qt leaves a child hidden when it is added to a window already on show, and a hidden widget
    // is skipped by Tab.
    memo->setVisible(true);  // made after the form was shown
    after->setVisible(true);
    testsupport::settle();
    auto* edit = static_cast<QPlainTextEdit*>(memo->widget());
    const QString shown = edit->toPlainText();

    memo->setFocus();
    testsupport::settle();
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after->widget());
    memo->setFocus();
    // The memo was added after the button and before the edit, so going back from it leads to the
    // button.
    QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), button->widget());
    testsupport::settle();
    EXPECT_EQ(memo->lines(), (std::vector<std::string>{"first line", "second line"}));
    EXPECT_EQ(edit->toPlainText(), shown);
}

// Tab from the last control goes round to the first one: the form itself is no stop.
TEST_F(ControlsTest, TheFormIsNoStopOfTheTabOrder)
{
    button->setFocus();
    testsupport::settle();
    QTest::keyClick(button->widget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), a->widget());
    // The same step backwards: from the first control round to the last.
    QTest::keyClick(a->widget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), button->widget());
}

// A radio button on its own stays selected when it is clicked again, and is announced as a radio
// button.
TEST_F(ControlsTest, ALoneRadioButtonStaysSelectedAndIsARadioButton)
{
    auto* hertz = form.add<RadioButton>("hertz", 8, 130, 120, 19, "Hertz", true);
    hertz->setVisible(true);
    testsupport::settle();
    // A point at the left end of the button, at mid height (19 / 2 = 9), so the click falls on the
    // button itself and not on empty space beside a short caption.
    QTest::mouseClick(hertz->widget(), Qt::LeftButton, {}, QPoint(6, 9));
    EXPECT_TRUE(hertz->checked());
    QTest::keyClick(hertz->widget(), Qt::Key_Space);
    EXPECT_TRUE(hertz->checked());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(hertz->widget());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::RadioButton);
    EXPECT_TRUE(iface->state().checked);
}

// Bytes that are no picture leave the program's icon as it was.
TEST(ProgramIcon, BytesThatAreNoPictureChangeNothing)
{
    // Starts from no icon at all, so a null icon at the end proves that neither call set one.
    QApplication::setWindowIcon(QIcon());
    const unsigned char notpng[] = {'G', 'I', 'F', '8', '9', 'a', 0, 1, 2, 3};
    EXPECT_FALSE(plat::Application::setIcon(notpng, sizeof notpng));
    // A length of 0 with a valid pointer must be refused as well.
    EXPECT_FALSE(plat::Application::setIcon(notpng, 0));
    EXPECT_TRUE(QApplication::windowIcon().isNull());
}
