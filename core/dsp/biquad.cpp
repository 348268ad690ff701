#include "core/dsp/biquad.h"

#include <algorithm>
#include <cstdint>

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

// The cascade of exactly N sections over a block: for every section, the same operations in the
// same order as run(x), sample after sample, so every value rounds alike; the memory lives in locals
// across the block. The sections are staggered: at step t section j works on sample t - j, with the
// value section j - 1 gave at the step before. The sections of one step then depend on nothing of
// each other, and the chains from sample to sample of all sections run side by side instead of one
// after the other within a sample (the chain of one section is what bounds the speed).
template <int N> void cascadeblock(const BiquadCoefficients* k, double* u, double* v, double* x, std::size_t n)
{
    double uu[N], vv[N], in[N] = {};  // in[j]: the value waiting for section j
    for (int j = 0; j < N; ++j)
        uu[j] = u[j], vv[j] = v[j];
    // Section j on the value s: its output, its memory stepped.
    const auto section = [&](int j, double s) {
        const double y = s + uu[j] + k[j].f * vv[j];
        const double out = k[j].l * uu[j] + k[j].b * vv[j] - k[j].h * y;
        uu[j] = uu[j] + k[j].c * vv[j];
        vv[j] = vv[j] - k[j].a * y;
        return out;
    };
    // Step t: each section whose sample t - j lies in the block (every one when `all`), the last
    // first, so that each takes the value the one before it gave at the step before.
    const auto step = [&](std::int64_t t, bool all) {
#pragma GCC unroll 8
        for (int j = N - 1; j >= 0; --j)
            if (all || (t - j >= 0 && t - j < static_cast<std::int64_t>(n))) {
                const double out = section(j, j == 0 ? x[t] : in[j]);
                if (j == N - 1)
                    x[t - j] = out;
                else
                    in[j + 1] = out;
            }
    };
    const auto len = static_cast<std::int64_t>(n);
    std::int64_t t = 0;
    for (; t < N - 1; ++t)  // the sections start one by one
        step(t, false);
    for (; t < len; ++t)  // all of them at work
        step(t, true);
    for (; t < len + N - 1; ++t)  // they end one by one
        step(t, false);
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
