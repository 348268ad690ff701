#pragma once
// Forms and their controls. Every control is owned by its form and lives as long as the form.
// Positions are pixels in the form's client area; every control carries its name (used by tests
// to find it) and an accessible name for screen readers.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/screen/placement.h"
#include "platform/canvas.h"

class QWidget;
class QAction;

namespace plat {

class Form;

class Control {
public:
    virtual ~Control() = default;
    const std::string& name() const { return name_; }
    void setAccessibleName(const std::string& text);
    std::string accessibleName() const;
    void setVisible(bool v);
    bool visible() const;
    // A disabled control shows greyed, takes no input and no focus; its handlers do not run.
    void setEnabled(bool e);
    bool enabled() const;
    void setFocus();
    // Text shown after a pause over the control (what it does, its unit and range, its keys).
    void setToolTip(const std::string& text);
    std::string toolTip() const;
    QWidget* widget() const { return widget_; }  // for the platform and tests only

protected:
    Control(std::string name, QWidget* w) : name_(std::move(name)), widget_(w) { }
    std::string name_;
    QWidget* widget_;
};

class Label : public Control {
public:
    Label(Form& owner, std::string name, int x, int y, const std::string& caption);
    std::string caption() const;
    void setCaption(const std::string& text);
};

// Single-line edit field. onExit runs when the focus moves to another control of the same window
// (not when another window is activated).
class Edit : public Control {
public:
    Edit(Form& owner, std::string name, int x, int y, int width, const std::string& text, int height = 21);
    std::string text() const;
    void setText(const std::string& text);  // runs no handler
    std::function<void()> onExit;
    void fireExit();
};

class Button : public Control {
public:
    Button(Form& owner, std::string name, int x, int y, int width, int height, const std::string& caption);
    std::string caption() const;
    std::function<void()> onClick;
    void click();  // as if the user pressed it
};

class CheckBox : public Control {
public:
    CheckBox(Form& owner, std::string name, int x, int y, int width, int height, const std::string& caption,
             bool checked = false);
    bool checked() const;
    void setChecked(bool c);
};

// A single radio button outside any group. onExit runs when the focus leaves it.
class RadioButton : public Control {
public:
    RadioButton(Form& owner, std::string name, int x, int y, int width, int height, const std::string& caption,
                bool checked);
    bool checked() const;
    std::function<void()> onExit;
    void fireExit();
};

// A framed group of radio buttons, used by item index. onExit runs when the focus leaves the group
// for another control of the same window.
class RadioGroup : public Control {
public:
    RadioGroup(Form& owner, std::string name, int x, int y, int width, int height, const std::string& caption,
               const std::vector<std::string>& items, int columns, int index);
    int itemIndex() const;
    void setItemIndex(int index);  // runs no handler
    int count() const;
    std::string caption() const;
    std::function<void()> onExit;
    void fireExit();
    QWidget* itemWidget(int index) const;

private:
    std::vector<QWidget*> buttons_;
};

// Multi-line text: lines are appended, kept whole and readable by tests. The widget shows the
// appended lines at the next event processing, so long listings stay fast.
class Memo : public Control {
public:
    Memo(Form& owner, std::string name, int x, int y, int width, int height);
    void appendLine(const std::string& line);
    // Appends the lines in one block: what appendLine of each would show.
    void appendLines(std::vector<std::string>&& lines);
    const std::vector<std::string>& lines() const;
    void flush();  // shows pending lines now
    ~Memo() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A bar that shows how far a long piece of work has come: 0 to 100 percent, with the figure in it.
class ProgressBar : public Control {
public:
    ProgressBar(Form& owner, std::string name, int x, int y, int width, int height);
    int percent() const;
    void setPercent(int percent);  // kept within 0..100
};

enum class MediaButton { Play, Stop };

// The player bar: a Play and a Stop button.
class MediaPlayer : public Control {
public:
    MediaPlayer(Form& owner, std::string name, int x, int y, int width, int height);
    std::function<void(MediaButton)> onClick;
    void press(MediaButton b);  // as if the user pressed it
    QWidget* buttonWidget(MediaButton b) const;

private:
    QWidget* play_;
    QWidget* stop_;
};

// File chooser. execute() shows it modally and returns whether a file was confirmed; fileName() is
// then the chosen name. Tests answer it through setAnswer().
class OpenDialog {
public:
    OpenDialog(Form& owner, std::string name, std::string filter, std::string fileName);
    bool execute();
    const std::string& fileName() const { return fileName_; }
    void setFileName(const std::string& n) { fileName_ = n; }
    const std::string& filter() const { return filter_; }
    const std::string& name() const { return name_; }
    // A hook that answers every dialog: the chosen name, or nothing for a cancel. Empty restores the
    // real dialog.
    static void setAnswer(std::function<std::optional<std::string>(const OpenDialog&)> answer);

private:
    Form& owner_;
    std::string name_, filter_, fileName_;
};

// Asks for the name of a file to write: `proposed` is offered, `filter` ("PNG image|*.png") lists
// the type, and an existing file is replaced only after the user confirms. Nothing for a cancel.
std::optional<std::string> asksavename(Form& owner, const std::string& title, const std::string& filter,
                                       const std::string& proposed);
// A hook that answers every save dialog (tests): the name, or nothing for a cancel. Empty restores
// the real dialog.
void setSaveAnswer(std::function<std::optional<std::string>(const std::string& proposed)> answer);

enum class MouseButton { Left, Right, Middle, Other };

// A tip shown beside the pointer over a paint box: its text, and a rectangle of the box (left, top,
// right, bottom, exclusive) that it must not cover. An empty text shows no tip.
struct HoverTip {
    std::string text;
    int clearLeft = 0, clearTop = 0, clearRight = 0, clearBottom = 0;
};
enum class Key { Left, Right, Up, Down, Home, Other };

// How long the pointer rests over a paint box before its keys join the tip, in milliseconds.
inline constexpr int keytipdelay = 2000;

// A drawing area that fills the client area of its form below any menu. Drawing goes into a back
// buffer image. onPaint runs when the box is invalidated, shown or resized; an expose shows the
// buffer again without running it. Drawing outside onPaint is shown at once.
class PaintBox : public Control {
public:
    explicit PaintBox(Form& owner, std::string name);
    ~PaintBox() override;
    Canvas& canvas() { return canvas_; }
    int width() const;
    int height() const;
    void invalidate();
    void repaintNow();  // runs onPaint at once, as a paint event would
    std::function<void()> onPaint;
    std::function<void(MouseButton, int x, int y)> onMouseDown;
    std::function<void(int x, int y, bool leftHeld)> onMouseMove;
    std::function<void(MouseButton, int x, int y)> onMouseUp;
    // The wheel turned over (x, y): steps away from the user (positive) or toward (negative), and
    // whether Shift or Ctrl was held.
    std::function<void(int x, int y, int steps, bool shift, bool ctrl)> onWheel;
    // The pointer moved to (x, y) with no button held (after onMouseMove): the tip to show beside it,
    // which a screen reader reads. Once the pointer has rested keytipdelay milliseconds without moving,
    // the tip is followed by the box's tool tip (its keys), wrapped and cut to fit on the screen (the
    // box's timer "keytip" counts the rest). Showing a tip draws nothing into the image.
    std::function<HoverTip(int x, int y)> onHover;
    // A vertical line at x from top to bottom (inclusive) shown over the picture but not drawn into it:
    // moving or hiding it leaves the picture as it is and runs no onPaint. x < 0 hides it.
    void setMarker(int x, int top, int bottom);
    int markerX() const;  // -1 while hidden
    bool saveImage(const std::string& path) const;
    // The picture as the bytes of a PNG file, at the image's own resolution.
    std::vector<std::uint8_t> png() const;
    // Puts the picture on the clipboard.
    void copyToClipboard() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    friend class Canvas;
    std::unique_ptr<Impl> impl_;
    Canvas canvas_;
};

struct MenuItem {
    std::string name, caption;
    QAction* action;
};

// A window of the program. Its size is the outer size of a classic frame (8-pixel borders and a
// 30-pixel caption, so the client area is width - 16 by height - 38), plus the height of a menu bar
// when the form has one.
class Form {
public:
    Form(std::string name, const std::string& caption, int left, int top, int width, int height);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& name() const { return name_; }
    // Makes it visible and brings it to the front; the keyboard stays where it is (activate gives it).
    // A window of fields shown gets the keyboard in its first field when it is activated.
    void show();
    void hide();
    bool visible() const;
    void activate();  // brings it to the front with the keyboard
    void raise();     // brings it to the front, the keyboard left where it is
    // Hides it; the keyboard goes back to the window it came from, if that is still shown (else to the
    // owner of a tool window).
    void hideandreturn();

