#include "core/wav/wavwalk.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "core/text/format.h"
#include "core/wav/chunkpad.h"
#include "core/wav/streamed.h"

namespace {

// The walk logs this many chunks at most; the rest are only counted.
constexpr int maxchunks = 1000;

// The lines one walk logs at most (the lines that end it, a verdict above all, come on top).
constexpr std::size_t maxlines = 10000;

// The coefficient pairs of an ADPCM format chunk that are shown; the rest are counted in one line.
constexpr unsigned maxpairs = 64;

// Counting the chunks beyond the last one logged reads at most this many bytes.
constexpr std::uint64_t maxcountbytes = 8u << 20;

std::uint32_t le32(const std::uint8_t* b)
{
    return static_cast<std::uint32_t>(b[0] | (b[1] << 8) | (b[2] << 16)) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// A little-endian u32 at the current position; bytes past the end of the input read as 0.
std::uint32_t readu32(ByteSource& in)
{
    std::uint8_t b[4] = {0, 0, 0, 0};
    in.read(b, 4);
    return le32(b);
}

bool readtag(ByteSource& in, const char* expected)
{
    char b[4];
    return in.read(b, 4) == 4 && std::memcmp(b, expected, 4) == 0;
}

// The fields of one chunk, read in order from the start of its payload. A field that the payload
// does not hold whole (it ends first, or the input does) is absent: it reads as 0, like a field past
// the end of the file, and nothing after it is read from this chunk.
class ChunkFields {
public:
    ChunkFields(ByteSource& in, std::uint32_t size) : in_(in), left_(size) { }

    // Copies the next n bytes; false when they are not all inside the payload and the input.
    bool take(std::uint8_t* dst, std::uint32_t n)
    {
        if (n > left_ || in_.read(dst, n) != n) {
            left_ = 0;
            return false;
        }
        left_ -= n;
        return true;
    }
    std::uint16_t u16()
    {
        std::uint8_t b[2];
        return take(b, 2) ? static_cast<std::uint16_t>(b[0] | (b[1] << 8)) : 0;
    }
    std::uint32_t u32()
    {
        std::uint8_t b[4];
        return take(b, 4) ? le32(b) : 0;
    }

    std::uint32_t left() const { return left_; }

private:
    ByteSource& in_;
    std::uint32_t left_;  // payload bytes not yet read
};

// The walk's log: at most maxlines lines of the chunks and their fields; past that they are only
// counted. The lines that must be seen (a verdict, a skipped count, a cut data size) always are,
// preceded once by the number of lines left out before them.
class BoundedLog {
public:
    explicit BoundedLog(const LogSink& sink) : sink_(sink) { }
    void operator()(const std::string& line)
    {
        if (shown_ < maxlines) {
            sink_(line);
            ++shown_;
        } else {
            ++left_;
        }
    }
    void must(const std::string& line)
    {
        if (left_ > 0)
            sink_(strings::format("%llu further lines of this file are not shown", left_));
        left_ = 0;
        sink_(line);
    }
    // Before a walk that ends without a line of its own (an accepted file): the count of the lines
    // left out, if any.
    void end()
    {
        if (left_ > 0)
            sink_(strings::format("%llu further lines of this file are not shown", left_));
        left_ = 0;
    }

private:
    const LogSink& sink_;
    std::size_t shown_ = 0;
    unsigned long long left_ = 0;
};

// A chunk id as the log shows it: the text up to the first zero byte, every other byte outside
// printable ASCII as '?' so that the entry stays one line of plain text.
std::string idtext(const std::uint8_t* id)
{
    std::string s;
    for (int i = 0; i < 4 && id[i] != 0; ++i)
        s.push_back(id[i] < 0x20 || id[i] >= 0x7F ? '?' : static_cast<char>(id[i]));
    return s;
}

// The tag-specific fields that follow the extra size of a non-PCM format chunk.
void readextra(ChunkFields& in, std::uint16_t tag, BoundedLog& log)
{
    switch (tag) {
    case 0x0002: {
        log(strings::format("  %u samples per block", in.u16()));
        const unsigned count = in.u16();
        log(strings::format("  %u coefficients:", count));
        // The pairs the payload holds whole; past the first maxpairs they are counted, not read.
        const unsigned held = std::min<unsigned>(count, in.left() / 4);
        for (unsigned i = 0; i < held && i < maxpairs; ++i) {
            std::uint8_t b[4];
            if (!in.take(b, 4))
                return;  // the input ends: no more pairs to show
            log(strings::format("    %u  %u", b[0] | (b[1] << 8), b[2] | (b[3] << 8)));
        }
        if (held > maxpairs)
            log(strings::format("    ... %u further coefficient pairs not shown", held - maxpairs));
        return;
    }
    case 0x0011:
    case 0x0022: log(strings::format("  %u samples per block", in.u16())); return;
    case 0x0021: log(strings::format("  %u CompType", in.u16())); return;
    case 0x0200: log(strings::format("  Revision %u", in.u16())); return;
    default: return;
    }
}

// Reads the format chunk's fields in file order, logging each; returns the format tag, the bits per
// sample and the block align.
std::uint16_t readformat(ChunkFields& in, BoundedLog& log, SignalDescriptor& d, std::uint16_t& bits,
                         std::uint16_t& align)
{
    const std::uint16_t tag = in.u16();
    log(strings::format("  Format tag %04Xh:  ", tag));
    log(formattagname(tag));
    d.nchannels = in.u16();
    log(strings::format("  %u channels", d.nchannels));
    const std::uint32_t rate = in.u32();
    d.samplerate = rate;
    log(strings::format("  %lu samples per second", static_cast<unsigned long>(rate)));
    log(strings::format("  %lu average bytes per second", static_cast<unsigned long>(in.u32())));
    align = in.u16();
    log(strings::format("  Block align %u", align));
    bits = in.u16();
    d.bytespersample = containerbytes(tag, bits, align);
    d.formattag = tag;
    d.bitspersample = bits;
    d.subformat = 0;
    log(strings::format("  %u bits per sample", bits));
    if (tag == 1)
        return tag;
    const unsigned extra = in.u16();
    log(strings::format("  %u bytes of extra information", extra));
    if (tag == 0xFFFE && extra >= 22) {
        // Valid bits and channel mask, then the sub-format's GUID, whose first two bytes are its tag.
        in.u16();
        in.u32();
        d.subformat = in.u16();
    }
    readextra(in, tag, log);
    return tag;
}

// Why a PCM mono file of `bits` per sample in blocks of `align` bytes cannot be read, or "" when it can.
// Samples of 8 and 16 bits are read as they are, whatever the block align says; any other number of
// bits up to 32 is read in its container, which the block align gives and which must hold them.
std::string whysamplesize(std::uint16_t bits, std::uint16_t align)
{
    if (bits == 8 || bits == 16)
        return "";
    if (bits == 0 || bits > 32)
        return strings::format("Unsupported sample size: %u bits per sample", bits);
    if (align == 0)
        return strings::format("Unsupported sample size: %u bits per sample in a block align of 0 bytes", bits);
    if (align > 4)
        return strings::format("Unsupported sample size: %u bits per sample in a block align of %u bytes "
                               "(samples of 1 to 4 bytes are read)",
                               bits, align);
    if (bits > 8 * align)
        return strings::format("Unsupported sample size: %u bits per sample exceed the block align of %u byte%s", bits,
                               align, align == 1 ? "" : "s");
    return "";
}

// Reads the 8-byte header of the chunk at `position` into id and size; false when the input does
// not hold it whole.
bool readheader(ByteSource& in, std::uint64_t position, std::uint8_t header[8])
{
    return in.seek(position) && in.read(header, 8) == 8;
}

// Where the chunk after the one of `size` payload bytes from `payload` starts (see chunkpad).
std::uint64_t nextchunk(ByteSource& in, std::uint64_t payload, std::uint32_t size)
{
    const std::uint64_t end = payload + size;
    if ((size & 1) == 0)
        return end;
    std::uint8_t b[4] = {0, 0, 0, 0};
    const std::size_t n = in.seek(end) ? in.read(b, 4) : 0;
    return end + chunkpad(size, b, n);
}

// The chunks from `position` on that the walk would still meet before `filesize`, found from their
// headers alone. The input is read in blocks, so that a stretch of tiny chunks (a run of zero bytes is
// one empty chunk per 8 bytes) is counted at the speed of reading it, and at most maxcountbytes of it
// are read: `complete` tells whether the count reached the end.
std::uint64_t countchunks(ByteSource& in, std::uint64_t position, std::uint64_t filesize, bool& complete)
{
    std::vector<std::uint8_t> block(64 * 1024);
    std::uint64_t blockstart = 0;
    std::size_t blocklen = 0;  // bytes of the input held in block, from blockstart
    std::uint64_t budget = maxcountbytes;
    // The n bytes at `at` (fewer at the end of the input), loading a block there when needed.
    const auto bytesat = [&](std::uint64_t at, std::size_t n, std::size_t& got) -> const std::uint8_t* {
        if (at < blockstart || at + n > blockstart + blocklen) {
            if (budget < block.size())
                return nullptr;
            budget -= block.size();
            blockstart = at;
            blocklen = in.seek(at) ? in.read(block.data(), block.size()) : 0;
        }
        const std::uint64_t inside = blockstart + blocklen > at ? blockstart + blocklen - at : 0;
        got = static_cast<std::size_t>(std::min<std::uint64_t>(n, inside));
        return block.data() + (at - blockstart);
    };
    complete = false;
    std::uint64_t n = 0;
    for (; position < filesize; ++n) {
        std::size_t got = 0;
        const std::uint8_t* header = bytesat(position, 8, got);
        if (!header)
            return n;  // the reading budget is spent
        if (got < 8)
            break;  // no whole chunk header here: the input ends
        const std::uint32_t size = le32(header + 4);
        const std::uint64_t end = position + 8 + size;
        unsigned pad = 0;
        if (size & 1) {
            const std::uint8_t* following = bytesat(end, 4, got);
            if (!following)
                return n + 1;
            pad = chunkpad(size, following, got);
        }
        position = end + pad;
    }
    complete = true;
    return n;
}

// The samples of a data chunk of `size` bytes from `payload` that the file really holds: the declared
// size, but no more than the input holds from there (an interrupted recording or download), and all of
// it for a size its writer did not know (unknownsize). A count that differs from the declared one is
// told in one line.
std::uint32_t datasamples(std::uint64_t inputsize, std::uint64_t payload, std::uint32_t size, bool streamed,
                          std::uint16_t bps, BoundedLog& log)
{
    if (bps == 0)
        return 0;
    const std::uint64_t held = inputsize > payload ? inputsize - payload : 0;
    const bool unknown = unknownsize(size, streamed);
    const std::uint64_t bytes = unknown ? held : std::min<std::uint64_t>(size, held);
    const auto samples = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes / bps, 0xFFFFFFFFu));
    if (unknown)
        log.must(strings::format("The data chunk gives no size (%s): its samples run to the end of the "
                                 "file, %lu of them",
                                 size == 0 ? "0, in a streamed file" : "FFFFFFFFh",
                                 static_cast<unsigned long>(samples)));
    else if (size / bps != samples)
        log.must(strings::format("The data chunk declares %lu samples; the file holds %lu",
                                 static_cast<unsigned long>(size / bps), static_cast<unsigned long>(samples)));
    return samples;
}

