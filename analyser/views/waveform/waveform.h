#pragma once

#include <cstdint>

#include "analyser/model/state.h"
#include "analyser/views/drawing.h"
#include "analyser/views/params.h"

class MinMaxSummary;
struct Band;

namespace plat {
class Canvas;
}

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

// The most samples a drawing reads while the summary is not ready: some tens of milliseconds of a
// file not yet in memory. A longer stretch is drawn once the summary is ready.
inline constexpr std::int64_t directsamples = std::int64_t{1} << 23;

// "Apply": hides the parameter windows and redraws the main window.
void applywaveform();

// "Copy spectrogram limits".
void bcopywaveClick();

// Exit of every waveform parameter control: the drawing no longer matches the fields.
void tymaxExit();
