#pragma once
// The analysis-window glue: the chosen window and FFT length as the fields give them.
#include "core/dsp/fftlength.h"

// Multiplies the first N values (N from the FFT length field) by the chosen analysis window, scaled to mean 1.
void applywindow(double* values);
// The same for the window `choice` (0 Rectangular .. 3 Raised cosine) and the length n.
void applywindow(double* values, int choice, int n);

// The n weights of the window `choice` that applywindow multiplies by, or null for the rectangular
// window (and any other index), with the window mean set as applywindow sets it. They stay valid
// until the next call for another window or length: threads that share them may read them then.
const double* windowweights(int choice, int n);

// Recomputes the window mean for the current window and length.
void updatewindowmean();

// The FFT length the analysis uses: the value of the FFT length field rounded up to a power of two
// and kept within 4..16384, whatever the field holds (a value typed but not yet committed included).
// Throws the conversion error when the field is not an integer.
int fftlength();
