#pragma once
// What must hold for any bytes read as a WAV file: the chunk walk ends, logs one line per call and a
// bounded log, rejects with a reason or accepts only a file it can describe; for an accepted file the
// sample reader returns exactly the bytes at each sample's place, nothing outside the file.
// Shared by the libFuzzer target and the test that replays its corpus and regression inputs.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/wav/samplereader.h"
#include "core/wav/wavwalk.h"

namespace fuzzcheck {

// The accepted file as a real file (in memory) for the sample reader, compared with the bytes.
// Returns what broke, or "" when nothing did.
inline std::string wavsamples(const std::uint8_t* data, std::size_t size, const SignalDescriptor& d)
{
    static const int fd = memfd_create("wav", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return "";  // no memory file: nothing to compare with
    SampleReader r(d.bytespersample, d.dataoffset);
    if (!r.open("/proc/self/fd/" + std::to_string(fd)))
        return "the sample reader cannot open the accepted file";
    // Start a little before the data and run past the end of the file.
    const std::int64_t bps = d.bytespersample;
    const std::int64_t first = -static_cast<std::int64_t>(d.dataoffset) / bps - 2;
    r.seek(first);
    for (std::int64_t n = first; n < first + static_cast<std::int64_t>(size) + 4; ++n) {
        std::int16_t s = 0x5A5A;
        const bool got = r.read(s);
        const std::int64_t at = d.dataoffset + bps * (n - 1);
        const bool inside = at >= 0 && at + bps <= static_cast<std::int64_t>(size);
        if (got != inside)
            return "sample read outside the file or missed inside it";
        if (!inside)
            continue;
        const int expected = bps == 1 ? data[at] - 128 : static_cast<std::int16_t>(data[at] | (data[at + 1] << 8));
        if (s != expected)
            return "sample value differs from the bytes";
    }
    return "";
}

// Walks the bytes as the file "fuzz.wav"; returns what broke, or "" when every invariant holds.
inline std::string wavreader(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> lines;
    SignalDescriptor d;
    MemorySource in(data, size);
    const WavVerdict v = walkwav(
        in, "fuzz.wav", [&](const std::string& l) { lines.push_back(l); }, d);

    for (const std::string& l : lines)
        if (l.find('\n') != std::string::npos || l.find('\r') != std::string::npos)
            return "a log entry spans lines";
    // Each chunk takes at least 8 bytes of input and each coefficient pair 4 bytes of its chunk's
    // payload, so the log grows at most linearly with the input; and at most 1000 chunks are shown.
    if (lines.size() > 16 + 4 * size)
        return "log longer than the input allows";
    const auto chunklines =
        std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Chunk ID: ", 0) == 0; });
    if (chunklines > 1000)
        return "more than 1000 chunks logged";
    if (lines.empty() || lines.front() != "Reading file fuzz.wav:")
        return "first line";
    if (v != WavVerdict::Valid)
        return "";
    if (d.nchannels != 1)
        return "accepted with channels other than 1";
    if (d.bytespersample != 1 && d.bytespersample != 2)
        return "accepted with an unreadable sample size";
    if (d.nsamples == 0)
        return "accepted without samples";
    if (d.dataoffset < 20 || d.dataoffset > size)
        return "data offset outside the file";
    return wavsamples(data, size, d);
}

}  // namespace fuzzcheck
