#pragma once
// For the analyser's tests: a made file as the current signal, without going through the reader.
#include <cstdint>
#include <string>
#include <vector>

#include "analyser/model/state.h"

#include "core/io/openpolicy.h"
#include "support/testsupport.h"

namespace testsupport {

// Writes the samples as a minimal WAV file (44-byte header) at `path` and sets the signal descriptor
// as a successful read of it leaves it. The parameter fields are left to the caller.
inline void setcurrentsignal(const std::string& path, const std::vector<int>& samples, int bits, unsigned rate)
{
    writeFile(path, makeWav(samples, rate, bits));
    AnalysisState& st = state();
    st.currentfile = path;
    st.samplerate = rate;
    st.nchannels = 1;
    st.bytespersample = static_cast<std::uint16_t>(bits / 8);
    st.dataoffset = 44;
    st.nsamples = static_cast<std::uint32_t>(samples.size());
    st.signalidentity = fileio::identity(fileio::openregular(path).get());
    st.signalok = 1;
}

}  // namespace testsupport
