// Labels, fields, buttons, radio groups, memo, player bar and the open dialog.
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/screen/placement.h"
#include "platform/app.h"
#include "platform/qtinternal.h"

namespace plat {

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

std::string ss(const QString& s)
{
    return s.toStdString();
}

QString caption(const std::string& s)
{
    return qs(s).replace('&', "&&");
}

std::string plaincaption(const QString& s)
{
    return ss(QString(s).replace("&&", "&"));
}

// ---- exit events -----------------------------------------------------------------------------

namespace {

QHash<QWidget*, std::function<void()>>& exitRegistry()
{
    static QHash<QWidget*, std::function<void()>> registry;
    return registry;
}

// The focus moved from `old` to `now`: every registered widget that contained the old focus and
// does not contain the new one has been left. Moving to another window is not leaving.
void focusMoved(QWidget* old, QWidget* now)
{
    if (!old || !now || old->window() != now->window())
        return;
    std::vector<std::function<void()>> fire;
    for (QWidget* w = old; w; w = w->parentWidget()) {
        auto it = exitRegistry().find(w);
        if (it != exitRegistry().end() && w != now && !w->isAncestorOf(now))
            fire.push_back(it.value());
    }
    for (auto& f : fire)
        Application::guard(f);
}

}  // namespace

void registerExit(QWidget* w, std::function<void()> fire)
{
    static bool connected = false;
    if (!connected && qApp) {
        QObject::connect(qApp, &QApplication::focusChanged, qApp, &focusMoved);
        connected = true;
    }
    exitRegistry().insert(w, std::move(fire));
    QObject::connect(w, &QObject::destroyed, [w] { exitRegistry().remove(w); });
}

void unregisterExit(QWidget* w)
{
    exitRegistry().remove(w);
}

// ---- Control ---------------------------------------------------------------------------------

void Control::setAccessibleName(const std::string& text)
{
    widget_->setAccessibleName(qs(text));
}

std::string Control::accessibleName() const
{
    return ss(widget_->accessibleName());
}

void Control::setVisible(bool v)
{
    widget_->setVisible(v);
}

bool Control::visible() const
{
    return widget_->isVisible();
}

void Control::setEnabled(bool e)
{
    widget_->setEnabled(e);
}

bool Control::enabled() const
{
    return widget_->isEnabled();
}

void Control::setFocus()
{
    widget_->setFocus(Qt::OtherFocusReason);
}

void Control::setToolTip(const std::string& text)
{
    widget_->setToolTip(qs(text));
}

std::string Control::toolTip() const
{
    return ss(widget_->toolTip());
}

// ---- ProgressBar -----------------------------------------------------------------------------

ProgressBar::ProgressBar(Form& owner, std::string name, int x, int y, int width, int height)
    : Control(std::move(name), new QProgressBar(owner.client()))
{
    widget_->setObjectName(qs(name_));
    widget_->setGeometry(x, y, width, height);
    widget_->setFocusPolicy(Qt::NoFocus);
    auto* bar = static_cast<QProgressBar*>(widget_);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(true);
}

int ProgressBar::percent() const
{
    return static_cast<QProgressBar*>(widget_)->value();
}

void ProgressBar::setPercent(int percent)
{
    static_cast<QProgressBar*>(widget_)->setValue(std::clamp(percent, 0, 100));
}

// ---- Label -----------------------------------------------------------------------------------

Label::Label(Form& owner, std::string name, int x, int y, const std::string& caption)
    : Control(std::move(name), new QLabel(qs(caption), owner.client()))
{
    widget_->setObjectName(qs(name_));
    widget_->move(x, y);
    widget_->adjustSize();
}

std::string Label::caption() const
{
    return ss(static_cast<QLabel*>(widget_)->text());
}

void Label::setCaption(const std::string& text)
{
    static_cast<QLabel*>(widget_)->setText(qs(text));
    widget_->adjustSize();
}

// ---- Edit ------------------------------------------------------------------------------------

Edit::Edit(Form& owner, std::string name, int x, int y, int width, const std::string& text, int height)
    : Control(std::move(name), new QLineEdit(qs(text), owner.client()))
{
    widget_->setObjectName(qs(name_));
    widget_->setGeometry(x, y, width, height);
    static_cast<QLineEdit*>(widget_)->setCursorPosition(0);
    registerExit(widget_, [this] { fireExit(); });
    // Return presses the form's default button, as a click does (the form sees the key the field
    // leaves: see FormWidget::keyPressEvent).
}

std::string Edit::text() const
{
    return ss(static_cast<QLineEdit*>(widget_)->text());
}

void Edit::setText(const std::string& text)
{
    auto* e = static_cast<QLineEdit*>(widget_);
    e->setText(qs(text));
    e->setCursorPosition(0);
}

void Edit::fireExit()
{
    if (onExit)
        onExit();
}

// ---- Button, CheckBox, RadioButton -----------------------------------------------------------

Button::Button(Form& owner, std::string name, int x, int y, int width, int height, const std::string& caption)
    : Control(std::move(name), new QPushButton(plat::caption(caption), owner.client()))
{
    widget_->setObjectName(qs(name_));
    widget_->setGeometry(x, y, width, height);
    QObject::connect(static_cast<QPushButton*>(widget_), &QPushButton::clicked, widget_,
                     [this] { Application::guard(onClick); });
}

std::string Button::caption() const
{
    return plaincaption(static_cast<QPushButton*>(widget_)->text());
}

void Button::click()
{
    static_cast<QPushButton*>(widget_)->click();
}

CheckBox::CheckBox(Form& owner, std::string name, int x, int y, int width, int height, const std::string& caption,
                   bool checked)
    : Control(std::move(name), new QCheckBox(plat::caption(caption), owner.client()))
{
    widget_->setObjectName(qs(name_));
    widget_->setGeometry(x, y, width, height);
    static_cast<QCheckBox*>(widget_)->setChecked(checked);
}

bool CheckBox::checked() const
{
    return static_cast<QCheckBox*>(widget_)->isChecked();
}

void CheckBox::setChecked(bool c)
{
    static_cast<QCheckBox*>(widget_)->setChecked(c);
}

namespace {

// A click selects a radio button and never clears it, also when it stands alone (the toolkit lets a
// lone exclusive button be clicked off).
class SelectingRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void nextCheckState() override { setChecked(true); }
};

}  // namespace

