// Forms (top-level windows with an optional menu bar) and paint boxes.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include "core/screen/devicepixels.h"
#include "core/screen/placement.h"
#include "platform/app.h"
#include "platform/qtinternal.h"

namespace plat {

// Frame of a classic window around its client area: 8-pixel borders, 30-pixel caption bar.
constexpr int frameWidth = 16;
constexpr int frameHeight = 38;

struct Form::Impl {
    QPointer<FormWidget> widget;
    int clientW = 0, clientH = 0;
    QHash<QString, QMenu*> menus;
};

// ---- FormWidget ------------------------------------------------------------------------------

FormWidget::FormWidget(Form* f) : form(f), clientArea(new QWidget(this))
{
    // The form takes the keys when none of its controls has the focus (the views' windows), but it is
    // no stop of the tab order: Tab goes from the last control to the first.
    setFocusPolicy(Qt::ClickFocus);
    clientArea->setObjectName("client");
    // Drags stop at the window; the application's drop filter decides whether the form takes them.
    setAcceptDrops(true);
    installDropFilter();
}

int FormWidget::menuHeight() const
{
    return menuBar ? menuBar->sizeHint().height() : 0;
}

void FormWidget::layoutChildren()
{
    const int mh = menuHeight();
    if (menuBar)
        menuBar->setGeometry(0, 0, width(), mh);
    if (scroller)
        scroller->setGeometry(0, mh, width(), height() - mh);
    else
        clientArea->setGeometry(0, mh, width(), height() - mh);
    if (fill)
        fill->setGeometry(0, 0, clientArea->width(), clientArea->height());
}

void FormWidget::scrollClient(QSize extent)
{
    if (scroller)
        return;
    scroller = new QScrollArea(this);
    scroller->setObjectName("scroller");
    scroller->setFrameShape(QFrame::NoFrame);
    // The keys go on to the form (Return, Escape, the arrows of its controls); the wheel and the bars scroll.
    scroller->setFocusPolicy(Qt::NoFocus);
    clientArea->setMinimumSize(extent);
    scroller->setWidgetResizable(true);
    scroller->setWidget(clientArea);
    scroller->show();
    layoutChildren();
}

namespace {

std::uint64_t frontcount = 0;     // counts the windows brought to the front
QPointer<FormWidget> lastactive;  // the form that was activated last

// The frame the window manager draws around the window, or the classic one while none is known.
QSize frameof(const QWidget* w)
{
    const QSize frame = w->frameGeometry().size() - w->size();
    return frame.width() <= 0 || frame.height() <= 0 ? QSize(frameWidth, frameHeight) : frame;
}

placement::Rect outerof(const QWidget* w)
{
    const QSize frame = frameof(w);
    return {w->pos().x(), w->pos().y(), w->width() + frame.width(), w->height() + frame.height()};
}

}  // namespace

void FormWidget::noteplaced()
{
    placedpos = pos();
    placedsize = size();
    usermoved = false;
}

void FormWidget::tofront()
{
    stacked = ++frontcount;
}

void FormWidget::focusfirst()
{
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this) && isAncestorOf(w) &&
            w != scroller) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

bool FormWidget::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) {
        if (lastactive && lastactive != this)
            camefrom = lastactive.data();
        lastactive = this;
        tofront();  // a window activated comes to the front
        // A window of fields has the keyboard in a field: the one the user was in, else its first.
        if (!fill && isVisible() && !infield())
            focusfirst();
        if (form->onActivate)
            Application::guard(form->onActivate);
    }
    return QWidget::event(e);
}

