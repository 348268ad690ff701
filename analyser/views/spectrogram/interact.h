#pragma once
// The spectrogram view's interaction on its settings: each step takes the settings and returns the
// new ones, as the fields would hold them (see ascount and asvalue). A value that is not finite is
// left in the result; the fields refuse it (analyser/views/fields.h).
#include <optional>
#include <string>

#include "analyser/model/eventcode.h"
#include "analyser/views/interact.h"
#include "analyser/views/params.h"

struct Band;

// A key of the view's own ("+", "-", "<", ">", ",", ".", "A", "R", Up, Down, "L"), in upper case;
// nothing for a code that changes no setting. "L" switches the frequency axis between linear and
// logarithmic.
std::optional<SpectrogramParams> spectrogramkey(const SpectrogramParams& p, EventCode code, const ViewPlace& at);

// A band released over a rectangle: its left edge (not before sample 1), its width in samples and the
// frequencies at its bottom and top edges.
SpectrogramParams spectrogramzoom(const SpectrogramParams& p, const Band& b, const ViewPlace& at);

// Home: the whole file, from 0 to half the sampling rate.
SpectrogramParams spectrogramhome(const SpectrogramParams& p, const ViewPlace& at);

// The wheel: time (or, vertical, frequency) zoomed by `factor` around the pointer's value.
SpectrogramParams spectrogramwheel(const SpectrogramParams& p, const ViewPlace& at, int px, int py, double factor,
                                   bool vertical);

// The read-out: time (or sample) and frequency under the pixel (px, py).
std::string spectrogramreadout(const SpectrogramParams& p, const ViewPlace& at, int px, int py);

// "S" or the middle button: the segment under pixel column px, with the spectrogram's frequency and
// amplitude limits, for the spectrum.
SpectrumParams spectrogramsegment(SpectrumParams q, const SpectrogramParams& p, const ViewPlace& at, int px);
