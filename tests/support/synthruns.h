// Small helpers for tests of the synthesis: settings where only the noise sounds, and the samples of
// one run. Uses no toolkit, so pure tests and the generator's tests share it.
#pragma once

#include <cstdint>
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

}  // namespace synthruns
