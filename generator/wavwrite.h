#pragma once
// The generator's output file: the plain 44-byte PCM WAV header followed by 16-bit mono samples.
#include <array>
#include <cstdint>
#include <string>

#include "synthesis.h"

namespace vobrin {

// The 44-byte header of a 16-bit mono PCM file of nsamples samples at rate samples per second, all
// integers little-endian: RIFF size 2 N + 36, format chunk of 16 bytes (PCM, one channel, rate,
// byte rate 2 R, block align 2, 16 bits), data size 2 N. The caller keeps N and R within the fields
// (N <= maxsamples, R < 2^31).
std::array<std::uint8_t, 44> wavheader(std::uint32_t nsamples, std::uint32_t rate);

// Creates (or truncates) the file `name` and writes the header and the N samples of the settings,
// advancing `st`. Returns false when the file cannot be created (then `st` is untouched) or a write
// fails. The settings must be ones that refusal() accepts.
bool writesignal(const std::string& name, const SynthParams& p, GeneratorState& st);

}  // namespace vobrin
