#pragma once

// Multiplies the first N values (N from the FFT length field) by the chosen analysis window, scaled to mean 1.
void applywindow(double* values);

// Recomputes the window mean for the current window and length, then commits the spectrogram parameters.
void updatewindowmean();
