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

namespace {

// The cascade of exactly N sections over a block: the same operations in the same order as run(x),
// sample after sample, so every value rounds alike; the memory lives in locals across the block.
template <int N> void cascadeblock(const BiquadCoefficients* k, double* u, double* v, double* x, std::size_t n)
{
    double uu[N], vv[N];
    for (int j = 0; j < N; ++j)
        uu[j] = u[j], vv[j] = v[j];
    for (std::size_t i = 0; i < n; ++i) {
        double s = x[i];
        // Unrolled, so that the memory stays in registers: a round trip through memory would
        // lengthen the chain from one sample to the next, which bounds the speed.
#pragma GCC unroll 8
        for (int j = 0; j < N; ++j) {
            const double y = s + uu[j] + k[j].f * vv[j];
            s = k[j].l * uu[j] + k[j].b * vv[j] - k[j].h * y;
            uu[j] = uu[j] + k[j].c * vv[j];
            vv[j] = vv[j] - k[j].a * y;
        }
        x[i] = s;
    }
    for (int j = 0; j < N; ++j)
        u[j] = uu[j], v[j] = vv[j];
}

}  // namespace

void BiquadCascade::run(double* x, std::size_t n)
{
    switch (count_) {
    case 0: return;
    case 1: cascadeblock<1>(k_, u_, v_, x, n); return;
    case 2: cascadeblock<2>(k_, u_, v_, x, n); return;
    case 3: cascadeblock<3>(k_, u_, v_, x, n); return;
    case 4: cascadeblock<4>(k_, u_, v_, x, n); return;
    case 5: cascadeblock<5>(k_, u_, v_, x, n); return;
    case 6: cascadeblock<6>(k_, u_, v_, x, n); return;
    default:
        for (std::size_t i = 0; i < n; ++i)
            x[i] = run(x[i]);
        return;
    }
}
