#pragma once

#include <optional>
#include <string>

#include "analyser/model/eventcode.h"
#include "analyser/model/state.h"
#include "analyser/views/drawing.h"
#include "analyser/views/params.h"

struct Band;

namespace plat {
class Canvas;
struct HoverTip;
}  // namespace plat

// Draws the spectrum of one segment of `signal` with the settings `p` onto the canvas, as large as the
// canvas is: the first sample brought into the signal (written back into `p`, as the field gets it),
// the palette bar, the frame and the line of the amplitudes; logs the peak. The caption of the view's
// window is in the result. `band` is the rubber band of the view it is drawn in. A drawing that
// cannot be made clears the picture and logs why.
ViewDrawing drawspectrum(plat::Canvas& c, const SignalDesc& signal, SpectrumParams& p, Band* band = nullptr);

// The settings the spectrum parameters' fields hold, with the spectrogram's FFT length, scale and
// window and the views' switches; a field that is not a number throws the conversion error.
SpectrumParams spectrumparams();

// Draws the spectrum view (paint action of cfft) from its fields.
void plotspectrum();

// The spectrum view's interaction: one event code with a pointer position in cfft's pixels.
void spectrumevent(EventCode code, int x, int y);

// The tip over cfft at (x, y) with no button held: the read-out Space would show there.
plat::HoverTip spectrumhover(int x, int y);

// Commit step of the spectrum parameters (exit of their fields).
void spectrumcommit();

// The settings of the segment alone, as List and the CSV read them: its first sample, and the FFT
// length, window and scale of the spectrogram parameters.
SpectrumParams spectrumsegmentparams();

// "List": writes the segment's samples and spectrum to the log.
void listspectrum();
// The same for the segment of `signal` that `p` names (its first sample within the signal).
void listspectrum(const SignalDesc& signal, const SpectrumParams& p);

// The spectrum of List's segment as CSV: a header row, then per bin its number, its frequency in Hz,
// |F| as List writes it, the amplitude the view plots, and that amplitude on the scale in use.
// Nothing when there is no signal, or when its file cannot be opened or has changed since it was
// read (opening it logged why, see opensignal).
std::optional<std::string> spectrumcsv();
// The same for the segment of `signal` that `p` names (its first sample within the signal).
std::optional<std::string> spectrumcsv(const SignalDesc& signal, const SpectrumParams& p);

// The wheel over (x, y) of the view's paint box (see viewwheel).
void spectrumwheel(int x, int y, int steps, bool shift, bool ctrl);
