#pragma once
// The logarithmic frequency axis that key L switches on in the spectrogram (vertical) and the
// spectrum (horizontal): the limit it starts from, the mapping of hertz to pixels by their logarithm,
// its zooms and pans in ratios, and which bins each pixel row of a spectrogram column shows.
#include <vector>

#include "core/plot/plotmap.h"

// The scale code of a view's frequency axis: scalelog when its logarithmic axis is on, else scalelinear.
inline int frequencyscale(bool logarithmic)
{
    return logarithmic ? scalelog : scalelinear;
}

// The lower frequency limit an axis on `scale` draws from: `lo` itself, except that on the
// logarithmic scale a limit at or below 0 Hz (or not a number) has no logarithm and is replaced by the
// frequency of the first bin, rate / n (n: the FFT length).
double drawnlowerlimit(double lo, double rate, int n, int scale);

// Pixel p = a * ln f + b with `lo` on pixel p0 and `hi` on pixel p1. lo and hi are above 0 and differ
// (degeneraterange with scalelog checks that first); p1 may lie on either side of p0.
struct LogCoefficients {
    double a, b;
};
LogCoefficients logcoefficients(double lo, double hi, double p0, double p1);

// The pixel of frequency f on such an axis: mapvalue of ln f, clamped to plo..phi and truncated. A
// frequency of 0 lies infinitely far toward the lower limit's side, a negative one on plo.
int logpixel(double f, const LogCoefficients& c, std::int16_t plo, std::int16_t phi);

// The frequency at the value w read off a frequency axis (w = (pixel - b) / a): w on the linear
// scale, e^w on the logarithmic one.
double axisfrequency(double w, int scale);

// On a logarithmic axis from lo to hi (both above 0): the upper limit that makes the span `factor`
// times as wide in ratio, lo kept (lo * (hi / lo)^factor), and the ratio by which a pan moves both
// limits a quarter of the span ((hi / lo)^(1/4)).
double logzoomtop(double lo, double hi, double factor);
double logquarter(double lo, double hi);

// A run of pixel rows top..bottom (top <= bottom) of a spectrogram column on a logarithmic frequency
// axis, each of which shows the loudest of the bins first..last.
struct BinRows {
    int top, bottom;
    int first, last;
};

// The runs of rows y0..y1 (y0 <= y1) of an axis on which row = floor(ay * ln f + by), for the bins
// 0 .. n/2 - 1 of an n-point transform at `rate` Hz, bin k standing for the frequencies from k to
// k + 1 times rate / n. Each row shows the bin its centre frequency (at row + 0.5) falls in, so a bin
// wider than a row fills several rows and no row between two bins is left out; a bin narrower than a
// row, which holds no row's centre, is shown in the row its own centre frequency lies in, together
// with that row's bin. Rows whose centre lies at or beyond half the rate show nothing and are left
// out. Neighbouring rows that show the same bins form one run; the runs come from the top row down.
// Works for ay of either sign; nothing for ay 0, a rate at or below 0 or n below 2. The runs replace
// what `runs` held; it allocates only to grow (one logarithm per bin and one exponential per row).
void logbinrows(int n, double rate, double ay, double by, int y0, int y1, std::vector<BinRows>& runs);