void FormWidget::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && escape) {
        e->accept();
        bool handled = false;
        Application::guard([&] { handled = escape(); });
        if (!handled)
            form->hideandreturn();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !fill) {
        // Return on a button presses it; in any other control it presses the window's default
        // button, as a click does: the focus moves to it first, so that a field's exit runs before
        // the button's action.
        QWidget* f = focusWidget();
        auto* b = qobject_cast<QAbstractButton*>(f);
        if (b && !qobject_cast<QRadioButton*>(f) && !qobject_cast<QCheckBox*>(f)) {
            e->accept();
            b->click();
            return;
        }
        Button* d = form->defaultButton();
        if (d && d->enabled()) {
            e->accept();
            d->setFocus();
            d->click();
            return;
        }
    }
    Key k = Key::Other;
    switch (e->key()) {
    case Qt::Key_Left: k = Key::Left; break;
    case Qt::Key_Right: k = Key::Right; break;
    case Qt::Key_Up: k = Key::Up; break;
    case Qt::Key_Down: k = Key::Down; break;
    case Qt::Key_Home: k = Key::Home; break;
    default: break;
    }
    if (form->onKeyDown)
        Application::guard([&] { form->onKeyDown(k); });
    if (form->onKeyPress) {
        for (QChar c : e->text()) {
            if (c.unicode() < 256)
                Application::guard([&] { form->onKeyPress(static_cast<char>(c.unicode())); });
        }
    }
    QWidget::keyPressEvent(e);
}

void FormWidget::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutChildren();
    if (e->spontaneous() && isVisible() && size() != placedsize)
        usermoved = true;
}

void FormWidget::closeEvent(QCloseEvent* e)
{
    if (form->onClose)
        Application::guard(form->onClose);
    e->accept();
    if (Application::isMainForm(form))
        Application::terminate();
}

void FormWidget::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (fill && !focusWidget())
        setFocus(Qt::OtherFocusReason);
    // Where the window system has activated it already, its first field takes the keyboard now.
    if (!fill && isActiveWindow() && !infield())
        focusfirst();
}

bool FormWidget::infield() const
{
    QWidget* f = focusWidget();
    if (!f || f == this)
        return false;
    // A button pressed last (Apply, say) is no field to come back to.
    return !qobject_cast<QAbstractButton*>(f) || qobject_cast<QRadioButton*>(f) || qobject_cast<QCheckBox*>(f);
}

void FormWidget::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    // The window system moved it where the program did not put it: the user did.
    if (e->spontaneous() && isVisible() && pos() != placedpos)
        usermoved = true;
}

// ---- Form ------------------------------------------------------------------------------------

Form::Form(std::string name, const std::string& caption, int left, int top, int width, int height)
    : name_(std::move(name)), impl_(std::make_unique<Impl>())
{
    impl_->widget = new FormWidget(this);
    impl_->widget->setObjectName(qs(name_));
    impl_->clientW = std::max(width - frameWidth, 1);
    impl_->clientH = std::max(height - frameHeight, 1);
    setCaption(caption);
    impl_->widget->move(left, top);
    impl_->widget->resize(impl_->clientW, impl_->clientH);
    impl_->widget->layoutChildren();
    // Shown, it comes to the front but leaves the keyboard where it is: activate() gives it.
    impl_->widget->setAttribute(Qt::WA_ShowWithoutActivating);
    impl_->widget->noteplaced();
}

Form::~Form()
{
    // The widgets go first, so that no event reaches a control being destroyed. A tool window's
    // widget may be gone with its owner's already.
    delete impl_->widget.data();
    impl_->widget = nullptr;
}

namespace {

// Moves and sizes the window's outer rectangle to `r`. A window of controls made smaller than its
// controls' extent scrolls its client area, so that every control stays within reach.
void placeat(FormWidget* w, const placement::Rect& r)
{
    const QSize frame = frameof(w);
    const QSize client(std::max(r.width - frame.width(), 1), std::max(r.height - frame.height(), 1));
    if (!w->fill && !w->scroller) {
        const QSize extent = w->clientArea->size();
        if (client.width() < extent.width() || client.height() - w->menuHeight() < extent.height())
            w->scrollClient(extent);
    }
    w->move(r.left, r.top);
    if (client != w->size())
        w->resize(client);
    w->noteplaced();
}

// Moves the window, and only if it cannot fit shrinks it, so that it lies wholly on the available
// area of its screen; a window that lies on it already keeps its place and size exactly. The frame
// counts as the window manager draws it, or as the classic frame while none is known. A window of
// controls that had to shrink scrolls its client area, so that every control stays within reach.
void placeonscreen(FormWidget* w)
{
    QScreen* screen = QGuiApplication::screenAt(w->geometry().center());
    if (!screen)
        screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect a = screen->availableGeometry();
    const placement::Rect area{a.x(), a.y(), a.width(), a.height()};
    const placement::Rect was = outerof(w);
    placement::Rect now = placement::fitonto(was, area);
    if (now == was)
        return;
    if ((now.width != was.width || now.height != was.height) && !w->fill) {
        // A window cut in height only gets the width of its vertical bar as well, where the screen
        // has it, so that no horizontal bar is needed.
        if (now.height < was.height && now.width == was.width) {
            w->scrollClient(w->clientArea->size());
            const int bar = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w->scroller);
            now = placement::fitonto({now.left, now.top, now.width + bar, now.height}, area);
        }
    }
    placeat(w, now);
}

}  // namespace