RadioButton::RadioButton(Form& owner, std::string name, int x, int y, int width, int height, const std::string& caption,
                         bool checked)
    : Control(std::move(name), new SelectingRadioButton(plat::caption(caption), owner.client()))
{
    widget_->setObjectName(qs(name_));
    widget_->setGeometry(x, y, width, height);
    // Exclusive with the radio buttons beside it, as a radio button is; screen readers then announce
    // it as a radio button, not as a check box.
    auto* rb = static_cast<QRadioButton*>(widget_);
    rb->setAutoExclusive(true);
    rb->setChecked(checked);
    // Whatever clears it (the accessibility action "toggle" among others) while no radio button
    // beside it is selected, it is selected again: one of them always is, a lone one included.
    QObject::connect(rb, &QRadioButton::toggled, rb, [rb](bool on) {
        if (on || !rb->parentWidget())
            return;
        for (const QRadioButton* other : rb->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (other != rb && other->autoExclusive() && other->isChecked())
                return;
        rb->setChecked(true);
    });
    registerExit(widget_, [this] { fireExit(); });
}

bool RadioButton::checked() const
{
    return static_cast<QRadioButton*>(widget_)->isChecked();
}

void RadioButton::fireExit()
{
    if (onExit)
        onExit();
}

// ---- RadioGroup ------------------------------------------------------------------------------

RadioGroup::RadioGroup(Form& owner, std::string name, int x, int y, int width, int height, const std::string& caption,
                       const std::vector<std::string>& items, int columns, int index)
    : Control(std::move(name), new QGroupBox(plat::caption(caption), owner.client()))
{
    widget_->setObjectName(qs(name_));
    widget_->setGeometry(x, y, width, height);
    auto* group = new QButtonGroup(widget_);
    columns = std::max(columns, 1);
    const int n = static_cast<int>(items.size());
    const int rows = std::max((n + columns - 1) / columns, 1);
    const int colWidth = (width - 16) / columns;
    const int top = 16;
    const int rowHeight = std::max((height - top - 4) / rows, 17);
    for (int i = 0; i < n; ++i) {
        // Items run down the first column, then the next.
        const int col = i / rows, row = i % rows;
        auto* b = new QRadioButton(plat::caption(items[i]), widget_);
        b->setObjectName(qs(name_ + "_" + std::to_string(i)));
        b->setGeometry(8 + col * colWidth, top + row * rowHeight, colWidth - 2, 17);
        group->addButton(b, i);
        buttons_.push_back(b);
    }
    setItemIndex(index);
    // Tab into the group lands on its checked button and Tab from there leaves the group: only the
    // checked button is a stop of the tab order (the arrows still move between the buttons).
    auto tabstop = [this] {
        for (QWidget* b : buttons_)
            b->setFocusPolicy(static_cast<QRadioButton*>(b)->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    QObject::connect(group, &QButtonGroup::idToggled, widget_, tabstop);
    tabstop();
    registerExit(widget_, [this] { fireExit(); });
}

int RadioGroup::itemIndex() const
{
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (static_cast<QRadioButton*>(buttons_[i])->isChecked())
            return static_cast<int>(i);
    return -1;
}

void RadioGroup::setItemIndex(int index)
{
    if (index >= 0 && index < count())
        static_cast<QRadioButton*>(buttons_[index])->setChecked(true);
}

int RadioGroup::count() const
{
    return static_cast<int>(buttons_.size());
}

std::string RadioGroup::caption() const
{
    return plaincaption(static_cast<QGroupBox*>(widget_)->title());
}

void RadioGroup::fireExit()
{
    if (onExit)
        onExit();
}

QWidget* RadioGroup::itemWidget(int index) const
{
    return buttons_.at(static_cast<size_t>(index));
}

// ---- Memo ------------------------------------------------------------------------------------

struct Memo::Impl {
    std::vector<std::string> lines;
    size_t shown = 0;     // lines already handed to the widget
    bool queued = false;  // a flush is pending in the event queue
};

Memo::Memo(Form& owner, std::string name, int x, int y, int width, int height)
    : Control(std::move(name), new QPlainTextEdit(owner.client())), impl_(std::make_unique<Impl>())
{
    widget_->setObjectName(qs(name_));
    auto* edit = static_cast<QPlainTextEdit*>(widget_);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab and Shift+Tab move to the next and previous control instead of typing a tab into the log.
    edit->setTabChangesFocus(true);
    // Logged lines are no edits to undo: an undo must not take them off the screen while lines()
    // keeps them, and a long listing should not also be recorded in an undo history.
    edit->document()->setUndoRedoEnabled(false);
    if (width < 0 || height < 0)
        static_cast<FormWidget*>(owner.widget())->fill = widget_;
    else
        widget_->setGeometry(x, y, width, height);
    static_cast<FormWidget*>(owner.widget())->layoutChildren();
}

Memo::~Memo() = default;

void Memo::appendLine(const std::string& line)
{
    impl_->lines.push_back(line);
    if (!impl_->queued) {
        impl_->queued = true;
        QTimer::singleShot(0, widget_, [this] { flush(); });
    }
}

void Memo::appendLines(std::vector<std::string>&& lines)
{
    if (lines.empty())
        return;
    if (impl_->lines.empty())
        impl_->lines = std::move(lines);
    else
        impl_->lines.insert(impl_->lines.end(), std::make_move_iterator(lines.begin()),
                            std::make_move_iterator(lines.end()));
    if (!impl_->queued) {
        impl_->queued = true;
        QTimer::singleShot(0, widget_, [this] { flush(); });
    }
}

const std::vector<std::string>& Memo::lines() const
{
    return impl_->lines;
}

void Memo::flush()
{
    impl_->queued = false;
    if (impl_->shown == impl_->lines.size())
        return;
    QString text;
    for (size_t i = impl_->shown; i < impl_->lines.size(); ++i) {
        if (i > impl_->shown)
            text += QLatin1Char('\n');
        text += qs(impl_->lines[i]);
    }
    impl_->shown = impl_->lines.size();
    auto* edit = static_cast<QPlainTextEdit*>(widget_);
    edit->appendPlainText(text);
    edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
    // In a window that scrolls (too large for its screen), the memo's bottom, where the newest line
    // is, is scrolled into sight.
    auto* form = qobject_cast<FormWidget*>(widget_->window());
    if (form && form->scroller && form->fill != widget_) {
        const QPoint bottom = widget_->mapTo(form->clientArea, QPoint(widget_->width() / 2, widget_->height() - 1));
        form->scroller->ensureVisible(bottom.x(), bottom.y(), widget_->width() / 2, 0);
    }
}

// ---- MediaPlayer -----------------------------------------------------------------------------

MediaPlayer::MediaPlayer(Form& owner, std::string name, int x, int y, int width, int height)
    : Control(std::move(name), new QWidget(owner.client()))
{
    widget_->setObjectName(qs(name_));
    widget_->setGeometry(x, y, width, height);
    widget_->setAccessibleName("Media player");
    auto make = [&](const char* caption, QStyle::StandardPixmap icon, int left, MediaButton which) {
        auto* b = new QToolButton(widget_);
        b->setObjectName(qs(name_) + "_" + caption);
        b->setIcon(widget_->style()->standardIcon(icon));
        b->setToolTip(caption);
        b->setAccessibleName(caption);
        b->setGeometry(left, 0, width / 2, height);
        QObject::connect(b, &QToolButton::clicked, b, [this, which] { press(which); });
        return b;
    };
    play_ = make("Play", QStyle::SP_MediaPlay, 0, MediaButton::Play);
    stop_ = make("Stop", QStyle::SP_MediaStop, width / 2, MediaButton::Stop);
}

void MediaPlayer::press(MediaButton b)
{
    if (onClick)
        Application::guard([&] { onClick(b); });
}

QWidget* MediaPlayer::buttonWidget(MediaButton b) const
{
    return b == MediaButton::Play ? play_ : stop_;
}

// ---- OpenDialog ------------------------------------------------------------------------------

namespace {

std::function<std::optional<std::string>(const OpenDialog&)>& dialogAnswer()
{
    static std::function<std::optional<std::string>(const OpenDialog&)> answer;
    return answer;
}

// "Wave file|*.wav" → "Wave file (*.wav)"; several pairs become several filters.
QString qtFilter(const std::string& filter)
{
    QStringList parts = qs(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + " (" + parts[i + 1].replace(';', ' ') + ")";
    return out.join(";;");
}

// The toolkit's file dialog keeps its state (last folder, history, view mode, sidebar) in the
// toolkit's settings file, ~/.config/QtProject.conf (and reads /etc/xdg/QtProject.conf), and rewrites
// it with two flushes to disk and a rename each time a dialog closes, in the window's thread. The
// programs keep nothing between runs: every settings path of the toolkit is pointed at a folder that
// cannot exist (below /dev/null, which is no folder), so that no settings file is found, created or
// written. Called before the first dialog, the toolkit's only user of settings here.
void keepnosettings()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, "/dev/null/no-settings");
}

}  // namespace

std::unique_ptr<QDialog> filedialog(QWidget* owner, const QString& title, const QString& name, const QString& filter,
                                    bool save)
{
    keepnosettings();
    auto outer = std::make_unique<QDialog>(owner);
    outer->setObjectName("filedialog");
    outer->setWindowTitle(title);
    // The toolkit's own dialog (a desktop's, through a platform theme, would keep its own recent files
    // and settings), as a part of the window, in a scroll area.
    auto* chooser = new QFileDialog(nullptr, title, name, filter);
    chooser->setObjectName("chooser");
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    chooser->setWindowFlags(Qt::Widget);
    chooser->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    chooser->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    auto* scroll = new QScrollArea(outer.get());
    scroll->setObjectName("scroller");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(chooser);
    auto* layout = new QVBoxLayout(outer.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    QObject::connect(chooser, &QFileDialog::finished, outer.get(), &QDialog::done);
    // Its own size where the screen has room; else the screen's available area less a classic frame,
    // and the dialog scrolls (Tab scrolls to the control it reaches).
    QSize size = chooser->sizeHint().expandedTo(chooser->minimumSizeHint()) + QSize(2, 2);
    const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect a = screen->availableGeometry();
        size = size.boundedTo(a.size() - QSize(16, 38));
        outer->resize(size);
        const placement::Rect r =
            placement::fitonto({a.x() + (a.width() - size.width() - 16) / 2,
                                a.y() + (a.height() - size.height() - 38) / 2, size.width() + 16, size.height() + 38},
                               {a.x(), a.y(), a.width(), a.height()});
        outer->move(r.left, r.top);
    } else {
        outer->resize(size);
    }
    return outer;
}

namespace {

// Shows a file dialog modally: the chosen name, or nothing for a cancel.
std::optional<std::string> askfile(QWidget* owner, const QString& title, const QString& name, const QString& filter,
                                   bool save)
{
    const auto dialog = filedialog(owner, title, name, filter, save);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog->findChild<QFileDialog*>("chooser")->selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty())
        return std::nullopt;
    return ss(chosen.front());
}

}  // namespace

OpenDialog::OpenDialog(Form& owner, std::string name, std::string filter, std::string fileName)
    : owner_(owner), name_(std::move(name)), filter_(std::move(filter)), fileName_(std::move(fileName))
{
}

bool OpenDialog::execute()
{
    std::optional<std::string> chosen;
    if (dialogAnswer()) {
        chosen = dialogAnswer()(*this);
    } else {
        chosen = askfile(owner_.widget(), "Open", qs(fileName_), qtFilter(filter_), false);
    }
    if (!chosen)
        return false;
    fileName_ = *chosen;
    return true;
}

void OpenDialog::setAnswer(std::function<std::optional<std::string>(const OpenDialog&)> answer)
{
    dialogAnswer() = std::move(answer);
}

namespace {

std::function<std::optional<std::string>(const std::string&)>& saveAnswer()
{
    static std::function<std::optional<std::string>(const std::string&)> answer;
    return answer;
}

}  // namespace

std::optional<std::string> asksavename(Form& owner, const std::string& title, const std::string& filter,
                                       const std::string& proposed)
{
    if (saveAnswer())
        return saveAnswer()(proposed);
    // As the open dialog: the toolkit's own, keeping nothing; an existing file is replaced only after
    // the user confirms.
    return askfile(owner.widget(), qs(title), qs(proposed), qtFilter(filter), true);
}

void setSaveAnswer(std::function<std::optional<std::string>(const std::string& proposed)> answer)
{
    saveAnswer() = std::move(answer);
}

}  // namespace plat
