#pragma once
// The generator's output file: the plain 44-byte PCM WAV header followed by 16-bit mono samples.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/synth/synthesis.h"

namespace vobrin {

// Writes the header and the N samples of the settings as the file `name`, advancing `st`. The bytes
// go to a temporary file beside it that replaces `name` only when all of them are written (see
// fileio::SaveFile), so a failure or a signal that ends the program leaves no partial file and an
// existing file as it was. Returns false on failure, with the lines to show in `failure` when given:
// "Impossible to write output file" and "<name>: <reason>" when the file
// cannot be created (a folder, a pipe or a device of that name, a missing folder, a link or a file the
// user's kernel would not let them write through or over; `st` is then untouched), "Impossible to
// write file <name>: <reason>" when a write fails (synthesis stops at the first failed write). The
// settings must be ones that refusal() accepts.
//
// The samples are made in blocks, on both cores where there are two, the bytes the same. `control`
// lets another thread follow and end the run: `progress` is called after every block with the
// samples written so far and N; once `stop` is set the run ends before the next block or before the
// file takes its name, and returns false with `failure` empty and no file left (an existing one as
// it was).
struct WriteControl {
    const std::atomic<bool>* stop = nullptr;
    std::function<void(std::int64_t written, std::int64_t total)> progress;
};
bool writesignal(const std::string& name, const SynthParams& p, GeneratorState& st,
                 std::vector<std::string>* failure = nullptr, const WriteControl& control = {});

}  // namespace vobrin
