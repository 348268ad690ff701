#pragma once
// The three views as their windows run them: the paint actions that draw each view from its
// parameter window's fields, and the handlers that pass each event of a view's paint box to the
// view's interaction (analyser/views/<view>/interact.h), with the fields read into the view's
// settings before and the settings that changed written back after.
#include <optional>
#include <string>

#include "analyser/model/eventcode.h"

namespace plat {
struct HoverTip;
}

// Paint actions of cwave, cspectrum and cfft: the view drawn from its fields, each field's own
// correction (the stretch, the shift step, the first sample) first written back.
void plotwaveform();
void plotspectrogram();
void plotspectrum();

// One event code of a view with the pointer position in its paint box's pixels (see viewevent).
void waveevent(EventCode code, int x, int y);
void spectrogramevent(EventCode code, int x, int y);
void spectrumevent(EventCode code, int x, int y);

// The tip over a view's paint box at (x, y) with no button held (see viewhover).
plat::HoverTip wavehover(int x, int y);
plat::HoverTip spectrogramhover(int x, int y);
plat::HoverTip spectrumhover(int x, int y);

// The wheel over (x, y) of a view's paint box (see viewwheel).
void wavewheel(int x, int y, int steps, bool shift, bool ctrl);
void spectrogramwheel(int x, int y, int steps, bool shift, bool ctrl);
void spectrumwheel(int x, int y, int steps, bool shift, bool ctrl);

// "List": the segment the spectrum's fields name, written to the log; nothing without a signal.
void listspectrum();

// The CSV of that segment (see spectrumcsv); nothing without a signal.
std::optional<std::string> spectrumcsv();
