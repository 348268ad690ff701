#include "analyser/views/viewevent.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <map>

#include "analyser/views/band.h"
#include "analyser/views/fields.h"
#include "core/io/openpolicy.h"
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

using Limits = std::vector<std::string>;

Limits limitsof(const ViewEvents& view)
{
    Limits texts;
    for (const plat::Edit* e : view.limits())
        texts.push_back(e->text());
    return texts;
}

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

// Runs a step that may change the view's limits (see step); when it changed them, the limits from
// before it are kept for Backspace.
bool limitstep(const ViewEvents& view, const std::function<void()>& f)
{
    Limits before = limitsof(view);
    const bool stood = step(f);
    if (limitsof(view) != before) {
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
    const std::vector<plat::Edit*> fields = view.limits();
    for (std::size_t i = 0; i < fields.size() && i < before.size(); ++i)
        fields[i]->setText(before[i]);
    view.draw();
}

void onband(const ViewEvents& view, Band& band, EventCode code, std::int16_t px, std::int16_t py)
{
    switch (bandevent(view.canvas(), band, code, px, py)) {
    case BandAction::zoom:
        // A refused zoom leaves the fields as they were; drawing again removes the band either way.
        limitstep(view, [&] { view.zoomtoband(band); });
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
    case EventCode::home:
        if (limitstep(view, view.home))
            view.draw();
        return;
    case EventCode::undo: undo(view); return;
    default: {
        ViewAfter after = ViewAfter::nothing;
        if (limitstep(view, [&] { after = view.command(uppercase(code), px, py); }) && after == ViewAfter::redraw)
            view.draw();
    }
    }
}

namespace {

// The inverse of scalevalue.
double unscale(double w, int scale)
{
    return scale == scalelog ? std::exp(w) : scale == scalesqrt ? w * w : w;
}

// Zooms the axis by `factor` around the scaled value w under the pointer, kept inside its range. On
// a logarithmic axis with a range, a lower limit at or below 0 counts as the range's least value
// (where such an axis is drawn from), and the range is kept in the scale's own units.
void zoomaxis(const ViewEvents::Axis& a, double w, double factor)
{
    double lo = fieldvalue(*a.lo);
    const double hi = a.span ? lo + fieldvalue(*a.hi) : fieldvalue(*a.hi);
    if (a.scale == scalelog && !(lo > 0) && a.least > 0)
        lo = a.least;
    const double slo = scalevalue(lo, a.scale), shi = scalevalue(hi, a.scale);
    double nlo = unscale(w - (w - slo) * factor, a.scale);
    double nhi = unscale(w + (shi - w) * factor, a.scale);
    if (!std::isnan(a.least) && !std::isnan(a.most)) {
        // No wider than the range, and moved back into it.
        const double least = scalevalue(a.least, a.scale), most = scalevalue(a.most, a.scale);
        double wlo = scalevalue(nlo, a.scale);
        const double width = std::min(scalevalue(nhi, a.scale) - wlo, most - least);
        if (wlo < least)
            wlo = least;
        if (wlo + width > most)
            wlo = most - width;
        nlo = unscale(wlo, a.scale);
        nhi = unscale(wlo + width, a.scale);
    }
    if (a.span) {
        writecount(*a.lo, std::trunc(nlo));
        writecount(*a.hi, std::max(1.0, std::trunc(nhi - nlo)));
    } else {
        writevalue(*a.lo, nlo);
        writevalue(*a.hi, nhi);
    }
}

}  // namespace

void viewwheel(const ViewEvents& view, int x, int y, int steps, bool shift, bool ctrl)
{
    AnalysisState& st = state();
    if (st.*view.plotted == 0 || (st.*view.input).band.active || steps == 0)
        return;
    const auto px = static_cast<std::int16_t>(x - 1);
    const auto py = static_cast<std::int16_t>(y - 1);
    bool stood = true;
    if (shift) {
        const EventCode code = steps > 0 ? EventCode::less : EventCode::greater;
        stood = limitstep(view, [&] {
            for (int i = 0; i < std::abs(steps); ++i)
                view.command(code, px, py);
        });
    } else {
        const PlotMap& m = st.*view.map;
        const ViewEvents::Axis a = view.axis(ctrl);
        const double w = ctrl ? (py - m.by) / m.ay : (px - m.bx) / m.ax;
        const double factor = std::pow(steps > 0 ? 0.5 : 2.0, std::abs(steps));
        stood = limitstep(view, [&] { zoomaxis(a, w, factor); });
    }
    if (stood)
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
