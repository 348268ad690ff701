#pragma once
// Amplitudes of a real spectrum and their peak: plain computation on the segment buffer.

// Turns the output of realspectrum(n, x) into amplitudes, in place: x[0] = |x[0]| / n (the mean of the
// block) and x[k] = sqrt(x[k]^2 + x[n-k]^2) / (n/2) for k = 1 .. n/2 - 1 (the amplitude of a sinusoid
// at bin k). Bin n/2 is left out. Returns h = n/2, the number of amplitudes. n >= 4.
int spectrumamplitudes(double* x, int n);

// The first bin of the largest amplitude among m[0..h-1] (strictly larger wins, so of equal amplitudes
// the lowest bin), with its amplitude. A NaN never wins; with h <= 0 the result is bin 0 and -1.
struct Peak {
    int bin;
    double amplitude;
};
Peak findpeak(const double* m, int h);
