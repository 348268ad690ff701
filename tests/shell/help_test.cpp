// F1 in any window shows the Help window: the program's version and licence and the keys of every
// view; Escape closes it.
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QWidget>

#include "analyser/model/keyhelp.h"
#include "core/text/cmdline.h"
#include "shellfixture.h"

namespace {

using HelpTest = ShellTest;

// Opens the help from six windows in turn and closes it again, checking its title and text each
// time. helpwindow() finds the help among the visible top-level widgets and gives null when none
// is shown, which is how the test sees both the opening and the closing. press() delivers a key
// straight to a widget.
QWidget* helpwindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "help" && w->isVisible())
            return w;
    return nullptr;
}

// sendEvent returns after the widget has handled the key, so no window needs to be active or
// focused.
void press(QWidget* w, int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
}

}  // namespace

TEST_F(HelpTest, F1InAnyWindowShowsTheHelpAndEscapeClosesIt)
{
    for (plat::Form* form :
         {static_cast<plat::Form*>(fwave), static_cast<plat::Form*>(fmessages), static_cast<plat::Form*>(fpspectrum),
          static_cast<plat::Form*>(ffilter), static_cast<plat::Form*>(ffft), static_cast<plat::Form*>(fsound)}) {
        SCOPED_TRACE(form->name());
        form->show();
        // A help window left from the previous round would make this round pass without F1 doing
        // anything.
        ASSERT_EQ(helpwindow(), nullptr);
        press(form->widget(), Qt::Key_F1);
        QWidget* help = helpwindow();
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->windowTitle().toStdString(), "Tessik help");
        const std::string text = help->findChild<QPlainTextEdit*>()->toPlainText().toStdString();
        EXPECT_EQ(text, analyserhelp());
        // rfind with position 0 matches only at the start, so the text must begin with the
        // program's name and version.
        EXPECT_EQ(text.rfind(std::string("tessikw ") + cmdline::programversion, 0), 0u);
        EXPECT_NE(text.find("GPL-3.0-or-later"), std::string::npos);
        press(help->findChild<QPlainTextEdit*>(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(helpwindow(), nullptr);
        form->hide();
    }
}
