#pragma once
// Labelled scales of the views' axes (key T): the value each grid line stands for written as a label,
// the unit the axis names, the room the labels need around the plot, and the choice of the labels
// that fit without overlapping. Plain values in, plain values out; text widths come from the caller.
#include <functional>
#include <string>
#include <vector>

#include "core/plot/plotmap.h"

// A grid line of a labelled axis.
struct Tick {
    double value = 0;     // in the values the axis maps: samples, seconds, hertz or amplitude
    std::string text;     // its label; empty for a line drawn without one
    bool decade = false;  // a decade line of a logarithmic axis (drawn yellow)
    int rank = 0;         // labels are placed by rank, lowest first, so it wins a collision
};

// How an axis writes a value in its unit (see axistext).
enum class AxisForm {
    plain,       // "%.10g": whole sample numbers and sample values up to 32 bits in full
    clock,       // h:mm:ss.mmm
    kilohertz,   // the value over 1000, "%g"
    kilosuffix,  // "%g", with "k" for thousands (1.5k)
    dbfs,        // 20 log10 of the value over the full scale, one decimal
};

// The grid lines of an axis and the unit it names.
struct AxisTicks {
    std::vector<Tick> ticks;  // in the order the grid walks them
    std::string unit;         // such as "time (s)" or "frequency (kHz)"
    AxisForm form = AxisForm::plain;
    double fullscale = 0;  // for dbfs
};

// A value, such as a limit of the axis, written in the axis's unit as exactly as its form allows.
std::string axistext(const AxisTicks& a, double v);

// The grid lines the plot frame draws on an axis from lo to hi: a vertical axis (its lines
// horizontal) by forhorizontalgrid on the scale; a horizontal one by forverticalgrid, or on the
// logarithmic scale by forhorizontalgrid with its yellow decades. Nothing unless lo < hi.
std::vector<GridLine> gridlines(double lo, double hi, int scale, bool vertical);

// The time axis, horizontal, from lo to hi: in samples ("sample"), or with `seconds` in seconds
// ("time (s)"), decimals as the step needs. Where the time reaches ten minutes the labels read
// h:mm:ss, with milliseconds (h:mm:ss.mmm) where the step is below a second ("time (h:mm:ss)"), and
// a span of a minute or more is then divided in whole seconds, minutes or hours (1, 2, 5, 10, 15 and
// 30 s, 1, 2, 5, 10, 15 and 30 min, 1, 2, 3, 6 and 12 h, then whole days) instead of decimally, at
// most ten steps.
AxisTicks timeticks(double lo, double hi, bool seconds);

// The frequency axis from lo to hi Hz. Linear: in kHz where the step is 100 Hz or more and the axis
// reaches 1000 Hz ("frequency (kHz)"), else in Hz ("frequency (Hz)"). Logarithmic: in Hz with "k"
// for thousands (1k, 2k, 5k); on an axis of a decade or more only the decades, 2 and 5 of each
// decade carry labels.
AxisTicks frequencyticks(double lo, double hi, int scale, bool vertical);

// The amplitude axis from lo to hi on the scale (linear, square root or logarithmic). In sample units
// ("amplitude"), or on the logarithmic scale with a full scale above 0 in dBFS, 20 log10 of the
// value over the full scale ("amplitude (dBFS)"), labelled at the decades, 2 and 5 as the
// logarithmic frequency axis is. `unit` replaces "amplitude" (the waveform's "sample value").
AxisTicks amplitudeticks(double lo, double hi, int scale, double fullscale, bool vertical,
                         const std::string& unit = "amplitude");

// The text of an amplitude as such an axis labels its ends: "%.10g", or in dBFS with one decimal.
std::string amplitudetext(double a, int scale, double fullscale);

// A label's box, columns left..right-1 and rows top..bottom-1.
struct LabelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};
// Whether the boxes overlap or come closer than `gap` columns side by side (rows may touch).
bool overlaps(const LabelBox& a, const LabelBox& b, int gap);

// Which of the candidates to draw: taken by rank (lowest first; in their order within a rank), each
// kept when it lies inside `bounds` and overlaps none of the fixed boxes and of the boxes kept before
// it (see overlaps).
std::vector<bool> placelabels(const std::vector<LabelBox>& fixed, const std::vector<LabelBox>& candidates,
                              const std::vector<int>& ranks, const LabelBox& bounds, int gap);

// The room labels need on each side of the plot rectangle, in pixels from the picture's edges.
struct Margins {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The standard rectangle of a picture of width x height (see standardrect) shrunk so that each side
// leaves at least the margin: never larger than the standard one.
PlotMap scaledrect(int width, int height, const Margins& need);
