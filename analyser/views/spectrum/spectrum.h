#pragma once

#include <optional>
#include <string>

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

// The spectrum of List's segment as CSV: a header row, then per bin its number, its frequency in Hz,
// |F| as List writes it, the amplitude the view plots, and that amplitude on the scale in use.
// Nothing when there is no signal, or when its file cannot be opened or has changed since it was
// read (opening it logged why, see opensignal).
std::optional<std::string> spectrumcsv();

// The wheel over (x, y) of the view's paint box (see viewwheel).
void spectrumwheel(int x, int y, int steps, bool shift, bool ctrl);
