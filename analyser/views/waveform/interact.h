#pragma once
// The waveform view's interaction on its settings: each step takes the settings and returns the new
// ones, as the fields would hold them (see ascount and asvalue). A value that is not finite is left
// in the result; the fields refuse it (analyser/views/fields.h).
#include <optional>
#include <string>

#include "analyser/model/eventcode.h"
#include "analyser/views/interact.h"
#include "analyser/views/params.h"

struct Band;

// A key of the view's own ("A", "R", "<", ">", ",", ".", "+", "-", Up, Down), in upper case; nothing
// for a code that changes no limit.
std::optional<WaveformParams> wavekey(const WaveformParams& p, EventCode code, const ViewPlace& at);

// A band released over a rectangle (drawn rightward and downward): its left edge (not before sample
// 1), its width in samples and the values at its bottom and top edges.
WaveformParams wavezoom(const WaveformParams& p, const Band& b, const ViewPlace& at);

// Home: every sample, and the full range of the sample size.
WaveformParams wavehome(const WaveformParams& p, const ViewPlace& at);

// The wheel: the horizontal (or the vertical) range zoomed by `factor` around the value under the
// pixel (px, py); nothing is shown beyond the signal.
WaveformParams wavewheel(const WaveformParams& p, const ViewPlace& at, int px, int py, double factor, bool vertical);

// The read-out: the sample number (or time) and the value under the pixel (px, py).
std::string wavereadout(const WaveformParams& p, const ViewPlace& at, int px, int py);

// "S" or the middle button: the spectrum's segment starts at the sample under pixel column px.
SpectrumParams wavesegment(SpectrumParams q, const ViewPlace& at, int px);
