/*
 * Keeps one help title, one text function and a table of key bindings for the whole program, and
 * serves them through a single event filter on the application object. Setting the help or adding
 * a new key stores the entry and then installs the filter if it is not there yet. A key press
 * reaches the filter first, which shows the Help window for F1, runs the function bound to a
 * matching key, or lets the event go on.
 */
#include "platform/help.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <vector>

#include "platform/app.h"
#include "platform/qtinternal.h"

namespace plat {

namespace {

struct Help {
    QString title;
    std::function<std::string()> text;
    // Becomes null by itself when the closed window is deleted, which is how showHelp knows to
    // build a new one.
    QPointer<QWidget> window;
};

Help& help()
{
    static Help h;
    return h;
}

// Escape closes the Help window.
class HelpWindow : public QWidget {
protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape)
            close();
        else
            QWidget::keyPressEvent(e);
    }
};

std::vector<std::pair<QKeySequence, std::function<void()>>>& programkeys()
{
    static std::vector<std::pair<QKeySequence, std::function<void()>>> keys;
    return keys;
}

// F1 and the program's other keys anywhere in the program: seen before any window's own handling.
class F1Filter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        seeposted();  // the event may be a call another thread posted
        // Qt offers a key press to the native window object before the focused widget; skipping
        // non-widgets keeps one press from running its function twice.
        if (e->type() != QEvent::KeyPress || !watched->isWidgetType())
            return QObject::eventFilter(watched, e);
        const auto* k = static_cast<QKeyEvent*>(e);
        // Compares the key without its modifiers, so Shift+F1 counts too, and comes before the
        // table, so a binding for F1 there is not reached.
        if (k->key() == Qt::Key_F1) {
            showHelp();
            return true;
        }
        // Includes the modifiers: a binding for F2 does not match Ctrl+F2.
        const QKeySequence pressed(k->keyCombination());
        for (const auto& [keys, fn] : programkeys())
            if (keys == pressed) {
                Application::guard(fn);
                return true;
            }
        return QObject::eventFilter(watched, e);
    }
};

void installfilter()
{
    static F1Filter* filter = nullptr;
    // Without an application object nothing is installed, and a later call tries again.
    if (!filter && QCoreApplication::instance()) {
        filter = new F1Filter;
        filter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

}  // namespace

void setHelp(const std::string& title, std::function<std::string()> text)
{
    Help& h = help();
    h.title = qs(title);
    h.text = std::move(text);
    installfilter();
}

void addProgramKey(const std::string& keys, std::function<void()> fn)
{
    const QKeySequence sequence(qs(keys));
    // A key already in the table gets the new function in place, so each sequence has one entry.
    for (auto& [k, f] : programkeys())
        if (k == sequence) {
            f = std::move(fn);
            return;
        }
    programkeys().emplace_back(sequence, std::move(fn));
    installfilter();
}

void showHelp()
{
    Help& h = help();
    if (!h.text)
        return;
    if (!h.window) {
        auto* w = new HelpWindow;
        w->setObjectName("help");
        w->setAttribute(Qt::WA_DeleteOnClose);
        auto* view = new QPlainTextEdit(w);
        view->setObjectName("helptext");
        view->setReadOnly(true);
        view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        view->setAccessibleName("Help");
        auto* layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        // At most 90 % of the screen's free area, so that it fits at any scale.
        QSize size(760, 560);
        // Width and height are limited separately: a free area of 800 x 600 gives 720 x 540.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            size = size.boundedTo(screen->availableGeometry().size() * 0.9);
        w->resize(size);
        h.window = w;
    }
    h.window->setWindowTitle(h.title);
    // Asks for the text at each showing, so a window already open is refreshed too.
    h.window->findChild<QPlainTextEdit*>("helptext")->setPlainText(qs(h.text()));
    h.window->show();
    h.window->raise();
    h.window->activateWindow();
    h.window->findChild<QPlainTextEdit*>("helptext")->setFocus();
}

}  // namespace plat
