#pragma once
// The vertical scale of the spectrum view, chosen by "Amplitude scale" of the spectrogram parameters.
#include "core/plot/amplitudescale.h"

// amplitudescale of the chosen item: scalelinear, scalesqrt or scalelog.
int spectrumscale();
