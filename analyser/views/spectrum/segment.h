#pragma once
// What the spectrum plot and the listing share: the one segment buffer and the reading of a segment
// from the current signal.
#include <cstdint>

// The largest FFT length, and so the length of the segment buffer.
inline constexpr int maxsegment = 16384;

// The segment buffer: maxsegment doubles, kept in the shared state so that no drawing allocates.
double* segmentbuffer();

// Reads n (<= maxsegment) samples from sample `first` of the open signal into x; a sample that cannot
// be read (past the end of the file) is 0.
void readsegment(std::int64_t first, int n, double* x);