void Form::show()
{
    FormWidget* w = impl_->widget;
    placeonscreen(w);
    w->show();
    w->raise();
    w->tofront();
}

void Form::hide()
{
    impl_->widget->hide();
}

void Form::raise()
{
    impl_->widget->raise();
    impl_->widget->tofront();
}

void Form::hideandreturn()
{
    FormWidget* w = impl_->widget;
    QWidget* back = w->camefrom;
    if (!back || !back->isVisible() || back == w)
        back = w->parentWidget();
    w->hide();
    if (back && back->isVisible()) {
        back->activateWindow();
        back->raise();
        if (auto* f = qobject_cast<FormWidget*>(back))
            f->tofront();
    }
}

placement::Rect Form::frame() const
{
    return outerof(impl_->widget);
}

placement::Rect Form::screenarea() const
{
    const FormWidget* w = impl_->widget;
    QScreen* screen = QGuiApplication::screenAt(w->frameGeometry().center());
    if (!screen)
        screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect a = screen->availableGeometry();
    return {a.x(), a.y(), a.width(), a.height()};
}

void Form::place(const placement::Rect& r)
{
    placeat(impl_->widget, r);
}

bool Form::movedbyuser() const
{
    return impl_->widget->usermoved;
}

bool Form::infrontof(const Form& other) const
{
    return impl_->widget->stacked > other.impl_->widget->stacked;
}

void Form::setEscapeHides(std::function<bool()> before)
{
    impl_->widget->escape = before ? std::move(before) : [] { return false; };
}

bool Form::visible() const
{
    return impl_->widget->isVisible();
}

void Form::activate()
{
    impl_->widget->activateWindow();
    impl_->widget->raise();
    impl_->widget->tofront();
}

void Form::setCaption(const std::string& caption)
{
    impl_->widget->setWindowTitle(qs(caption));
    impl_->widget->setAccessibleName(qs(caption));
}

std::string Form::caption() const
{
    return ss(impl_->widget->windowTitle());
}

int Form::clientWidth() const
{
    const FormWidget* w = impl_->widget;
    return w->scroller ? w->scroller->width() : w->clientArea->width();
}

int Form::clientHeight() const
{
    const FormWidget* w = impl_->widget;
    return w->scroller ? w->scroller->height() : w->clientArea->height();
}

void Form::setClientSize(int width, int height)
{
    impl_->clientW = width;
    impl_->clientH = height;
    impl_->widget->resize(width, height + impl_->widget->menuHeight());
    impl_->widget->layoutChildren();
    impl_->widget->noteplaced();
}

void Form::setToolWindowOf(Form& owner)
{
    FormWidget* w = impl_->widget;
    const QPoint pos = w->pos();
    const QSize size = w->size();
    w->setParent(owner.widget(), Qt::Tool);
    w->move(pos);
    w->resize(size);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->noteplaced();
}

void Form::addMenuItem(const std::string& menu, const std::string& name, const std::string& caption,
                       std::function<void()> onClick)
{
    FormWidget* w = impl_->widget;
    if (!w->menuBar) {
        w->menuBar = new QMenuBar(w);
        w->menuBar->setNativeMenuBar(false);
    }
    QMenu*& m = impl_->menus[qs(menu)];
    if (!m) {
        m = w->menuBar->addMenu(plat::caption(menu));
        m->setObjectName(qs(menu));
        m->menuAction()->setObjectName(qs(menu));
    }
    QAction* a = m->addAction(plat::caption(caption));
    a->setObjectName(qs(name));
    QObject::connect(a, &QAction::triggered, a, [fn = std::move(onClick)] { Application::guard(fn); });
    menuItems_.push_back({name, caption, a});
    w->resize(impl_->clientW, impl_->clientH + w->menuHeight());
    w->layoutChildren();
    w->noteplaced();
}

