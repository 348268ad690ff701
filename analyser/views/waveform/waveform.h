#pragma once

#include "analyser/model/eventcode.h"

namespace plat {
struct HoverTip;
}

// Draws the waveform view (paint action of cwave).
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
