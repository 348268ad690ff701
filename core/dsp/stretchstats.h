#pragma once
// The statistics of a stretch of a WAV file's samples (core/dsp/samplestats.h), read from the file in
// large blocks on one or more threads, each with a reader of its own over its share of the stretch.
// No window, no program state: the analyser's `m` key and a command line call it alike.
#include <atomic>
#include <cstdint>
#include <string>

#include "core/dsp/samplestats.h"
#include "core/io/openpolicy.h"

// Where the samples lie: the file and the layout its reader found in it.
struct StatsSource {
    std::string file;
    std::uint16_t bytespersample = 2;  // 1 to 4
    std::uint32_t dataoffset = 44;     // the byte where sample 1 starts
    fileio::FileIdentity identity;     // the file as its reader saw it; size -1: not checked
};

struct StatsResult {
    enum class End {
        done,        // stats holds every sample of the stretch
        stopped,     // the stop flag was set: stats holds what was read so far
        notfound,    // the file cannot be opened: why is the system's reason
        changed,     // the file is no longer the one its reader saw, before or after the pass
        unreadable,  // a read failed, or the file ends before the stretch does: why says which
    };
    End end = End::done;
    SampleStats stats;
    std::string why;
};

// The statistics of the `count` samples from sample `first` on (numbered from 1; the caller keeps the
// stretch inside the data). The stretch is cut into `threads` shares (at least 1) read side by side;
// every `blocksamples` samples each share looks at `stop`. The result does not depend on threads or
// blocks: the sums are exact integers.
StatsResult stretchstats(const StatsSource& source, std::int64_t first, std::int64_t count,
                         const std::atomic<bool>& stop, int threads = 2);