    // Where the window is: its outer rectangle on the screen (the frame as the window manager draws
    // it, or the classic frame while none is known), and the available area of its screen.
    placement::Rect frame() const;
    placement::Rect screenarea() const;
    // Moves and sizes the window so that its outer rectangle is `r`; a window of controls made smaller
    // than its controls scrolls. The window then counts as placed by the program.
    void place(const placement::Rect& r);
    // Whether the user moved or resized the window since the program last placed it.
    bool movedbyuser() const;
    // Whether this window was brought to the front (shown, raised or activated) after `other`: where
    // they overlap, it covers the other.
    bool infrontof(const Form& other) const;
    void setCaption(const std::string& caption);
    std::string caption() const;
    int clientWidth() const;
    int clientHeight() const;
    void setClientSize(int width, int height);  // client area below any menu
    // Ties this window to `owner` as a tool window: no taskbar entry of its own, kept above the owner,
    // placed and sized as before. Call it while both are hidden; the owner must outlive it.
    void setToolWindowOf(Form& owner);
    // Escape in the window hides it and gives the keyboard back (see hideandreturn), unless
    // `before` is set and returns true (it handled the key).
    void setEscapeHides(std::function<bool()> before = {});

    // A top-level menu named `menu` with items appended in order.
    void addMenuItem(const std::string& menu, const std::string& name, const std::string& caption,
                     std::function<void()> onClick);
    const std::vector<MenuItem>& menuItems() const { return menuItems_; }
    void clickMenuItem(const std::string& name);
    // A key sequence ("Ctrl+O") that runs the menu item while the window is active; the caption
    // stays as it is.
    void setMenuShortcut(const std::string& name, const std::string& keys);
    // A key sequence ("F10", "Alt+M") that opens the first menu of the window from the keyboard.
    void addMenuKey(const std::string& keys);

