#pragma once
// The FFT length that reaches a transform.

// v rounded up to a power of two and kept within 4..16384 (values below 4, zero and negative ones
// included, give 4).
int fftlengthof(long long v);
