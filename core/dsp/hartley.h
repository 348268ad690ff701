#pragma once
// The fast Hartley transform and the real spectrum built on it.
//
// Both work in place on the caller's block, allocate nothing (their working arrays, about 24 KiB,
// are on the stack) and call no trigonometric function: the twiddle factors come from three
// 20-entry tables through a half-secant recurrence, run once per pass length on the first transform
// that needs it (safe from any thread) and kept in static storage. The block may lie anywhere
// (8-byte aligned as any double) and the result does not depend on its address; the speed does a
// little: a block on a 64-byte boundary, as the views allocate theirs, is the fastest, and any other
// placement takes up to about a fifth longer at n = 1024 and 13 to 16 % at the other lengths
// measured (the working arrays are placed relative to the block, and the long passes align their
// vector accesses to it).
// Neither checks its arguments: n must be a power of two with 4 <= n <= 131072 (the tables hold
// angles down to pi/2^16, which bounds the last pass); shorter blocks would touch entries beyond
// the block, longer ones give wrong values.

// Replaces data[0..n-1] by its unscaled discrete Hartley transform:
//   H[f] = sum_{t=0}^{n-1} x[t] * (cos(2*pi*f*t/n) + sin(2*pi*f*t/n)),  f = 0..n-1.
void fasthartley(double* data, int n);

// Transforms data[0..n-1] with fasthartley and folds the result, in place, into
//   data[0]        sum of the block (not divided by n)
//   data[k]        cosine sum  sum x[t]*cos(2*pi*k*t/n),  1 <= k < n/2
//   data[n/2]      sum x[t]*(-1)^t
//   data[n-k]      sine sum    sum x[t]*sin(2*pi*k*t/n),  1 <= k < n/2
// so that for X[k] = sum x[t]*e^(-j*2*pi*k*t/n): Re X[k] = data[k], Im X[k] = -data[n-k].
// The length comes first. Returns 0 (the value has no meaning).
int realspectrum(int n, double* data);