// Ends the walk with its one line; a read that failed on the way (and so cut the walk short) is
// what is reported then, whatever the walk would have concluded.
WavVerdict reject(ByteSource& in, BoundedLog& log, WavVerdict v, const std::string& why)
{
    if (in.error() != 0) {
        log.must(strings::format("The file could not be read: %s", std::strerror(in.error())));
        return WavVerdict::ReadError;
    }
    log.must(why);
    return v;
}

}  // namespace

std::uint16_t containerbytes(std::uint16_t tag, std::uint16_t bits, std::uint16_t align)
{
    if (tag == 1 && bits != 8 && bits != 16 && bits <= 32 && align >= 1 && align <= 4 && bits <= 8 * align)
        return align;
    return static_cast<std::uint16_t>(bits / 8);
}

const char* formattagname(std::uint16_t tag)
{
    switch (tag) {
    case 0x0001: return "WAVE_FORMAT_PCM";
    case 0x0002: return "WAVE_FORMAT_ADPCM";
    case 0x0005: return "WAVE_FORMAT_IBM_CVSD";
    case 0x0006: return "WAVE_FORMAT_ALAW";
    case 0x0007: return "WAVE_FORMAT_MULAW";
    case 0x0010: return "WAVE_FORMAT_OKI_ADPCM";
    case 0x0011: return "WAVE_FORMAT_DVI_ADPCM or WAVE_FORMAT_IMA_ADPCM";
    case 0x0015: return "WAVE_FORMAT_DIGISTD";
    case 0x0016: return "WAVE_FORMAT_DIGIFIX";
    case 0x0020: return "WAVE_FORMAT_YAMAHA_ADPCM";
    case 0x0021: return "WAVE_FORMAT_SONARC";
    case 0x0022: return "WAVE_FORMAT_DSPGROUP_TRUESPEECH";
    case 0x0023: return "WAVE_FORMAT_ECHOSC1";
    case 0x0024: return "WAVE_FORMAT_AUDIOFILE_AF18";
    case 0x0101: return "IBM_FORMAT_MULAW";
    case 0x0102: return "IBM_FORMAT_ALAW";
    case 0x0103: return "IBM_FORMAT_ADPCM";
    case 0x0200: return "WAVE_FORMAT_CREATIVE_ADPCM";
    default: return "WAVE_FORMAT_UNKNOWN";
    }
}

