#include "core/wav/wavlayout.h"

#include <algorithm>
#include <cstring>

#include "core/wav/chunkpad.h"
#include "core/wav/streamed.h"

namespace {

// The walk meets this many chunks at most, as the reader's walk logs no more before it ends.
constexpr int maxchunks = 1000;

std::uint16_t u16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t u32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(u16(p)) | (static_cast<std::uint32_t>(u16(p + 2)) << 16);
}

// Reads up to n bytes at offset; returns how many were read.
std::size_t readat(ByteSource& in, std::uint64_t offset, unsigned char* to, std::size_t n)
{
    if (!in.seek(offset))
        return 0;
    return in.read(to, n);
}

WavCoding codingof(std::uint16_t tag)
{
    switch (tag) {
    case 0x0001: return WavCoding::pcm;
    case 0x0003: return WavCoding::ieeefloat;
    default: return WavCoding::other;
    }
}

// The format chunk's payload of `size` bytes at `offset`: coding, channels, rate, block alignment,
// bits, and for the extensible format the sub-format's tag in the first two bytes of its GUID.
// Fields the payload does not hold read as 0, as the reader reads them.
void readformat(ByteSource& in, std::uint64_t offset, std::uint32_t size, WavLayout& l)
{
    unsigned char b[40] = {};
    const std::size_t n = readat(in, offset, b, std::min<std::size_t>(size, sizeof b));
    std::uint16_t tag = u16(b);
    if (tag == 0xFFFE)
        tag = n >= 26 ? u16(b + 24) : 0;
    l.coding = n >= 2 ? codingof(tag) : WavCoding::other;
    l.channels = n >= 4 ? u16(b + 2) : 0;
    l.rate = n >= 8 ? u32(b + 4) : 0;
    l.blockalign = n >= 14 ? u16(b + 12) : 0;
    l.bits = n >= 16 ? u16(b + 14) : 0;
}

// Where the chunk after one of `size` bytes from `payload` starts: the reader's rule (chunkpad).
std::uint64_t nextchunk(ByteSource& in, std::uint64_t payload, std::uint32_t size)
{
    const std::uint64_t end = payload + size;
    if ((size & 1) == 0)
        return end;
    unsigned char b[4] = {};
    return end + chunkpad(size, b, readat(in, end, b, 4));
}

}  // namespace

WavLayout wavlayout(ByteSource& in)
{
    const std::uint64_t filesize = in.size();
    WavLayout l;
    unsigned char h[12];
    if (filesize < 12 || readat(in, 0, h, 12) != 12 || std::memcmp(h, "RIFF", 4) != 0 ||
        std::memcmp(h + 8, "WAVE", 4) != 0)
        return l;
    // The reader looks no further than 8 + the RIFF size, and to the end of the file in a streamed
    // one (RIFF size 0 or FFFFFFFFh); the player does the same, and only where that finds no data (a
    // size too small, from a writer that did not count every chunk) reads on to the end of the file.
    const std::uint32_t riffsize = u32(h + 4);
    const bool streamed = streamedriff(riffsize);
    const std::uint64_t riffend = 8 + static_cast<std::uint64_t>(streamed ? 0xFFFFFFFFu : riffsize);
    bool format = false, data = false;
    std::uint64_t pos = 12;
    for (int chunk = 0; chunk < maxchunks && pos + 8 <= filesize && (pos < riffend || !data); ++chunk) {
        if (readat(in, pos, h, 8) != 8)
            break;
        const std::uint32_t size = u32(h + 4);
        const std::uint64_t payload = pos + 8;
        if (std::memcmp(h, "fmt ", 4) == 0) {
            readformat(in, payload, size, l);  // the last format chunk met decides, as for the reader
            format = true;
        } else if (std::memcmp(h, "data", 4) == 0) {
            if (!format || payload > 0xFFFFFFFFu)
                return WavLayout{};  // the reader refuses these files
            // The last data chunk is the one read, cut at the end of the file; a length its writer
            // did not know runs to the end, and nothing follows it.
            l.dataoffset = payload;
            const std::uint64_t held = filesize > payload ? filesize - payload : 0;
            const bool unknown = unknownsize(size, streamed);
            l.databytes = unknown ? held : std::min<std::uint64_t>(size, held);
            data = true;
            if (unknown)
                break;
        }
        pos = nextchunk(in, payload, size);
    }
    if (!format || !data)
        return WavLayout{};
    return l;
}

int samplebytes(const WavLayout& l)
{
    if (l.coding != WavCoding::pcm || l.bits == 8 || l.bits == 16)
        return l.bits / 8;
    if (l.bits > 32)
        return (l.bits + 7) / 8;  // wider than any sample played
    const int share = l.channels >= 1 && l.blockalign % l.channels == 0 ? l.blockalign / l.channels : 0;
    return share >= 1 && share <= 4 && l.bits <= 8 * share ? share : 0;
}

int streambytes(const WavLayout& l)
{
    return whyunplayable(l) == nullptr ? samplebytes(l) : 0;
}

const char* whyunplayable(const WavLayout& l)
{
    const int bytes = samplebytes(l);
    if (l.coding == WavCoding::none)
        return "no format chunk before a data chunk";
    if (l.rate == 0)
        return "a sampling rate of 0";
    if (l.channels < 1 || l.channels > 8)
        return "not 1 to 8 channels";
    if (l.blockalign == 0)
        return "a block align of 0";
    if (l.coding == WavCoding::other)
        return "a compressed coding (only PCM and floating-point samples are played)";
    if (bytes == 0 || l.blockalign != l.channels * bytes)
        return "a block align that does not fit the channels and bits per sample";
    if (l.coding == WavCoding::pcm && bytes >= 1 && bytes <= 4)
        return nullptr;
    if (l.coding == WavCoding::ieeefloat && bytes == 4)
        return nullptr;
    return "a sample size that cannot be played";
}
