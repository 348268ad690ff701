#pragma once
// The spectrum view's interaction on its settings: each step takes the settings and returns the new
// ones, as the fields would hold them (see ascount and asvalue). A value that is not finite is left
// in the result; the fields refuse it (analyser/views/fields.h).
#include <optional>
#include <string>

#include "analyser/model/eventcode.h"
#include "analyser/views/interact.h"
#include "analyser/views/params.h"

struct Band;

// A key of the view's own ("A", "R", "<", ">", ",", ".", "+", "-", Up, Down, "{", "}", "[", "]", "L"),
// in upper case; nothing for a code that changes no setting. "L" switches the frequency axis between
// linear and logarithmic.
std::optional<SpectrumParams> spectrumkey(const SpectrumParams& p, EventCode code, const ViewPlace& at);

// A band released over a rectangle: the frequencies at its left and right edges and the amplitudes at
// its bottom and top edges.
SpectrumParams spectrumzoom(const SpectrumParams& p, const Band& b, const ViewPlace& at);

// Home: from 0 to half the sampling rate.
SpectrumParams spectrumhome(const SpectrumParams& p, const ViewPlace& at);

// The wheel: frequency (or, vertical, amplitude) zoomed by `factor` around the pointer's value.
SpectrumParams spectrumwheel(const SpectrumParams& p, const ViewPlace& at, int px, int py, double factor,
                             bool vertical);

// The read-out: frequency and amplitude under the pixel (px, py), on the logarithmic scale also the
// amplitude in dBFS.
std::string spectrumreadout(const SpectrumParams& p, const ViewPlace& at, int px, int py);
