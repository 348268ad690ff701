#pragma once
// The waveform parameters (fpwave) as numbers. Every read converts the field's current text
// (plat::ConversionError when it is not a number); every write formats the value: sample numbers and
// counts in full ("1499999"), other values with "%lg".

namespace plat {
class Edit;
}

double fieldvalue(const plat::Edit& field);
void writecount(plat::Edit& field, double v);
void writevalue(plat::Edit& field, double v);

// Brings the segment into the file, in this order, each test on the field's value as a double and
// each correction written back at once: txmin below 1 becomes 1; txdelta below 1 becomes 1; txdelta
// above nsamples - 1 becomes nsamples - 1; txmin + txdelta above nsamples moves txmin to
// nsamples - txdelta. A file of one sample leaves txdelta 0, an empty one -1: no range to draw.
void clampsegment(double nsamples);

// stime says "Seconds".
bool inseconds();

// Time in seconds of sample number n: sample 1 is time 0.
double sampletime(double n, double samplerate);