void Form::clickMenuItem(const std::string& name)
{
    for (auto& item : menuItems_)
        if (item.name == name)
            item.action->trigger();
}

void Form::setMenuShortcut(const std::string& name, const std::string& keys)
{
    for (auto& item : menuItems_)
        if (item.name == name)
            item.action->setShortcut(QKeySequence(qs(keys)));
}

void Form::addShortcut(const std::string& keys, std::function<void()> fn)
{
    // Only while the keyboard is in this window: a tool window's keys never reach its owner's.
    auto* shortcut = new QShortcut(QKeySequence(qs(keys)), impl_->widget);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, impl_->widget, [fn = std::move(fn)] { Application::guard(fn); });
}

void Form::addMenuKey(const std::string& keys)
{
    FormWidget* w = impl_->widget;
    if (!w->menuBar || w->menuBar->actions().isEmpty())
        return;
    auto* shortcut = new QShortcut(QKeySequence(qs(keys)), w);
    QObject::connect(shortcut, &QShortcut::activated, w, [w] {
        QAction* first = w->menuBar->actions().front();
        w->menuBar->setActiveAction(first);
    });
}

OpenDialog* Form::addOpenDialog(std::string name, std::string filter, std::string fileName)
{
    dialogs_.push_back(std::make_unique<OpenDialog>(*this, std::move(name), std::move(filter), std::move(fileName)));
    return dialogs_.back().get();
}

QWidget* Form::widget() const
{
    return impl_->widget;
}

QWidget* Form::client() const
{
    return impl_->widget->clientArea;
}

// ---- PaintBox --------------------------------------------------------------------------------

namespace {

MouseButton buttonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return MouseButton::Left;
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    default: return MouseButton::Other;
    }
}

// The tool tip's window while one is shown.
QWidget* tipwindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    return nullptr;
}

// The text made to fit on the screen of the widget in a tip: lines wrapped at word boundaries to the
// screen's width, and where they are too many for its height, the first ones and a last line saying
// that Help holds them all.
QString fittedtip(const QWidget* w, const QString& text)
{
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return text;
    const QRect area = screen->availableGeometry();
    const QFontMetrics fm(QToolTip::font());
    // The tip's own margins and frame, with room to spare.
    const int width = std::max(area.width() - 32, fm.averageCharWidth() * 20);
    const int rows = std::max((area.height() - 32) / std::max(fm.lineSpacing(), 1), 2);
    QStringList lines;
    for (const QString& paragraph : text.split('\n')) {
        QString line;
        for (const QString& word : paragraph.split(' ')) {
            const QString longer = line.isEmpty() ? word : line + ' ' + word;
            if (!line.isEmpty() && fm.horizontalAdvance(longer) > width) {
                lines << line;
                line = "    " + word;  // a wrapped line is indented under its start
            } else {
                line = longer;
            }
        }
        lines << line;
    }
    if (lines.size() > rows) {
        lines = lines.mid(0, rows - 1);
        lines << "... F1 shows every key";
    }
    return lines.join('\n');
}

// Shows the text in a tip beside the pointer at `pos` of the widget; a tip that would cover the
// rectangle to keep clear moves below it, as far as the screen allows.
void showtip(QWidget* w, const QPoint& pos, const QString& text, const QRect& clear)
{
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(w->mapToGlobal(pos), text, w, w->rect());
    QWidget* tip = tipwindow();
    if (!tip)
        return;
    QRect moved = tip->frameGeometry();
    if (!clear.isEmpty()) {
        const QRect keep(w->mapToGlobal(clear.topLeft()), clear.size());
        if (moved.intersects(keep))
            moved.moveTop(keep.bottom() + 4);
    }
    // Wholly on the screen, wherever the pointer is.
    if (const QScreen* screen = w->screen()) {
        const QRect a = screen->availableGeometry();
        const placement::Rect on = placement::fitonto({moved.x(), moved.y(), moved.width(), moved.height()},
                                                      {a.x(), a.y(), a.width(), a.height()});
        moved.moveTo(on.left, on.top);
    }
    if (moved.topLeft() != tip->pos())
        tip->move(moved.topLeft());
}

