#include "analyser/views/viewevent.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <map>

#include "analyser/model/log.h"
#include "analyser/views/band.h"
#include "core/io/openpolicy.h"
#include "platform/canvas.h"
#include "platform/ui.h"

namespace {

using Limits = std::vector<std::string>;

// The limits each view had before its last changes, the latest last, for the signal read now (a
// new signal starts afresh); a view is known by its description, of which each has one.
std::deque<Limits>& history(const ViewEvents& view)
{
    struct History {
        fileio::FileIdentity signal;
        std::deque<Limits> steps;
    };
    static std::map<const ViewEvents*, History> histories;
    History& h = histories[&view];
    if (!(h.signal == state().signalidentity)) {
        h.signal = state().signalidentity;
        h.steps.clear();
    }
    return h.steps;
}

// Runs a step that may change the view's limits (true when it stood); when it changed them, the
// limits from before it are kept for Backspace.
bool limitstep(const ViewEvents& view, const std::function<bool()>& f)
{
    Limits before = view.limits();
    const bool stood = f();
    if (view.limits() != before) {
        auto& h = history(view);
        h.push_back(std::move(before));
        if (h.size() > undodepth)
            h.pop_front();
    }
    return stood;
}

// Backspace: the limits before the last change, drawn; nothing without one.
void undo(const ViewEvents& view)
{
    auto& h = history(view);
    if (h.empty())
        return;
    const Limits before = std::move(h.back());
    h.pop_back();
    view.restore(before);
    view.draw();
}

void onband(const ViewEvents& view, Band& band, EventCode code, std::int16_t px, std::int16_t py)
{
    switch (bandevent(view.canvas(), band, code, px, py)) {
    case BandAction::zoom:
        // A refused zoom leaves the fields as they were; drawing again removes the band either way.
        limitstep(view, [&] { return view.zoomtoband(band); });
        view.draw();
        break;
    case BandAction::redraw: view.draw(); break;
    case BandAction::none: break;
    }
}

// Whether the code asks the view for something: a press or a key of the views' codes (not a release,
// a drag, or the left and right arrows, which do nothing in any view).
bool asks(EventCode code)
{
    switch (uppercase(code)) {
    case EventCode::leftdown:
    case EventCode::middledown:
    case EventCode::arrowup:
    case EventCode::arrowdown:
    case EventCode::home:
    case EventCode::undo:
    case EventCode::space:
    case EventCode::keyA:
    case EventCode::keyG:
    case EventCode::keyL:
    case EventCode::keyR:
    case EventCode::keyS:
    case EventCode::less:
    case EventCode::comma:
    case EventCode::greater:
    case EventCode::period:
    case EventCode::plus:
    case EventCode::minus:
    case EventCode::openbrace:
    case EventCode::closebrace:
    case EventCode::openbracket:
    case EventCode::closebracket: return true;
    default: return false;
    }
}

// The line for a key the view ignores while it holds no complete drawing.
void sayignored(const ViewEvents& view)
{
    const AnalysisState& st = state();
    if (!st.signalok)
        logprintf("Key ignored: no signal is read; read one (Menu, Read signal), then %s", view.redraw);
    else if (!(st.*view.drawn == st.signalidentity))
        logprintf("Key ignored: %s shows a file read before; %s to draw it again", view.name, view.redraw);
    else
        logprintf("Key ignored: %s is not drawn as its parameters stand; %s to draw it again", view.name, view.redraw);
}

}  // namespace

void viewevent(const ViewEvents& view, EventCode code, int x, int y)
{
    AnalysisState& st = state();
    if (st.*view.plotted == 0) {
        if (asks(code))
            sayignored(view);
        return;
    }
    const auto px = static_cast<std::int16_t>(x - 1);
    const auto py = static_cast<std::int16_t>(y - 1);
    Band& band = (st.*view.input).band;
    if (band.active) {
        onband(view, band, code, px, py);
        return;
    }
    switch (uppercase(code)) {
    case EventCode::leftdown: startband(view.canvas(), band, px, py); return;
    case EventCode::space: showreadout(view.canvas(), st.*view.map, view.readoutdx, view.readout(px, py)); return;
    case EventCode::keyG:
        st.showgrid = st.showgrid == 0 ? 1 : 0;
        view.draw();
        return;
    case EventCode::keyT:
        st.showscales = st.showscales == 0 ? 1 : 0;
        view.draw();
        return;
    case EventCode::home:
        if (limitstep(view, view.home))
            view.draw();
        return;
    case EventCode::undo: undo(view); return;
    default: {
        ViewAfter after = ViewAfter::nothing;
        limitstep(view, [&] {
            after = view.command(uppercase(code), px, py);
            return true;
        });
        if (after == ViewAfter::redraw)
            view.draw();
    }
    }
}

void viewwheel(const ViewEvents& view, int x, int y, int steps, bool shift, bool ctrl)
{
    AnalysisState& st = state();
    if (st.*view.plotted == 0 || (st.*view.input).band.active || steps == 0)
        return;
    const auto px = static_cast<std::int16_t>(x - 1);
    const auto py = static_cast<std::int16_t>(y - 1);
    if (limitstep(view, [&] { return view.wheel(px, py, steps, shift, ctrl); }))
        view.draw();
}

plat::HoverTip viewhover(const ViewEvents& view, int x, int y)
{
    const AnalysisState& st = state();
    if (st.*view.plotted == 0 || (st.*view.input).band.active)
        return {};
    const PlotMap& map = st.*view.map;
    std::string text = view.readout(static_cast<std::int16_t>(x - 1), static_cast<std::int16_t>(y - 1));
    // The read-out's box, and its text where that runs past the box.
    const ReadoutBox box = readoutbox(map);
    const plat::Canvas& c = view.canvas();
    const int right = std::max(box.right, map.x0 + view.readoutdx + c.textWidth(text));
    const int bottom = std::max(box.bottom, map.y0 + c.textHeight());
    return {std::move(text), box.left, box.top, right, bottom};
}
