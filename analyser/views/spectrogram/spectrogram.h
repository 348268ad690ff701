#pragma once

#include "analyser/model/eventcode.h"

namespace plat {
struct HoverTip;
}

// Draws the spectrogram view (paint action of cspectrum).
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
