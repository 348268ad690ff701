#pragma once
// Private to the platform layer (and to tests that inspect widgets): the Qt side of forms and controls.
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui.h"

class QDialog;
class QMenuBar;
class QMenu;
class QScrollArea;

namespace plat {

// Registers a widget whose exit event fires when the focus moves from inside it to another widget
// of the same window.
void registerExit(QWidget* w, std::function<void()> fire);
void unregisterExit(QWidget* w);

// Routes drops of local files on any widget of a form to the form's onDropFiles (once per application).
void installDropFilter();

// Runs a call that post() handed to the window's thread, when `event` is one; false for any other.
// The application's event handler calls it.
bool runposted(QEvent* event);

// Orders what a thread built into a posted call before the window's thread looks at its event, as
// the toolkit's queue does, in a way the thread checker sees (see post). Every application-wide event
// filter calls it before it reads an event, as runposted does.
void seeposted();

// The program's file dialog over `owner`: the toolkit's own chooser (which keeps no settings) inside a
// scroll area, sized to fit the available area of the owner's screen at any scale and placed on it.
// Its chooser is the child "chooser" (a QFileDialog); the dialog ends when the chooser does.
std::unique_ptr<QDialog> filedialog(QWidget* owner, const QString& title, const QString& name, const QString& filter,
                                    bool save);

QString qs(const std::string& s);
std::string ss(const QString& s);

// A caption shown as written: "&" is not taken as the mark of a keyboard shortcut.
QString caption(const std::string& s);
std::string plaincaption(const QString& s);

class FormWidget : public QWidget {
    Q_OBJECT
public:
    explicit FormWidget(Form* form);
    Form* form;
    QWidget* clientArea;
    QMenuBar* menuBar = nullptr;
    QWidget* fill = nullptr;  // control that fills the client area
    // Holds the client area once the window is smaller than its controls' extent (see scrollClient).
    QScrollArea* scroller = nullptr;
    int menuHeight() const;
    void layoutChildren();
    // The outer rectangle the program last gave the window (its frame's top left and its size); a
    // move or resize by the window system to anything else is the user's.
    QPoint placedpos;
    QSize placedsize;
    bool usermoved = false;
    std::uint64_t stacked = 0;     // when it was last brought to the front (a count, never a time)
    QPointer<QWidget> camefrom;    // the window that had the keyboard before this one
    bool returnfocus = false;      // the keyboard goes back to `camefrom` at the next activation
    std::function<bool()> escape;  // set: Escape hides the window, unless this handles it
    void noteplaced();
    void tofront();
    // Gives the keyboard to the first field in the tab order (a window of fields).
    void focusfirst();
    // Whether the keyboard is in a field of the window (an edit field, a radio button, a check box).
    bool infield() const;
    // Puts the client area, kept at least `extent` large, into a scroll area, so that controls the
    // window can no longer show stay within reach (scrolled to, also by Tab). Once per window.
    void scrollClient(QSize extent);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
};

// What a canvas draws on: an image of device pixels, and the widget that shows it, if any.
struct Surface {
    QWidget* widget = nullptr;  // shown again after a drawing outside the paint handler
    QImage image;               // device pixels: the logical size times the ratio (see Canvas)
    int width = 1, height = 1;  // logical size
    double ratio = 1;           // device pixels per logical pixel of the image
    bool inPaint = false;
};

struct PaintBox::Impl : Surface {
    bool dirty = true;
    int markerx = -1, markertop = 0, markerbottom = 0;  // the line shown over the image
};

struct Picture::Impl : Surface { };

// The image of a picture, in device pixels.
const QImage& pictureImage(const Picture& picture);

// The image behind a paint box, in device pixels (tests compare its pixels; at ratio 1 a device
// pixel is a logical one).
const QImage& paintBoxImage(PaintBox& box);

}  // namespace plat
