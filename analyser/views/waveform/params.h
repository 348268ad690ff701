#pragma once
// The waveform parameters (fpwave): the segment clamp and the time axis.
#include "analyser/views/fields.h"
#include "analyser/views/params.h"

// Brings the segment txmin, txdelta into the file (clampstretch, core/plot/stretch.h), writing each
// correction back into its field. A file of one sample leaves txdelta 0: no range to draw.
void clampsegment(double nsamples);

// The settings the fields hold (the grid as the views' switch has it); a field that is not a number
// throws the conversion error.
WaveformParams waveformparams();

// stime says "Seconds".
bool inseconds();

// Time in seconds of sample number n: sample 1 is time 0.
double sampletime(double n, double samplerate);