WavVerdict walkwav(ByteSource& in, const std::string& name, const LogSink& sink, SignalDescriptor& d, WavFacts* facts)
{
    WavFacts unused;
    WavFacts& met = facts ? *facts : unused;
    met = WavFacts{};
    BoundedLog log(sink);
    log(strings::format("Reading file %s:", name.c_str()));
    in.seek(0);
    if (!readtag(in, "RIFF"))
        return reject(in, log, WavVerdict::NotRiff, "Not a RIFF format file");
    // The file size is 8 + RIFF size, kept in 64 bits so that a RIFF size near 4 GiB (as written by
    // streaming recorders that do not know the length) does not wrap to a tiny size.
    const std::uint32_t riffsize = readu32(in);
    const bool streamed = streamedriff(riffsize);
    std::uint64_t filesize = 8 + static_cast<std::uint64_t>(riffsize);
    log(strings::format("File size: %llu bytes", static_cast<unsigned long long>(filesize)));
    if (!readtag(in, "WAVE"))
        return reject(in, log, WavVerdict::NotWave, "Not a WAVE file");
    if (riffsize == 0) {
        // A writer that streamed the file left the size as it stood before anything was written: the
        // chunks run to the end of the file, as they do for FFFFFFFFh.
        filesize = 8 + static_cast<std::uint64_t>(0xFFFFFFFFu);
        log("The RIFF size is 0, as a streaming writer leaves it: the chunks are read to the end of the file");
    }

    std::uint16_t formattag = 0;  // 0 until a format chunk is read
    std::uint16_t bits = 0;       // bits per sample of the last format chunk
    std::uint16_t align = 0;      // block align of the last format chunk
    bool havedata = false;        // a data chunk has been met
    std::uint64_t position = 12;  // start of the next chunk; only ever grows
    for (int chunks = 0; position < filesize; ++chunks) {
        std::uint8_t header[8];
        if (!readheader(in, position, header))
            break;  // no whole chunk header here: the file ends early
        if (chunks == maxchunks) {
            bool complete = false;
            const auto n = static_cast<unsigned long long>(countchunks(in, position, filesize, complete));
            log.must(complete ? strings::format("Skipped %llu further chunks", n)
                              : strings::format("Skipped at least %llu further chunks", n));
            break;
        }
        const std::uint64_t payload = position + 8;
        const std::uint32_t size = le32(header + 4);
        log(strings::format("Chunk ID: %s; Size %lu", idtext(header).c_str(), static_cast<unsigned long>(size)));
        if (facts)
            met.chunks.push_back({idtext(header), size, position});

        if (std::memcmp(header, "fmt ", 4) == 0) {
            ChunkFields fields(in, size);
            formattag = readformat(fields, log, d, bits, align);
            met.formattag = formattag;
            met.bits = bits;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (formattag == 0)
                return reject(in, log, WavVerdict::DataBeforeFormat, "Format chunk not defined before data chunk");
            if (payload > std::numeric_limits<std::uint32_t>::max()) {
                havedata = false;  // samples beyond 4 GiB cannot be addressed by a 32-bit offset
                break;
            }
            d.dataoffset = static_cast<std::uint32_t>(payload);
            d.nsamples = datasamples(in.size(), payload, size, streamed, d.bytespersample, log);
            havedata = true;
            if (unknownsize(size, streamed))
                break;  // its samples run to the end of the file: no chunk follows
        } else {
            log("Warning: Unknown chunk");
        }
        position = nextchunk(in, payload, size);  // at most 2^33 + 1: no wrap, always forward
    }

    if (formattag != 1)
        return reject(in, log, WavVerdict::UnsupportedFormat, "Unsupported format");
    if (d.nchannels != 1)
        return reject(in, log, WavVerdict::Stereo, "Stereo files are not supported");
    if (const std::string why = whysamplesize(bits, align); !why.empty())
        return reject(in, log, WavVerdict::UnsupportedSampleSize, why);
    if (!havedata)
        return reject(in, log, WavVerdict::NoData, "No data chunk found");
    if (d.nsamples == 0)
        return reject(in, log, WavVerdict::EmptyData, "The data chunk holds no samples");
    if (in.error() != 0)
        return reject(in, log, WavVerdict::ReadError, "");
    if (bits != 8u * d.bytespersample)
        log.must(strings::format("%u valid bits in %u-byte samples: read as %u-bit samples", bits, d.bytespersample,
                                 8u * d.bytespersample));
    log.end();
    return WavVerdict::Valid;
}