    // The button that Return in this window presses (none at first): in an edit field, a radio
    // button or a check box; Return on a focused button presses that button.
    void setDefaultButton(Button* button) { defaultButton_ = button; }
    Button* defaultButton() const { return defaultButton_; }

    std::function<void()> onActivate;
    std::function<void(char)> onKeyPress;  // a typed character
    std::function<void(Key)> onKeyDown;    // a key that was pressed (characters arrive through onKeyPress)
    std::function<void()> onClose;         // the window was closed by the user
    // Local files dropped anywhere on the window, in the order given; a drop without a local file
    // does not reach it, and other items of a drop are left out.
    std::function<void(const std::vector<std::string>& files)> onDropFiles;

    // The control layout helpers create controls owned by this form.
    template <class T, class... Args> T* add(Args&&... args)
    {
        auto c = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T* raw = c.get();
        controls_.push_back(std::move(c));
        return raw;
    }
    OpenDialog* addOpenDialog(std::string name, std::string filter, std::string fileName);
    // Keys ("Ctrl+S") that run fn while this window has the keyboard, before any control sees them.
    void addShortcut(const std::string& keys, std::function<void()> fn);

    // The control of that name, or nullptr.
    Control* control(const std::string& name) const
    {
        for (const auto& c : controls_)
            if (c->name() == name)
                return c.get();
        return nullptr;
    }

    QWidget* widget() const;  // the window, for the platform and tests only
    QWidget* client() const;  // parent of the controls

    struct Impl;

private:
    std::string name_;
    std::unique_ptr<Impl> impl_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<std::unique_ptr<OpenDialog>> dialogs_;
    std::vector<MenuItem> menuItems_;
    Button* defaultButton_ = nullptr;
};

}  // namespace plat
