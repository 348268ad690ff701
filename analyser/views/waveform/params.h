#pragma once
// The waveform's time axis.

// Time in seconds of sample number n: sample 1 is time 0.
double sampletime(double n, double samplerate);
