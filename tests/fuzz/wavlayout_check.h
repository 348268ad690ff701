#pragma once
// What must hold for any bytes the player's layout walk is given (every file that Play is given goes
// through it): the walk ends after a bounded amount of reading; it gives either no layout at all or
// one whose samples all lie in the file; whether the layout can be streamed is decided one way; and
// where the reader's walk accepts the bytes, both take the same data chunk, and the same number of
// samples unless the reader's log shows a format chunk after the last data chunk (the player reads
// the data by that format, the reader counted it by the one before). Shared by the libFuzzer target
// and the test that replays its corpus and the reader's.
#include <cstdint>
#include <string>

#include "core/wav/wavlayout.h"
#include "core/wav/wavwalk.h"

namespace fuzzcheck {

// The bytes in memory as a source that counts the reads the walk makes and the bytes it asks for.
class LayoutSource : public MemorySource {
public:
    using MemorySource::MemorySource;
    std::size_t read(void* dst, std::size_t n) override
    {
        ++reads;
        requested += n;
        return MemorySource::read(dst, n);
    }
    std::uint64_t reads = 0, requested = 0;
};

// The walk's reading is bounded whatever the input: the 12-byte header, then for each of at most
// 1000 chunks its 8-byte header, at most 40 bytes of a format chunk and 4 bytes after an odd payload.
constexpr std::uint64_t maxlayoutreads = 1 + 1000 * 3;
constexpr std::uint64_t maxlayoutbytes = 12 + 1000 * (8 + 40 + 4);

inline bool samelayout(const WavLayout& a, const WavLayout& b)
{
    return a.coding == b.coding && a.rate == b.rate && a.channels == b.channels && a.bits == b.bits &&
        a.blockalign == b.blockalign && a.dataoffset == b.dataoffset && a.databytes == b.databytes;
}

// Walks the bytes as the player does; returns what broke, or "" when every invariant holds.
inline std::string wavlayoutwalk(const std::uint8_t* data, std::size_t size)
{
    LayoutSource in(data, size);
    const WavLayout l = wavlayout(in);
    if (in.reads > maxlayoutreads || in.requested > maxlayoutbytes)
        return "the walk read more than its bound";
    LayoutSource again(data, size);
    if (!samelayout(wavlayout(again), l))
        return "a second walk over the same bytes gives another layout";

    if (l.coding == WavCoding::none) {
        if (!samelayout(l, WavLayout{}))
            return "no layout, yet fields are set";
    } else {
        if (l.dataoffset < 20 || l.dataoffset > size)
            return "data offset outside the file";
        if (l.dataoffset > 0xFFFFFFFFu)
            return "data beyond 4 GiB";
        if (l.databytes > size - l.dataoffset)
            return "data running past the end of the file";
    }

    const int bytes = streambytes(l);
    const char* why = whyunplayable(l);
    if ((bytes > 0) != (why == nullptr))
        return "streambytes and whyunplayable disagree";
    if (bytes > 0 &&
        (l.rate == 0 || l.channels < 1 || l.channels > 8 || bytes > 4 || l.blockalign != l.channels * bytes ||
         (l.coding != WavCoding::pcm && !(l.coding == WavCoding::ieeefloat && bytes == 4))))
        return "a layout that cannot be streamed is said to play";

    // Where the reader accepts the bytes, the player takes the same samples.
    SignalDescriptor d;
    MemorySource reader(data, size);
    bool formatafterdata = false;  // a format chunk met after the last data chunk
    bool unseen = false;           // the reader's bounded log left lines out: chunks may be unseen
    const auto chunkline = [&](const std::string& line) {
        if (line.rfind("Chunk ID: data;", 0) == 0)
            formatafterdata = false;
        else if (line.rfind("Chunk ID: fmt ;", 0) == 0)
            formatafterdata = true;
        else if (line.find("further lines of this file are not shown") != std::string::npos)
            unseen = true;
    };
    if (walkwav(reader, "fuzz.wav", chunkline, d) != WavVerdict::Valid)
        return "";
    if (l.coding == WavCoding::none)
        return "the reader accepts what the player finds no data in";
    if (l.dataoffset != d.dataoffset)
        return "the player's data starts elsewhere than the reader's";
    if (d.bytespersample == 0)
        return "the reader accepts samples of no bytes";
    if (!formatafterdata && !unseen && l.databytes / d.bytespersample != d.nsamples)
        return "the player counts other samples than the reader";
    return "";
}

}  // namespace fuzzcheck
