/*
 * Evaluates the window shapes and scales them so that the weights average 1, which keeps levels
 * comparable between windows. The mean of a shape is summed first, since the parabolic weights are
 * divided by it; WindowWeights does both steps and keeps the table for repeated calls.
 */
#include "core/dsp/windowshape.h"

#include <cmath>

namespace {

constexpr double twopi = 6.283185307179586;

double position(int i, int n)
{
    return (2.0 * i) / n - 1;
}

}  // namespace

double windowshapemean(int choice, int n)
{
    if (n <= 0)
        return 0;
    double sum = 0;
    switch (choice) {
    case 0: sum = n; break;
    case 1:
        for (int i = 0; i < n; ++i)
            sum += 1 - std::fabs(position(i, n));
        break;
    case 2:
        for (int i = 0; i < n; ++i) {
            const double x = position(i, n);
            sum += 1 - x * x;
        }
        break;
    case 3:
        for (int i = 0; i < n; ++i)
            sum += (1 - std::cos((twopi / n) * i)) * 0.5;
        break;
    default: return 0;
    }
    return sum / n;
}

double windowweight(int choice, int i, int n, double mean)
{
    switch (choice) {
    case 1: return (1 - std::fabs(position(i, n))) * 2;
    case 2: {
        const double x = position(i, n);
        // For n = 4 the shape is 0, 0.75, 1, 0.75 with mean 0.625, so the weights are 0, 1.2, 1.6,
        // 1.2 and add up to 4.
        return (1 - x * x) / mean;
    }
    case 3: return 1 - std::cos((twopi / n) * i);
    default: return 1;
    }
}

void applyweights(double* values, int choice, int n, double mean)
{
    if (choice < 1 || choice > 3)
        return;
    for (int i = 0; i < n; ++i)
        values[i] = windowweight(choice, i, n, mean) * values[i];
}

// The pointer leads into the table held here: a call with another choice or length overwrites the
// weights and may move them.
const double* WindowWeights::weights(int choice, int n)
{
    if (choice_ != choice || n_ != n) {
        choice_ = choice;
        n_ = n;
        mean_ = windowshapemean(choice, n);
        weights_.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            weights_[static_cast<std::size_t>(i)] = windowweight(choice, i, n, mean_);
    }
    return weights_.data();
}