// The logical pixel under an event's position (a fraction of a logical pixel where the screen has
// more device pixels than logical ones).
QPoint pixelat(const QPointF& pos, double ratio)
{
    return QPoint(devicepixels::pixelat(pos.x(), ratio), devicepixels::pixelat(pos.y(), ratio));
}

// The device pixel ratio the box draws at: the screen's, as the widget reports it.
double ratioof(const QWidget* w)
{
    const double r = w->devicePixelRatioF();
    return r > 0 ? r : 1.0;
}

// Gives the box a new back buffer of `width` x `height` logical pixels at `ratio`. The new buffer
// keeps what the old one showed (scaled where the ratio changed), so a paint handler that draws
// nothing leaves the picture (or the face colour) in place.
void makeimage(PaintBox::Impl& impl, int width, int height, double ratio)
{
    impl.width = std::max(width, 1);
    impl.height = std::max(height, 1);
    impl.ratio = ratio;
    QImage next(devicepixels::edge(impl.width, ratio), devicepixels::edge(impl.height, ratio), QImage::Format_RGB32);
    next.setDevicePixelRatio(ratio);
    next.fill(QColor(0xF0, 0xF0, 0xF0));
    if (!impl.image.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, impl.image);
    }
    impl.image = next;
    impl.dirty = true;
}

class PaintWidget : public QWidget {
public:
    PaintWidget(PaintBox* b, QWidget* parent) : QWidget(parent), box(b), keytimer(new QTimer(this))
    {
        setMouseTracking(true);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
        // The keys join the read-out only once the pointer has rested: every move starts the wait anew.
        keytimer->setObjectName("keytip");
        keytimer->setSingleShot(true);
        keytimer->setInterval(keytipdelay);
        QObject::connect(keytimer, &QTimer::timeout, this, [this] {
            if (pointed && QGuiApplication::mouseButtons() == Qt::NoButton)
                hover(pointer, true);
        });
    }
    PaintBox* box;
    QTimer* keytimer;

protected:
    void paintEvent(QPaintEvent*) override
    {
        auto& impl = box->impl();
        // On a screen of another device pixel ratio (the window moved) the picture is made anew.
        if (ratioof(this) != impl.ratio)
            makeimage(impl, width(), height(), ratioof(this));
        if (impl.dirty) {
            impl.dirty = false;
            box->repaintNow();
        }
        // The painter is clipped to the part asked for: a move of the cursor line shows two columns.
        QPainter p(this);
        p.drawImage(0, 0, impl.image);
        if (impl.markerx >= 0) {
            // Cyan: apart from the views' white data, grey grid, yellow text and the palettes' cells.
            // It fills its logical column exactly, at any ratio, so that showing that column again
            // from the picture takes all of it away.
            p.fillRect(QRect(impl.markerx, impl.markertop, 1, impl.markerbottom - impl.markertop + 1),
                       QColor(0, 255, 255));
        }
    }
    void resizeEvent(QResizeEvent*) override { makeimage(box->impl(), width(), height(), ratioof(this)); }
    void showEvent(QShowEvent*) override { box->impl().dirty = true; }
    void wheelEvent(QWheelEvent* e) override
    {
        // Whole notches only (120 units each); a touchpad's small deltas add up to one.
        wheelrest += e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
        const int steps = wheelrest / 120;
        wheelrest -= steps * 120;
        e->accept();
        if (steps == 0 || !box->onWheel)
            return;
        const QPoint pos = pixelat(e->position(), box->impl().ratio);
        const bool shift = e->modifiers() & Qt::ShiftModifier, ctrl = e->modifiers() & Qt::ControlModifier;
        Application::guard([&] { box->onWheel(pos.x(), pos.y(), steps, shift, ctrl); });
    }
    int wheelrest = 0;
    void mousePressEvent(QMouseEvent* e) override
    {
        QToolTip::hideText();
        keytimer->stop();
        const QPoint pos = pixelat(e->position(), box->impl().ratio);
        if (box->onMouseDown)
            Application::guard([&] { box->onMouseDown(buttonOf(e->button()), pos.x(), pos.y()); });
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QPoint pos = pixelat(e->position(), box->impl().ratio);
        pointer = pos;
        pointed = true;
        const bool left = e->buttons() & Qt::LeftButton;
        if (box->onMouseMove)
            Application::guard([&] { box->onMouseMove(pos.x(), pos.y(), left); });
        if (e->buttons() == Qt::NoButton) {
            hover(pos, false);
            keytimer->start();
        } else {
            QToolTip::hideText();
            keytimer->stop();
        }
    }
    bool event(QEvent* e) override
    {
        // The window went to another screen: the next paint finds out whether its ratio changed.
        if (e->type() == QEvent::ScreenChangeInternal)
            update();
        if (e->type() != QEvent::ToolTip)
            return QWidget::event(e);
        // The toolkit's short pause: the read-out under the pointer alone (the keys come after a long
        // rest). The pixel is the one the last move found (the pause's own position is rounded to
        // whole logical pixels).
        if (QGuiApplication::mouseButtons() == Qt::NoButton)
            hover(pointed ? pointer : static_cast<QHelpEvent*>(e)->pos(), false);
        return true;
    }
    void leaveEvent(QEvent* e) override
    {
        pointed = false;
        keytimer->stop();
        QToolTip::hideText();
        QWidget::leaveEvent(e);
    }
    QPoint pointer;        // the logical pixel under the pointer at its last move
    bool pointed = false;  // the pointer moved over the box since it last left
    void hover(const QPoint& pos, bool withHelp)
    {
        HoverTip tip;
        if (box->onHover)
            Application::guard([&] { tip = box->onHover(pos.x(), pos.y()); });
        QString text = qs(tip.text);
        if (withHelp && !toolTip().isEmpty())
            text = fittedtip(this, text.isEmpty() ? toolTip() : text + "\n\n" + toolTip());
        showtip(this, pos, text,
                QRect(QPoint(tip.clearLeft, tip.clearTop), QPoint(tip.clearRight - 1, tip.clearBottom - 1)));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const QPoint pos = pixelat(e->position(), box->impl().ratio);
        if (box->onMouseUp)
            Application::guard([&] { box->onMouseUp(buttonOf(e->button()), pos.x(), pos.y()); });
    }
};

}  // namespace

