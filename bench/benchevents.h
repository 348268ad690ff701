#pragma once
// Input queued as the window system hands it over, and the paint events that show its result: the
// benchmarks that time what the user waits for go from one to the other.
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <functional>

// Counts the paint events of a widget, each one handled a picture shown; with `when`, only those
// for which it holds as the paint begins.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* w, std::function<bool()> when = {}) : widget_(w), when_(std::move(when))
    {
        w->installEventFilter(this);
    }
    ~PaintWatch() override { widget_->removeEventFilter(this); }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;
    int paints = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == widget_ && e->type() == QEvent::Paint && (!when_ || when_()))
            ++paints;
        return false;
    }

private:
    QWidget* widget_;
    std::function<bool()> when_;
};

// Runs the event loop until the watched widget has painted once more than `before` (the paint event
// handled, the picture handed to the window system); false when the loop ran dry many times over
// without such a paint.
inline bool untilshown(const PaintWatch& watch, int before)
{
    for (int idle = 0; watch.paints == before; ++idle) {
        if (idle > 100000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

// A click on a button, as the window system delivers it: press and release at its middle, queued.
inline void postclick(QWidget* button)
{
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(at);
    QCoreApplication::postEvent(
        button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        button, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// A key typed in a window, queued as the window system delivers it.
inline void postkey(QWidget* window, Qt::Key key, const char* text)
{
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}
