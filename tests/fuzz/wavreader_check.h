#pragma once
// What must hold for any bytes read as a WAV file: the chunk walk ends after a bounded amount of
// reading, logs one line per call and at most about 10000 lines, rejects with a reason or accepts only
// a file it can describe, whose samples all lie in the file; for an accepted file the sample reader,
// one sample at a time and in blocks as the waveform reads them, returns exactly the bytes at each
// sample's place, nothing outside the file. Shared by the libFuzzer target and the test that replays
// its corpus and regression inputs.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/wav/samplereader.h"
#include "core/wav/wavwalk.h"

namespace fuzzcheck {

// The bytes in memory as a source that counts what the walk reads.
class CountingSource : public MemorySource {
public:
    using MemorySource::MemorySource;
    std::size_t read(void* dst, std::size_t n) override
    {
        requested += n;
        return MemorySource::read(dst, n);
    }
    std::uint64_t requested = 0;  // bytes asked for, inside the input or past it
};

// The walk's reading is bounded whatever the input: the chunk headers and fields of at most 1000
// chunks, and the 8 MiB of counting the chunks beyond them.
constexpr std::uint64_t maxwalkreading = (8u << 20) + (1u << 20);

// The walk's log is bounded whatever the input: 10000 lines and the few that end it.
constexpr std::size_t maxwalklines = 10000 + 8;

// The expected value of the sample at byte `at` of the input.
inline std::int32_t samplevalue(const std::uint8_t* data, std::int64_t at, std::int64_t bps)
{
    if (bps == 1)
        return data[at] - 128;
    // The bytes little-endian into the top of 32 bits, shifted down with their sign.
    std::uint32_t u = 0;
    for (std::int64_t i = 0; i < bps; ++i)
        u |= std::uint32_t{data[at + i]} << (8 * (4 - bps + i));
    return static_cast<std::int32_t>(u) >> (8 * (4 - bps));
}

// Reads every sample of the accepted input through the block read the waveform uses, in blocks of
// sizes taken from the input, and one block past the end: each of the nsamples samples is read (all
// lie in the file) with the value of its bytes, and nothing past the file is read.
inline std::string blocksamples(SampleReader& r, const std::uint8_t* data, std::size_t size, const SignalDescriptor& d)
{
    const std::int64_t bps = d.bytespersample;
    std::vector<std::int32_t> block(4096);
    const std::int32_t missing = 0x5A5A5A5A;
    r.seek(1);
    std::int64_t n = 1;
    for (std::size_t k = 0; n <= static_cast<std::int64_t>(d.nsamples); ++k) {
        const std::size_t want = std::min<std::size_t>(1 + data[k % size] * 16u, block.size());
        const std::size_t take = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(want), static_cast<std::int64_t>(d.nsamples) - n + 1));
        if (r.read(block.data(), take, missing) != take)
            return "a sample of the data chunk could not be read";
        for (std::size_t j = 0; j < take; ++j, ++n)
            if (block[j] != samplevalue(data, d.dataoffset + bps * (n - 1), bps))
                return "a block sample differs from the bytes";
    }
    // Past the last sample: what lies in the file (a later chunk) reads as its bytes, the rest fails.
    const std::size_t after = r.read(block.data(), block.size(), missing);
    std::size_t inside = 0;
    for (std::size_t j = 0; j < block.size(); ++j) {
        const std::int64_t at = d.dataoffset + bps * (n - 1 + static_cast<std::int64_t>(j));
        const bool in = at + bps <= static_cast<std::int64_t>(size);
        inside += in;
        if (in ? block[j] != samplevalue(data, at, bps) : block[j] != missing)
            return "a block read past the data differs from the file";
    }
    if (after != inside)
        return "a block read past the end of the file";
    return "";
}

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
    if (const std::string broken = blocksamples(r, data, size, d); !broken.empty())
        return broken;
    // Start a little before the data and run past the end of the file.
    const std::int64_t bps = d.bytespersample;
    // Every sample of the data lies in the file: the count is what the file holds.
    if (d.dataoffset + bps * static_cast<std::int64_t>(d.nsamples) > static_cast<std::int64_t>(size))
        return "a sample counted past the end of the file";
    const std::int64_t first = -static_cast<std::int64_t>(d.dataoffset) / bps - 2;
    r.seek(first);
    for (std::int64_t n = first; n < first + static_cast<std::int64_t>(size) + 4; ++n) {
        std::int32_t s = 0x5A5A5A5A;
        const bool got = r.read(s);
        const std::int64_t at = d.dataoffset + bps * (n - 1);
        const bool inside = at >= 0 && at + bps <= static_cast<std::int64_t>(size);
        if (got != inside)
            return "sample read outside the file or missed inside it";
        if (!inside)
            continue;
        if (s != samplevalue(data, at, bps))
            return "sample value differs from the bytes";
    }
    return "";
}

// Walks the bytes as the file "fuzz.wav"; returns what broke, or "" when every invariant holds.
inline std::string wavreader(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> lines;
    SignalDescriptor d;
    CountingSource in(data, size);
    const WavVerdict v = walkwav(
        in, "fuzz.wav", [&](const std::string& l) { lines.push_back(l); }, d);
    if (in.requested > maxwalkreading)
        return "the walk read more than its bound";

    for (const std::string& l : lines)
        if (l.find('\n') != std::string::npos || l.find('\r') != std::string::npos)
            return "a log entry spans lines";
    if (lines.size() > maxwalklines)
        return "log longer than its bound";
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
    if (d.bytespersample < 1 || d.bytespersample > 4)
        return "accepted with an unreadable sample size";
    if (d.nsamples == 0)
        return "accepted without samples";
    if (d.dataoffset < 20 || d.dataoffset > size)
        return "data offset outside the file";
    return wavsamples(data, size, d);
}

}  // namespace fuzzcheck
