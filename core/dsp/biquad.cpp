#include "core/dsp/biquad.h"

BiquadCascade::BiquadCascade(const std::vector<BiquadCoefficients>& sections)
{
    for (const BiquadCoefficients& s : sections) {
        if (count_ == maxsections)
            break;
        k_[count_++] = s;
    }
}

void BiquadCascade::reset()
{
    for (int j = 0; j < count_; ++j)
        u_[j] = v_[j] = 0;
}

double BiquadCascade::run(double x)
{
    for (int j = 0; j < count_; ++j) {
        const BiquadCoefficients& k = k_[j];
        const double y = x + u_[j] + k.f * v_[j];
        x = k.l * u_[j] + k.b * v_[j] - k.h * y;
        u_[j] = u_[j] + k.c * v_[j];
        v_[j] = v_[j] - k.a * y;
    }
    return x;
}
