#pragma once

#include <optional>
#include <string>

#include "analyser/model/state.h"
#include "analyser/views/drawing.h"
#include "analyser/views/params.h"
#include "core/dsp/segmentspectra.h"

struct Band;

namespace plat {
class Canvas;
}

// The spectrum over many segments that a drawing shows instead of the one at First sample (key V):
// the average or the peak hold of the segments of `run`.
struct SpectrumOver {
    SpectrumMode mode = SpectrumMode::average;
    SegmentRun run;
    const SegmentSpectra* spectra = nullptr;  // nullptr while they are computed: the frame alone is drawn
};

// Draws the spectrum of one segment of `signal` with the settings `p` onto the canvas, as large as the
// canvas is: the first sample brought into the signal (written back into `p`, as the field gets it),
// the palette bar, the frame and the line of the amplitudes; logs the peak. The caption of the view's
// window is in the result. `band` is the rubber band of the view it is drawn in. A drawing that
// cannot be made clears the picture and logs why. With `over`, the spectrum over those segments
// instead, its caption and peak line saying the mode and the number of segments.
ViewDrawing drawspectrum(plat::Canvas& c, const SignalDesc& signal, SpectrumParams& p, Band* band = nullptr,
                         const SpectrumOver* over = nullptr);

// "Average" or "Peak hold", and the caption of a drawing over the segments of `run`: "Average of 12
// segments at samples 1-1791".
const char* modename(SpectrumMode mode);
std::string overcaption(const SpectrumOver& over);

// List and the CSV of the spectrum over the segments, as drawn: the caption's line, then per bin its
// frequency and amplitude ("A[3]=12.5 at 93.75 Hz"); the CSV per bin its number, frequency, the
// amplitude, that amplitude on the scale in use and in dBFS. `over` holds ready spectra.
void listspectrum(const SignalDesc& signal, const SpectrumOver& over);
std::string spectrumcsv(const SignalDesc& signal, const SpectrumParams& p, const SpectrumOver& over);

// Commit step of the spectrum parameters (exit of their fields).
void spectrumcommit();

// "List": writes to the log the samples and the spectrum of the segment of `signal` that `p` names
// (its first sample within the signal, its FFT length and window).
void listspectrum(const SignalDesc& signal, const SpectrumParams& p);

// The spectrum of List's segment as CSV: a header row, then per bin its number, its frequency in Hz,
// |F| as List writes it, the amplitude the view plots, that amplitude on the scale in use, and in
// dBFS (20 log10 of it over the sample size's largest value; 0 and amplitudes below 0.01 at the level
// of 0.01).
// Nothing when the signal's file cannot be opened or has changed since it was read (opening it
// logged why, see opensignal).
std::optional<std::string> spectrumcsv(const SignalDesc& signal, const SpectrumParams& p);
