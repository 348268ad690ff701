#pragma once
// Filter design for `tessik design`: the standard second-order sections of the audio equaliser
// cookbook (R. Bristow-Johnson), taken to the z-plane by the pre-warped bilinear transform and written
// in the form of the analyser's biquad section (core/dsp/biquad.h). A section
//   H(z) = (b0 z^2 + b1 z + b2) / (z^2 + a1 z + a2)
// is, with w = z - 1, A = 1, F = 2 + a1, C = 1 + a1 + a2, H = -b0, B = -(2 b0 + b1) and
// L = -(b0 + b1 + b2) / C, the section's
//   T(z) = -(H w^2 + A B w + A C L) / (w^2 + A F w + A C).
#include <complex>
#include <string>
#include <vector>

#include "core/dsp/biquad.h"

enum class DesignKind { lowpass, highpass, bandpass, notch, peak, lowshelf, highshelf };

struct DesignParams {
    DesignKind kind = DesignKind::lowpass;
    double rate = 0;   // Hz
    double freq = 0;   // Hz: the cut-off, centre or shelf mid-point
    double q = 0;      // 0: the default (Butterworth for low- and high-pass, 1/sqrt(2) otherwise)
    double gain = 0;   // dB, for peak and the shelves: per section
    int sections = 1;  // 1 .. BiquadCascade::maxsections
};

// The kind by its name ("lowpass", ...); false for another word.
bool designkind(const std::string& name, DesignKind& kind);
const char* designkindname(DesignKind kind);
// Whether the kind takes a gain.
bool designhasgain(DesignKind kind);

// Why these parameters design no filter, one line; empty when they do: a rate or frequency that is
// not a positive finite number, a frequency not below half the rate, a Q not above 0, a gain that is
// not finite, sections outside 1 .. 30.
std::string designrefusal(const DesignParams& p);

// The sections, in order. Low- and high-pass without a Q are the Butterworth filter of order
// 2 * sections (each section its own Q, so the whole is 3 dB down at the frequency); with a Q, and
// every other kind, `sections` equal sections.
std::vector<BiquadCoefficients> designfilter(const DesignParams& p);

// The text of a filter file holding the sections for the rate, every coefficient with the 17
// significant digits that give it back exactly.
std::string filterfiletext(double rate, const std::vector<BiquadCoefficients>& sections);

// The response of the cascade at frequency f for the rate, from the coefficients (T(z) above).
std::complex<double> cascaderesponse(const std::vector<BiquadCoefficients>& sections, double f, double rate);
