#pragma once
// Cascades of biquad sections, run in three phases: the coefficients come from the filter file
// parser, reset() clears the sections' memory, run() passes one value through every section.
//
// Section j keeps two state values U and V. For an input x it computes, in this order,
//   y = x + U + F*V;  out = L*U + B*V - H*y;  U <- U + C*V (V before its update);  V <- V - A*y
// so that its transfer function is
//   T(z) = -(H (z-1)^2 + A B (z-1) + A C L) / ((z-1)^2 + A F (z-1) + A C).
// With H = -1 and the other five 0 a section passes its input unchanged; all six 0 give silence.
#include <cstddef>
#include <vector>

struct BiquadCoefficients {
    double a = 0, c = 0, f = 0, l = 0, b = 0, h = 0;
};

class BiquadCascade {
public:
    static constexpr int maxsections = 30;

    // The sections in file order; at most maxsections are kept (the parser refuses more).
    explicit BiquadCascade(const std::vector<BiquadCoefficients>& sections);

    // Clears the memory of every section (the start of a run).
    void reset();

    // Passes x through the sections in order and returns the last one's output (x itself when
    // there are no sections).
    double run(double x);

    // Passes x[0..n-1] through the sections, in place: exactly the values of n calls of run(x[i])
    // in turn, computed sample by sample with the section memory kept in registers for the usual
    // short cascades.
    void run(double* x, std::size_t n);

    int size() const { return count_; }

private:
    BiquadCoefficients k_[maxsections];
    double u_[maxsections] = {}, v_[maxsections] = {};  // section memory
    int count_ = 0;
};
