// The handlers of the three views' windows: every mouse event of the paint box and every key of the
// window becomes one event code for the view's interaction routine.
#include <cctype>
#include <string>

#include "analyser/model/windows.h"
#include "analyser/shell/exports.h"
#include "analyser/shell/playback.h"

namespace {

// The code of an arrow key or Home; other keys have none (their characters arrive as typed).
bool arrowcode(plat::Key key, EventCode& code)
{
    switch (key) {
    case plat::Key::Left: code = EventCode::arrowleft; return true;
    case plat::Key::Right: code = EventCode::arrowright; return true;
    case plat::Key::Up: code = EventCode::arrowup; return true;
    case plat::Key::Down: code = EventCode::arrowdown; return true;
    case plat::Key::Home: code = EventCode::home; return true;
    default: return false;
    }
}

}  // namespace

plat::PaintBox* ViewWindow::addview(const View& view)
{
    view_ = view;
    auto* box = add<plat::PaintBox>(view.box);
    box->setAccessibleName(view.accessible);
    box->setToolTip(view.keys);
    onKeyPress = [this](char c) { FormKeyPress(c); };
    onKeyDown = [this](plat::Key k) { FormKeyDown(k); };
    box->onPaint = view.draw;
    box->onMouseDown = [this](plat::MouseButton b, int x, int y) { boxMouseDown(b, x, y); };
    box->onMouseMove = [this](int x, int y, bool left) { boxMouseMove(x, y, left); };
    box->onMouseUp = [this](plat::MouseButton b, int x, int y) { boxMouseUp(b, x, y); };
    box->onHover = view.hover;
    box->onWheel = view.wheel;
    // Keeping the picture: Ctrl+S saves it as PNG, Ctrl+C copies it.
    std::string name = view.accessible;
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    addShortcut("Ctrl+S", [this, box, name] { savepicture(*this, *box, name); });
    addShortcut("Ctrl+C", [box, name] { copypicture(*box, name); });
    return box;
}

ViewInput& ViewWindow::input() const
{
    return state().*view_.input;
}

void ViewWindow::FormKeyPress(char key)
{
    // P plays what the waveform and the spectrogram show, Escape stops it; the views' codes are
    // others. During a band drag every key goes to the band, as it always has.
    const std::string box = view_.box;
    if ((box == "cwave" || box == "cspectrum") && !input().band.active) {
        if (key == 'p' || key == 'P') {
            playshown(box == "cwave" ? ShownView::waveform : ShownView::spectrogram);
            return;
        }
        if (key == '\x1b') {
            stopplaying();
            return;
        }
    }
    view_.event(typed(key), input().mousex, input().mousey);
}

void ViewWindow::FormKeyDown(plat::Key key)
{
    EventCode code;
    if (arrowcode(key, code))
        view_.event(code, input().mousex, input().mousey);
}

void ViewWindow::boxMouseDown(plat::MouseButton button, int x, int y)
{
    if (button == plat::MouseButton::Left)
        view_.event(EventCode::leftdown, x, y);
    else if (button == plat::MouseButton::Middle)
        view_.event(EventCode::middledown, x, y);
}

void ViewWindow::boxMouseMove(int x, int y, bool leftheld)
{
    input().mousex = x;
    input().mousey = y;
    if (leftheld)
        view_.event(EventCode::leftdrag, x, y);
}

void ViewWindow::boxMouseUp(plat::MouseButton, int x, int y)
{
    view_.event(EventCode::release, x, y);
}
