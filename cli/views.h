#pragma once
// The three views drawn without a window from a file: their settings from what Read signal gives the
// file and the options given, checked as the fields check them, and the picture saved as PNG.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analyser/model/state.h"
#include "analyser/views/params.h"
#include "cli/batch.h"

namespace tessik {

enum class View { waveform, spectrogram, spectrum };
const char* viewname(View v);

// The options of a view's command as typed: each field's text by its option's name ("fmin", ...),
// converted per file as the field's text is; the switches and choices; the picture's size.
struct ViewOptions {
    View view = View::waveform;
    std::map<std::string, std::string> fields;  // given options only
    std::optional<bool> seconds, grid, logfrequency;
    std::optional<int> scale, window, palette;  // an item's place in its group
    int width = 0, height = 0;                  // 0: the view's window's size
    double ratio = 1;
    std::string output;  // -o
    bool force = false;
    bool csv = false, list = false;  // spectrum: the CSV of Ctrl+E, or List's lines, instead of a picture
    bool scales = false;             // labelled scales (key T)
    int mode = 0;                    // spectrum (key V): 0 one segment, 1 average, 2 peak hold
};

// The size of each view's picture in its window as the analyser opens it, in logical pixels.
struct Size {
    int width, height;
};
Size windowsize(View v);

// Checks the options as a whole before any file is read: every field's text converts as its field's
// does, and no two contradict each other (a lower limit at or above its upper one, an FFT length,
// shift, first sample or stretch below 1, a size or ratio that makes no picture). Returns the line
// that says what is wrong, or "".
std::string checkoptions(const ViewOptions& o);

// The settings of each view for a signal: what Read signal gives it, then the options given over them,
// then the fields' commit steps.
WaveformParams waveformsettings(const ViewOptions& o, const SignalDesc& signal);
SpectrogramParams spectrogramsettings(const ViewOptions& o, const SignalDesc& signal);
SpectrumParams spectrumsettings(const ViewOptions& o, const SignalDesc& signal);

// Reads `input`, draws its view (or writes the spectrum's CSV, or lists it) and saves it as `output`
// ("" for the listing, which goes to standard output).
Outcome viewfile(const ViewOptions& o, const std::string& input, const std::string& output);

// The palette the spectrogram is drawn in: B&W, or Color from tessik.xpl in the working folder, else
// beside the program or in its installed data folder. False, its lines in `lines`, without one.
bool loadcolours(int choice, const std::string& programpath, std::vector<std::string>& lines);

}  // namespace tessik
