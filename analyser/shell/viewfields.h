#pragma once
// The views' settings and the parameter windows' fields: the one place that turns the fields' text
// into the settings' structs and writes changed settings back into the fields.
//
// A read converts each field's current text; a field that is not a number throws the conversion error
// (strings::ConversionError), so a text the fields' checks refuse never reaches a struct. A write puts
// only the limits that changed into their fields, in the views' own order: counts in full, other
// values with "%lg" unless a step gave them in full (analyser/views/fields.h). Inside a FieldChange a
// value that is not finite is refused and the whole change undone.
#include <string>
#include <vector>

#include "analyser/views/interact.h"
#include "analyser/views/params.h"

// The choices and switches alone, no field's text read: what the read-outs need.
WaveformParams waveformchoices();
SpectrogramParams spectrogramchoices();
SpectrumParams spectrumchoices();

// The settings the fields hold, with the views' switches (grid, logarithmic frequency axis) and, for
// the spectrogram, the waveform's time unit.
WaveformParams waveformparams();
SpectrogramParams spectrogramparams();
// The spectrum's own fields with the spectrogram's FFT length, scale, window and shift step.
SpectrumParams spectrumparams();
// The settings of the spectrum's segment alone, as List and the CSV read them: its first sample, and
// the spectrogram's FFT length, window and scale.
SpectrumParams spectrumsegmentparams();

// Writes the limits of `after` that differ from `before` into their fields: first sample, segments,
// minimum and maximum signal (waveform); first sample, segments, minimum and maximum frequency
// (spectrogram); minimum and maximum frequency, first sample, minimum and maximum amplitude
// (spectrum). The logarithmic frequency axis of the spectrogram and the spectrum goes to the views'
// switch and to the window's caption.
void writelimits(const WaveformParams& before, const WaveformParams& after);
void writelimits(const SpectrogramParams& before, const SpectrogramParams& after);
void writelimits(const SpectrumParams& before, const SpectrumParams& after);

// The texts of each view's limit fields (what Backspace puts back), and putting them back.
std::vector<std::string> waveformlimittexts();
std::vector<std::string> spectrogramlimittexts();
std::vector<std::string> spectrumlimittexts();
void restorewaveformlimits(const std::vector<std::string>& texts);
void restorespectrogramlimits(const std::vector<std::string>& texts);
void restorespectrumlimits(const std::vector<std::string>& texts);

// Where each view's last drawing put the current signal.
ViewPlace waveformplace();
ViewPlace spectrogramplace();
ViewPlace spectrumplace();
