#pragma once

#include "analyser/model/eventcode.h"
#include "analyser/model/state.h"
#include "analyser/views/drawing.h"
#include "analyser/views/params.h"

class MinMaxSummary;
struct Band;

namespace plat {
class Canvas;
struct HoverTip;
}  // namespace plat

// How a waveform is drawn besides its settings: the band of the view it is drawn in (forgotten when
// the picture is cleared), the summary of the signal's extremes to draw long stretches from (see
// analyser/signal/summary.h), and whether to stop after the frame (the trace to come later).
struct WaveformDrawing {
    Band* band = nullptr;
    const MinMaxSummary* summary = nullptr;
    bool frameonly = false;
};

// Draws the waveform of `signal` with the settings `p` onto the canvas, as large as the canvas is:
// the stretch brought into the signal (written back into `p`, as the fields get it), the frame, and
// the polyline through every sample. A drawing that cannot be made clears the picture and logs why.
ViewDrawing drawwaveform(plat::Canvas& c, const SignalDesc& signal, WaveformParams& p, const WaveformDrawing& how);

// Draws the waveform view (paint action of cwave) from the waveform parameters' fields.
void plotwaveform();

// The waveform view's interaction: one event code with a pointer position in cwave's pixels.
void waveevent(EventCode code, int x, int y);

// The tip over cwave at (x, y) with no button held: the read-out Space would show there.
plat::HoverTip wavehover(int x, int y);

// "Apply": hides the parameter windows and redraws the main window.
void applywaveform();

// "Copy spectrogram limits".
void bcopywaveClick();

// Exit of every waveform parameter control: the drawing no longer matches the fields.
void tymaxExit();

// The wheel over (x, y) of the view's paint box (see viewwheel).
void wavewheel(int x, int y, int steps, bool shift, bool ctrl);
