#pragma once

#include "analyser/model/eventcode.h"

namespace plat {
struct HoverTip;
}

// Draws the spectrum view (paint action of cfft).
void plotspectrum();

// The spectrum view's interaction: one event code with a pointer position in cfft's pixels.
void spectrumevent(EventCode code, int x, int y);

// The tip over cfft at (x, y) with no button held: the read-out Space would show there.
plat::HoverTip spectrumhover(int x, int y);

// Commit step of the spectrum parameters (exit of their fields).
void spectrumcommit();

// "List": writes the segment's samples and spectrum to the log.
void listspectrum();
