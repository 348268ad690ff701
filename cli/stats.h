#pragma once
// tessik stats: the statistics of a stretch of each file, the line the `m` key writes in the analyser,
// or one JSON object per file.
#include <optional>
#include <string>

#include "cli/batch.h"

namespace tessik {

// The stretch as the waveform's fields name it: the first sample (numbered from 1) and the steps to the
// last; unset, the whole signal. Each is brought into the signal as the views bring theirs.
struct StatsOptions {
    std::optional<double> first, segments;
    bool json = false;
};

Outcome statsfile(const std::string& input, const StatsOptions& o);

}  // namespace tessik
