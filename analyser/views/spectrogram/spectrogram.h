#pragma once

#include "analyser/model/state.h"
#include "analyser/views/drawing.h"
#include "analyser/views/params.h"

struct Band;

namespace plat {
class Canvas;
}

// Draws the spectrogram of `signal` with the settings `p` onto the canvas, as large as the canvas is:
// shift and stretch brought into range (written back into `p`, as the fields get them), the cells of
// every segment in the palette's colours, and the frame. `band` is the rubber band of the view it is
// drawn in, forgotten when the picture is cleared. A drawing that cannot be made clears the picture
// and logs why.
ViewDrawing drawspectrogram(plat::Canvas& c, const SignalDesc& signal, SpectrogramParams& p, Band* band = nullptr);

// The threads a drawing may compute its columns on (at least 1; at start the processors this
// program may use, at most 8). A drawing with little work uses one; the picture is the same on any
// number.
void setspectrogramthreads(int threads);
int spectrogramthreads();

// Commit step of the spectrogram parameters (exit of their fields).
void spectrogramcommit();

// Exit of the FFT length field: rounds it to a power of two, then updates the window mean and commits.
void tfftsizeExit();

// Exit of the window choice: updates the window mean and commits.
void swindowExit();

// "Apply" and "Copy waveform limits" of the spectrogram parameters.
void bapplyspectrumClick();
void bcopyClick();
