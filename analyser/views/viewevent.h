#pragma once
// The interaction routine the three views share: waveevent, spectrogramevent and spectrumevent each
// describe their view and pass every event here. The shared part is written once: nothing happens
// before the view holds a drawing; the pointer position (x, y) is taken as the pixel (x - 1, y - 1);
// during a band drag every event goes to the band (a zoom applies the view's own zoomtoband and
// draws again, another code draws again); otherwise the code is taken in upper case, "1" starts a
// band, "G" switches the grid of all views and draws again, "T" their labelled scales, and Space
// shows the read-out. Every
// other code is the view's own. Home writes the whole signal's limits and draws again; every change
// of the limits (a key, a band, Home) is kept, and Backspace puts the limits back as they were before
// the last one and draws again. The same read-out text follows the pointer in a tip while no button
// is held (viewhover).
#include <cstdint>
#include <string>
#include <vector>

#include "analyser/model/eventcode.h"
#include "analyser/model/state.h"

namespace plat {
class Canvas;
struct HoverTip;
}  // namespace plat

// What a view's own command asks for afterwards.
enum class ViewAfter {
    nothing,  // a read-out, a segment sent to another view, or no command at all
    redraw,   // the fields changed: draw the view again
};

struct ViewEvents {
    std::int16_t AnalysisState::*plotted;        // the view's plotted flag
    fileio::FileIdentity AnalysisState::*drawn;  // the file its last complete drawing was made from
    const char* name;                            // "the waveform", as a line of the log names it
    const char* redraw;                          // how to draw it: "press Apply in Waveform parameters"
    ViewInput AnalysisState::*input;             // the view's pointer and band
    plat::Canvas& (*canvas)();                   // the view's paint box canvas
    void (*draw)();                              // the view's drawing routine (plotwaveform, ...)
    // A band released over a rectangle drawn rightward and downward: the new limits set; false when
    // they were refused and the limits are as they were.
    bool (*zoomtoband)(const Band& band);
    // The read-out: the text of the values under the pixel (px, py), which Space writes over the top
    // left corner of the plot with the view's text offset.
    std::string (*readout)(std::int16_t px, std::int16_t py);
    PlotMap AnalysisState::*map;  // the view's plot mapping
    int readoutdx;
    // Any other code, upper-cased, at the pixel (px, py); a refused change asks for nothing.
    ViewAfter (*command)(EventCode code, std::int16_t px, std::int16_t py);
    // The view's limits (what a zoom or a pan changes) as they stand, and putting such limits back.
    std::vector<std::string> (*limits)();
    void (*restore)(const std::vector<std::string>& limits);
    // Home: the limits of the whole signal; false when refused.
    bool (*home)();
    // The wheel's steps at the pixel (px, py) (see viewwheel); false when refused.
    bool (*wheel)(int px, int py, int steps, bool shift, bool ctrl);
};

// How many changes of its limits each view keeps for Backspace.
inline constexpr std::size_t undodepth = 100;

// The wheel over (x, y) in the paint box: each step away from the user halves the horizontal range
// (Ctrl: the vertical one) around the value under the pointer, which stays where it is, each step
// toward the user doubles it; nothing is shown beyond the signal. Shift pans by a quarter, as "<" and
// ">" do. The limits are written to the fields and drawn, and Backspace undoes it. Nothing before the
// view holds a drawing, or during a band drag.
void viewwheel(const ViewEvents& view, int x, int y, int steps, bool shift, bool ctrl);

// One event of a view: a key or mouse code with the pointer position in the paint box's pixels. A key
// or button press of the views' codes that is ignored because the view holds no complete drawing
// writes one line saying why (its picture is of a file read before, or not drawn as its parameters
// stand) and how to draw it again.
void viewevent(const ViewEvents& view, EventCode code, int x, int y);

// The pointer moved to (x, y) with no button held: the read-out text Space would show there, kept
// clear of the read-out's box; no text while the view holds no drawing or a band is dragged. It
// changes nothing: no field, no log line, no pixel.
plat::HoverTip viewhover(const ViewEvents& view, int x, int y);
