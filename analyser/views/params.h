#pragma once
// The settings of the three views as plain values: what each parameter window's fields hold, with
// their starting values, and the switches the keys set (grid, scales, logarithmic frequency axis). A view is
// drawn from its settings and a signal alone (see drawwaveform, drawspectrogram, drawspectrum), so
// the windows, their exports and a program without windows make the same pictures.
//
// Numbers are kept as a field holds them: a value written into a field and read back is the value
// these structs keep (see ascount and asvalue), so that a step made on them gives the numbers a
// user sees in the fields.
#include <cstdint>
#include <string>
#include <vector>

struct WaveformParams {
    double ymax = 127, ymin = -128;  // "Maximum signal", "Minimum signal", in sample units
    double first = 1;                // "First sample", numbered from 1
    double segments = 1;             // "Segments": samples from the first to the last drawn
    bool seconds = false;            // "Time unit": Seconds (else Samples)
    bool grid = true;                // the dotted grid
    bool scales = false;             // key T: labelled scales (see analyser/views/framescales.h)
};

struct SpectrogramParams {
    int fftsize = 256;               // "FFT length" as typed (the transform rounds it, see fftlengthof)
    int shift = 128;                 // "Shift step", in samples
    int scale = 2;                   // "Amplitude scale": 0 Linear, 1 Sqrt, 2 Log
    int window = 3;                  // "Window": 0 Rectangular, 1 Triangular, 2 Parabolic, 3 Raised cosine
    double fmin = 0, fmax = 8000;    // "Minimum frequency", "Maximum frequency", Hz
    int palette = 0;                 // "Palette": 0 Color, 1 B&W
    double first = 1, segments = 1;  // "First sample", "Segments"
    double amin = 0.01, amax = 127;  // "Minimum amplitude", "Maximum amplitude"
    bool seconds = false;            // the time axis follows the waveform's time unit
    bool grid = true;
    bool logfrequency = false;  // key L: the frequency axis by its logarithm
    bool scales = false;        // labelled scales and the colour bar
};

struct SpectrumParams {
    int fftsize = 256;  // the spectrogram's FFT length, scale and window apply here too
    int scale = 2;
    int window = 3;
    int shift = 128;                 // the spectrogram's shift step, by which "[" and "]" step the segment
    double fmin = 0, fmax = 8000;    // "Minimum frequency", "Maximum frequency", Hz
    double first = 1;                // "First sample" of the analysed block
    double amin = 0.01, amax = 127;  // "Minimum amplitude", "Maximum amplitude"
    bool grid = true;
    bool logfrequency = false;
    int mode = 0;  // key V: 0 one segment, 1 average, 2 peak hold (over the spectrogram's segments)
    bool scales = false;
};

// A value as a field of counts holds it once written and read back (written in full when whole); a
// value that is not finite stays as it is, as no field takes it.
double ascount(double v);
// A value as a field of other numbers holds it once written and read back ("%lg").
double asvalue(double v);

// A count kept in a struct as the stretch clamp (core/plot/stretch.h) reads and writes it: each write
// keeps the value the field would hold.
struct CountValue {
    double& value;
    double get() const { return value; }
    void set(double v) const { value = ascount(v); }
};

// The commit steps' rule (spectrogramcommit, spectrumcommit): the square-root and logarithmic scales
// need a lower amplitude of at least 0.01, to which a lower one is raised.
inline constexpr double lowestlogamplitude = 0.01;
bool amplituderaised(int scale, double amin);

// The settings Read signal leaves in each view's fields for a signal of these limits (see
// analyser/signal/readfile.h), the commit steps run: `p` holds the rest (the choices, the FFT length,
// the frequency limits), whose fields the reader does not write.
struct ReadLimits;
WaveformParams waveformread(const ReadLimits& l, WaveformParams p = {});
SpectrogramParams spectrogramread(const ReadLimits& l, SpectrogramParams p = {});
SpectrumParams spectrumread(const ReadLimits& l, SpectrumParams p = {});

// The items of the parameter windows' choice groups, in their order: an item's place is the value the
// structs keep ("Amplitude scale", "Window", "Palette", the waveform's "Time unit").
const std::vector<std::string>& scaleitems();
const std::vector<std::string>& windowitems();
const std::vector<std::string>& paletteitems();
const std::vector<std::string>& timeunititems();
