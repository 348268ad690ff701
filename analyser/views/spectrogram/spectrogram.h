#pragma once

#include "analyser/model/eventcode.h"
#include "analyser/model/state.h"
#include "analyser/views/drawing.h"
#include "analyser/views/params.h"

struct Band;

namespace plat {
class Canvas;
struct HoverTip;
}  // namespace plat

// Draws the spectrogram of `signal` with the settings `p` onto the canvas, as large as the canvas is:
// shift and stretch brought into range (written back into `p`, as the fields get them), the cells of
// every segment in the palette's colours, and the frame. `band` is the rubber band of the view it is
// drawn in, forgotten when the picture is cleared. A drawing that cannot be made clears the picture
// and logs why.
ViewDrawing drawspectrogram(plat::Canvas& c, const SignalDesc& signal, SpectrogramParams& p, Band* band = nullptr);

// The settings the spectrogram parameters' fields hold, with the waveform's time unit and the views'
// switches; a field that is not a number throws the conversion error.
SpectrogramParams spectrogramparams();

// Draws the spectrogram view (paint action of cspectrum) from its fields.
void plotspectrogram();

// The spectrogram view's interaction: one event code with a pointer position in cspectrum's pixels.
void spectrogramevent(EventCode code, int x, int y);

// The tip over cspectrum at (x, y) with no button held: the read-out Space would show there.
plat::HoverTip spectrogramhover(int x, int y);

// Commit step of the spectrogram parameters (exit of their fields).
void spectrogramcommit();

// Exit of the FFT length field: rounds it to a power of two, then updates the window mean and commits.
void tfftsizeExit();

// Exit of the window choice: updates the window mean and commits.
void swindowExit();

// "Apply" and "Copy waveform limits" of the spectrogram parameters.
void bapplyspectrumClick();
void bcopyClick();

// The wheel over (x, y) of the view's paint box (see viewwheel).
void spectrogramwheel(int x, int y, int steps, bool shift, bool ctrl);
