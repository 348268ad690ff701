#pragma once
// The transform written as its plain loop nest: bit reversal by the counter, the 4- or 8-point first
// stage, and the radix-4 passes with the twiddles taken step by step from the half-secant
// recurrence, every block per step. It is the definition that fasthartley and realspectrum
// reproduce bit for bit (they only arrange the same operations for speed), and their tests' oracle.
// Slow, allocation-free; n a power of two with 4 <= n <= 131072.

// Replaces x[0..n-1] by its unscaled discrete Hartley transform, as fasthartley.
void plainhartley(double* x, int n);

// plainhartley followed by the plain fold loop: the layout of realspectrum.
void plainrealspectrum(int n, double* x);
