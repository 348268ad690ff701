#pragma once
// The waveform parameters (fpwave): the segment clamp and the time axis.
#include "analyser/views/fields.h"

// Brings the segment into the file, in this order, each test on the field's value as a double and
// each correction written back at once: txmin below 1 becomes 1; txdelta below 1 becomes 1; txdelta
// above nsamples - 1 becomes nsamples - 1; txmin + txdelta above nsamples moves txmin to
// nsamples - txdelta. A file of one sample leaves txdelta 0, an empty one -1: no range to draw.
void clampsegment(double nsamples);

// stime says "Seconds".
bool inseconds();

// Time in seconds of sample number n: sample 1 is time 0.
double sampletime(double n, double samplerate);