PaintBox::PaintBox(Form& owner, std::string name)
    : Control(std::move(name), nullptr), impl_(std::make_unique<Impl>()), canvas_(impl_.get())
{
    auto* fw = static_cast<FormWidget*>(owner.widget());
    widget_ = new PaintWidget(this, fw->clientArea);
    widget_->setObjectName(qs(name_));
    impl_->widget = widget_;
    makeimage(*impl_, fw->clientArea->width(), fw->clientArea->height(), ratioof(widget_));
    fw->fill = widget_;
    fw->layoutChildren();
}

PaintBox::~PaintBox() = default;

int PaintBox::width() const
{
    return impl_->width;
}

int PaintBox::height() const
{
    return impl_->height;
}

void PaintBox::invalidate()
{
    impl_->dirty = true;
    widget_->update();
}

void PaintBox::repaintNow()
{
    impl_->dirty = false;
    impl_->inPaint = true;
    Application::guard(onPaint);
    impl_->inPaint = false;
    widget_->update();
}

void PaintBox::setMarker(int x, int top, int bottom)
{
    auto& m = *impl_;
    if (x < 0)
        x = -1;
    if (x == m.markerx && (x < 0 || (top == m.markertop && bottom == m.markerbottom)))
        return;
    // Only the columns of the old and the new line are shown again, from the image as it is.
    if (m.markerx >= 0)
        widget_->update(QRect(m.markerx, m.markertop, 1, m.markerbottom - m.markertop + 1));
    m.markerx = x;
    m.markertop = std::min(top, bottom);
    m.markerbottom = std::max(top, bottom);
    if (x >= 0)
        widget_->update(QRect(x, m.markertop, 1, m.markerbottom - m.markertop + 1));
}

int PaintBox::markerX() const
{
    return impl_->markerx;
}

bool PaintBox::saveImage(const std::string& path) const
{
    return impl_->image.save(qs(path));
}

std::vector<std::uint8_t> PaintBox::png() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    impl_->image.save(&buffer, "PNG");
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void PaintBox::copyToClipboard() const
{
    QGuiApplication::clipboard()->setImage(impl_->image);
}

const QImage& paintBoxImage(PaintBox& box)
{
    return box.impl().image;
}

}  // namespace plat
