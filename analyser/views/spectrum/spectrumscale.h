#pragma once
// The vertical scale of the spectrum view, chosen by "Amplitude scale" of the spectrogram parameters.

// Scale code of plotframe: scalelinear, scalesqrt or scalelog ("Linear" for any item other than 1, 2).
int spectrumscale();

// The plotted value of an amplitude: a, sqrt(a), or ln(a + 0.00001) (so that 0 stays finite).
double plottedamplitude(double a, int scale);

// The amplitude at a vertical value t read off the plot: t, t^2, or e^t - 0.00001.
double amplitudeat(double t, int scale);
