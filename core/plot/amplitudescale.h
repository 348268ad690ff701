#pragma once
// The amplitude scale that "Amplitude scale" of the spectrogram parameters chooses for both the
// spectrogram's colours and the spectrum's vertical axis.
#include "core/plot/plotmap.h"

// The scale of an item of the group: scalesqrt for item 1 ("Sqrt"), scalelog for item 2 ("Log"),
// scalelinear for item 0 and any other.
PlotScale amplitudescale(int item);

// An amplitude as it is plotted or coloured: a, sqrt(a), or ln(a + 0.00001) (so that 0 stays finite).
double scaledamplitude(double a, int scale);

// The amplitude at a scaled value t read off the plot: t, t^2, or e^t - 0.00001.
double amplitudeat(double t, int scale);
