/*
 * Tracks a rubber band dragged over a canvas and draws a small text readout. After startband has
 * set the fixed corner, bandevent moves the opposite one on each drag and, on release, removes the
 * outline and decides whether to zoom. An outline is erased by drawing the same rectangle again in
 * exclusive-or mode, so `shown` has to agree with what is on the canvas.
 */
#include "analyser/views/band.h"

#include "platform/canvas.h"

namespace {

// Exclusive-or with a white pen inverts the outline; the black brush leaves the inside unchanged.
void xorpen(plat::Canvas& c)
{
    c.setPenMode(plat::PenMode::Xor);
    c.setPenColour(plat::clWhite);
    c.setBrushColour(plat::clBlack);
}

void outline(plat::Canvas& c, const Band& band)
{
    c.rectangle(band.bandx1, band.bandy1, band.bandx2, band.bandy2);
}

void moveband(plat::Canvas& c, Band& band, std::int16_t px, std::int16_t py)
{
    xorpen(c);
    if (band.shown)
        outline(c, band);
    // The corner moves only after the old outline has been redrawn at its old place; otherwise
    // that outline would stay behind.
    band.bandx2 = px;
    band.bandy2 = py;
    outline(c, band);
    band.shown = 1;
}

bool endband(plat::Canvas& c, Band& band)
{
    xorpen(c);
    band.active = 0;
    if (band.shown)
        outline(c, band);
    band.shown = 0;
    c.setPenMode(plat::PenMode::Copy);
    // Only a drag to the right and down zooms: (10,10) to (50,40) does, the reverse or a plain
    // click does not.
    return band.bandx1 < band.bandx2 && band.bandy1 < band.bandy2;
}

void suspendband(plat::Canvas& c)
{
    c.setPenMode(plat::PenMode::Copy);
}

}  // namespace

void startband(plat::Canvas& c, Band& band, std::int16_t px, std::int16_t py)
{
    band.bandx1 = band.bandx2 = px;
    band.bandy1 = band.bandy2 = py;
    band.active = 1;
    band.shown = 1;
    c.setPenColour(plat::clWhite);
    outline(c, band);
}

// Draws nothing: with `shown` cleared, the next drag skips the erasing step and just draws its new
// outline.
void forgetband(plat::Canvas& c, Band& band)
{
    band.shown = 0;
    c.setPenMode(plat::PenMode::Copy);
}

BandAction bandevent(plat::Canvas& c, Band& band, EventCode code, std::int16_t px, std::int16_t py)
{
    if (code == EventCode::leftdrag) {
        moveband(c, band, px, py);
        return BandAction::none;
    }
    if (code == EventCode::release)
        return endband(c, band) ? BandAction::zoom : BandAction::none;
    suspendband(c);
    return BandAction::redraw;
}

ReadoutBox readoutbox(const PlotMap& map)
{
    return {map.x0 + 1, map.y0 - 1, map.x0 + 150, map.y0 + 11};
}

void showreadout(plat::Canvas& c, const PlotMap& map, int textdx, const std::string& text)
{
    // The cleared rectangle is the one readoutbox returns, so the two must change together.
    c.setBrushColour(plat::clBlack);
    c.fillRect(map.x0 + 1, map.y0 - 1, map.x0 + 150, map.y0 + 11);
    c.textOut(map.x0 + textdx, map.y0, text);
}
