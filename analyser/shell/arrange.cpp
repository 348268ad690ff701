#include "analyser/shell/arrange.h"

#include <vector>

#include "analyser/model/windows.h"
#include "core/screen/placement.h"
#include "platform/ui.h"

namespace {

using placement::Rect;

bool isview(const plat::Form* f)
{
    return f == fwave || f == fspectrum || f == ffft;
}

// The least size a window is shrunk to when it moves aside or is laid out: enough of a log to read a
// few lines, enough of a view to see its picture; a window of fields scrolls below its size.
placement::Size leastof(const plat::Form* f)
{
    if (f == fmessages)
        return {320, 160};
    if (isview(f))
        return {360, 240};
    return {160, 120};
}

}  // namespace

void bringupdrawing(plat::Form& drawing, bool keyboard)
{
    drawing.show();
    if (keyboard)
        drawing.activate();
    const Rect area = drawing.screenarea();
    const Rect kept = drawing.frame();
    std::vector<Rect> settled;  // where the windows moved or left stand now
    for (plat::Form* f : {static_cast<plat::Form*>(fmessages), static_cast<plat::Form*>(ffft)}) {
        if (!f || f == &drawing || !f->visible())
            continue;
        if (placement::overlap(f->frame(), kept) && !f->movedbyuser()) {
            // Clear of the drawing, the other views shown and the window moved before; failing that,
            // of the drawing and that window alone.
            std::vector<Rect> keep = {kept};
            keep.insert(keep.end(), settled.begin(), settled.end());
            std::vector<Rect> views = keep;
            for (plat::Form* v :
                 {static_cast<plat::Form*>(fwave), static_cast<plat::Form*>(fspectrum), static_cast<plat::Form*>(ffft)})
                if (v && v != f && v != &drawing && v->visible())
                    views.push_back(v->frame());
            auto place = placement::clearof(f->frame(), views, area, leastof(f));
            if (!place)
                place = placement::clearof(f->frame(), keep, area, leastof(f));
            if (place)
                f->place(*place);
        }
        settled.push_back(f->frame());
    }
    // Where one of them still covers it (no room, or the user's place), the drawing is in front.
    drawing.raise();
}

void layoutwindows()
{
    if (!fwave)
        return;
    // The views first, in their order; then the parameter windows, the filter and the sound; Messages
    // last, taking the rest of the column.
    const std::vector<plat::Form*> order = {fwave, fspectrum, ffft,   fpwave,   fpspectrum,
                                            fpfft, ffilter,   fsound, fmessages};
    std::vector<plat::Form*> shown;
    std::vector<placement::Tile> tiles;
    for (plat::Form* f : order)
        if (f && f->visible()) {
            shown.push_back(f);
            tiles.push_back({f->frame(), leastof(f), isview(f), f == fmessages});
        }
    const std::vector<Rect> laid = placement::tile(tiles, fwave->screenarea());
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i]->place(laid[i]);
}
