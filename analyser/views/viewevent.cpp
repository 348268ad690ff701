#include "analyser/views/viewevent.h"

#include <algorithm>
#include <functional>

#include "analyser/views/band.h"
#include "analyser/views/fields.h"
#include "platform/canvas.h"
#include "platform/ui.h"

namespace {

// Runs one step that may write fields (see FieldChange); true when its writes stand, false when one
// was refused and every field is as it was before the step.
bool step(const std::function<void()>& f)
{
    FieldChange change;
    f();
    return !change.refused();
}

void onband(const ViewEvents& view, Band& band, EventCode code, std::int16_t px, std::int16_t py)
{
    switch (bandevent(view.canvas(), band, code, px, py)) {
    case BandAction::zoom:
        // A refused zoom leaves the fields as they were; drawing again removes the band either way.
        step([&] { view.zoomtoband(band); });
        view.draw();
        break;
    case BandAction::redraw: view.draw(); break;
    case BandAction::none: break;
    }
}

}  // namespace

void viewevent(const ViewEvents& view, EventCode code, int x, int y)
{
    AnalysisState& st = state();
    if (st.*view.plotted == 0)
        return;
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
    default: {
        ViewAfter after = ViewAfter::nothing;
        if (step([&] { after = view.command(uppercase(code), px, py); }) && after == ViewAfter::redraw)
            view.draw();
    }
    }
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
