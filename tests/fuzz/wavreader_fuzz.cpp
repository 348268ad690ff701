// libFuzzer target: the chunk walk over arbitrary bytes must end, log one line per call, reject
// with a reason or accept only a file it can describe; for an accepted file the sample reader must
// return exactly the bytes at each sample's place, nothing outside the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "signal/samplereader.h"
#include "signal/wavwalk.h"

namespace {

void check(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// The accepted file as a real file (in memory) for the sample reader, compared with the bytes.
void checksamples(const std::uint8_t* data, std::size_t size, const SignalDescriptor& d)
{
    static int fd = memfd_create("wav", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return;
    SampleReader r(d.bytespersample, d.dataoffset);
    if (!r.open("/proc/self/fd/" + std::to_string(fd)))
        return;
    // Start a little before the data and run past the end of the file.
    const std::int64_t bps = d.bytespersample;
    const std::int64_t first = -static_cast<std::int64_t>(d.dataoffset) / bps - 2;
    r.seek(first);
    for (std::int64_t n = first; n < first + static_cast<std::int64_t>(size) + 4; ++n) {
        std::int16_t s = 0x5A5A;
        const bool got = r.read(s);
        const std::int64_t at = d.dataoffset + bps * (n - 1);
        const bool inside = at >= 0 && at + bps <= static_cast<std::int64_t>(size);
        check(got == inside, "sample read outside the file or missed inside it");
        if (!inside)
            continue;
        const int expected = bps == 1 ? data[at] - 128 : static_cast<std::int16_t>(data[at] | (data[at + 1] << 8));
        check(s == expected, "sample value differs from the bytes");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> lines;
    SignalDescriptor d;
    MemorySource in(data, size);
    const WavVerdict v = walkwav(in, "fuzz.wav", [&](const std::string& l) { lines.push_back(l); }, d);

    for (const std::string& l : lines)
        check(l.find('\n') == std::string::npos && l.find('\r') == std::string::npos, "a log entry spans lines");
    // Every chunk takes at least 8 bytes of input and every coefficient pair 4: the log is bounded.
    check(lines.size() <= 16 + 4 * size, "log longer than the input allows");
    check(!lines.empty() && lines.front() == "Reading file fuzz.wav:", "first line");
    if (v != WavVerdict::Valid)
        return 0;
    check(d.nchannels == 1, "accepted with channels other than 1");
    check(d.bytespersample == 1 || d.bytespersample == 2, "accepted with an unreadable sample size");
    check(d.nsamples > 0, "accepted without samples");
    check(d.dataoffset >= 20 && d.dataoffset <= size, "data offset outside the file");
    checksamples(data, size, d);
    return 0;
}
