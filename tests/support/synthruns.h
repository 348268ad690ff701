// Small helpers for tests of the synthesis: settings where only the noise sounds, and the samples of
// one run. Uses no toolkit, so pure tests and the generator's tests share it.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/synth/synthesis.h"

namespace synthruns {

// Only the noise sounds: sweeps and tones are silent.
inline vobrin::SynthParams noiseonly(double n, int an)
{
    vobrin::SynthParams p;
    p.ampl[0] = p.ampl[1] = p.ampl[2] = 0;
    p.tramp[0] = p.tramp[1] = 0;
    p.noiseampl = static_cast<std::int16_t>(an);
    p.nsamples = n;
    return p;
}

// Every sample of the settings p, the noise continuing from st.
inline std::vector<int> run(const vobrin::SynthParams& p, vobrin::GeneratorState& st)
{
    vobrin::Synthesis synth(p, st);
    std::vector<int> s;
    for (std::int64_t i = 1; i <= vobrin::samplecount(p); ++i)
        s.push_back(synth.sample(i));
    return s;
}

// The same samples in the plain form, one after the other with the C library's cos, straight from
// the formulas: what every faster way of making them must equal, bit for bit. Advances st as a run
// does.
inline std::vector<int> plain(const vobrin::SynthParams& p, vobrin::GeneratorState& st)
{
    using vobrin::to16;
    const std::int64_t n = vobrin::samplecount(p);
    double d[3], w0[3];
    for (int k = 0; k < 3; ++k) {
        d[k] = vobrin::twopi * (p.end[k] - p.start[k]) / (p.nsamples - 1);
        w0[k] = vobrin::twopi * p.start[k] - d[k];
    }
    const double s = std::trunc(p.limit * static_cast<double>(n) * 0.01);
    const std::int32_t stop = !(s > -2147483648.0) ? INT32_MIN
        : s > 2147483647.0                         ? INT32_MAX
                                                   : static_cast<std::int32_t>(s);
    const std::int64_t period =
        p.period >= 4.0e18 ? static_cast<std::int64_t>(4.0e18) : static_cast<std::int64_t>(p.period);
    if (stop < 1 && !p.correct)
        for (int k = 0; k < 3; ++k)
            st.w[k] = d[k] * 0.5 * 0 + w0[k];
    std::vector<int> out;
    out.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / p.fs;
        std::int64_t sum = 0;
        for (int k = 0; k < 3; ++k) {
            if (i <= stop)
                st.w[k] = d[k] * 0.5 * static_cast<double>(i) + w0[k];
            else if (p.correct)
                st.w[k] = stop * d[k] + w0[k];
            sum += to16(std::cos(st.w[k] * t) * static_cast<double>(p.ampl[k]));
        }
        int m = 0;
        if (p.noiseampl != 0)
            m = static_cast<int>(static_cast<std::int64_t>(vobrin::noisedraw(st.noisestate)) % p.noiseampl);
        sum += to16(2.0 * m - p.noiseampl);
        const int j = static_cast<int>((i / period) % 2);
        sum += to16(std::cos(vobrin::twopi * p.trfreq[j] * t + p.trphase[j] * vobrin::degree) *
                    static_cast<double>(p.tramp[j]));
        out.push_back(vobrin::wrap16(sum));
    }
    return out;
}

// Settings that reach every branch of the synthesis: the defaults, stops with and without
// correction (also below sample 1 and beyond the end), both tones in short periods and in one
// endless one, noise of every sign and none, amplitudes that wrap, rates from 1 Hz to far above
// the tones, phases, and sweeps that run far up in frequency (large cosine arguments).
inline std::vector<std::pair<const char*, vobrin::SynthParams>> settingstable(double n)
{
    std::vector<std::pair<const char*, vobrin::SynthParams>> t;
    auto add = [&](const char* what, auto change) {
        vobrin::SynthParams p;
        p.nsamples = n;
        change(p);
        t.emplace_back(what, p);
    };
    add("defaults", [](vobrin::SynthParams&) {});
    add("44.1 kHz", [](vobrin::SynthParams& p) { p.fs = 44100; });
    add("stop at 50 %", [](vobrin::SynthParams& p) { p.limit = 50; });
    add("stop at 50 %, corrected", [](vobrin::SynthParams& p) { p.limit = 50, p.correct = true; });
    add("stop below sample 1", [](vobrin::SynthParams& p) { p.limit = 0; });
    add("stop below sample 1, corrected", [](vobrin::SynthParams& p) { p.limit = -3, p.correct = true; });
    add("stop beyond the end", [](vobrin::SynthParams& p) { p.limit = 250; });
    add("period 3", [](vobrin::SynthParams& p) { p.period = 3; });
    add("period 1", [](vobrin::SynthParams& p) { p.period = 1; });
    add("endless period", [](vobrin::SynthParams& p) { p.period = 1e300; });
    add("no noise", [](vobrin::SynthParams& p) { p.noiseampl = 0; });
    add("negative noise", [](vobrin::SynthParams& p) { p.noiseampl = -32768; });
    add("wrapping amplitudes", [](vobrin::SynthParams& p) {
        p.ampl[0] = 40000, p.ampl[1] = -2147483647 - 1, p.ampl[2] = 2147483647, p.tramp[0] = 1000000;
    });
    add("unit amplitudes",
        [](vobrin::SynthParams& p) { p.ampl[0] = p.ampl[1] = p.ampl[2] = 1, p.tramp[0] = p.tramp[1] = -1; });
    add("phases", [](vobrin::SynthParams& p) { p.trphase[0] = 90, p.trphase[1] = -1e7; });
    add("rate 1 Hz", [](vobrin::SynthParams& p) { p.fs = 1; });
    add("fast sweeps", [](vobrin::SynthParams& p) {
        p.start[0] = 1e6, p.end[0] = 3e7, p.end[1] = -2e5, p.trfreq[1] = 9e6, p.fs = 48000.5;
    });
    add("odd count", [](vobrin::SynthParams& p) { p.nsamples += 0.75; });
    return t;
}

}  // namespace synthruns
