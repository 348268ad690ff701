#pragma once
// The four analysis windows as plain functions of the window choice, the entry and the length.
//
// Choices: 0 rectangular, 1 triangular, 2 parabolic, 3 raised cosine; any other index means no
// window. With x(i) = (2*i)/n - 1 (from -1 at i = 0 to 1 - 2/n at i = n-1; the windows are
// periodic, their peak at i = n/2), the weights are
//   triangular     (1 - |x(i)|) * 2
//   parabolic      (1 - x(i)^2) / mean      (mean: windowshapemean(2, n), see below)
//   raised cosine  1 - cos((2*pi/n) * i)
// which gives every window a mean of 1 over the block for even n.
#include <vector>

// Mean over i = 0..n-1 of the unscaled shape of the window: 1 (rectangular), 1 - |x| summed
// (triangular, 0.5 for even n), 1 - x^2 summed (parabolic, 2/3 - 2/(3 n^2)), (1 - cos)/2 summed
// (raised cosine, 0.5 for n >= 2), each divided by n. 0 for any other choice and for n <= 0.
double windowshapemean(int choice, int n);

// The multiplier of entry i (0 <= i < n) of a block of n: 1 for the rectangular window and any
// other index. mean is read by the parabolic window only.
double windowweight(int choice, int i, int n, double mean);

// Multiplies values[0..n-1] in place by the weights: weight * value, the weight computed first.
// The rectangular window (and any other index, and n <= 0) leaves the block untouched, bit for bit.
void applyweights(double* values, int choice, int n, double mean);

// The weights of the last window asked for, kept while the choice and the length stay the same
// (each spectrogram column applies the same window). Empty until the first call.
class WindowWeights {
public:
    // The n weights of the choice (windowweight with the mean of the choice's own shape for n),
    // computed again only when choice or n changed. n >= 0.
    const double* weights(int choice, int n);
    // windowshapemean of the choice and length of the last call.
    double mean() const { return mean_; }

private:
    int choice_ = -1;
    int n_ = 0;
    double mean_ = 0;
    std::vector<double> weights_;
};
