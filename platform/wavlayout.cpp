/*
 * Finds the samples of a WAV file by walking its RIFF chunks, and decides whether their layout can
 * be streamed as it is. wavlayout reads each chunk header at an absolute offset, takes the format
 * from "fmt " and stops at the first "data" chunk. streambytes then judges the resulting layout
 * without touching the file.
 */
#include "platform/wavlayout.h"

#include <cstring>
#include <sys/types.h>

namespace plat {

namespace {

constexpr int maxchunks = 10000;  // a walk through chunk headers ends after this many

std::uint16_t u16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t u32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(u16(p)) | (static_cast<std::uint32_t>(u16(p + 2)) << 16);
}

bool readat(std::FILE* f, std::uint64_t offset, unsigned char* to, std::size_t n)
{
    return ::fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(to, 1, n, f) == n;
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
bool readformat(std::FILE* f, std::uint64_t offset, std::uint32_t size, WavLayout& l)
{
    unsigned char b[40] = {};
    const std::size_t n = size < sizeof b ? size : sizeof b;
    // The first 16 bytes hold every field read below, so a shorter chunk fails and leaves `l` as
    // it was.
    if (n < 16 || !readat(f, offset, b, n))
        return false;
    std::uint16_t tag = u16(b);
    if (tag == 0xFFFE)
        tag = n >= 26 ? u16(b + 24) : 0;
    l.coding = codingof(tag);
    l.channels = u16(b + 2);
    l.rate = u32(b + 4);
    l.blockalign = u16(b + 12);
    l.bits = u16(b + 14);
    return true;
}

}  // namespace

WavLayout wavlayout(std::FILE* f, std::uint64_t filesize)
{
    WavLayout l;
    unsigned char h[12];
    if (filesize < 12 || !readat(f, 0, h, 12) || std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0)
        return l;
    bool format = false;
    std::uint64_t pos = 12;
    for (int chunk = 0; chunk < maxchunks && pos + 8 <= filesize; ++chunk) {
        if (!readat(f, pos, h, 8))
            break;
        const std::uint32_t size = u32(h + 4);
        const std::uint64_t payload = pos + 8;
        if (std::memcmp(h, "fmt ", 4) == 0) {
            // A later format chunk replaces an earlier one, and an unreadable one clears `format`,
            // so data after it is refused.
            format = readformat(f, payload, size, l);
        } else if (std::memcmp(h, "data", 4) == 0) {
            if (!format)
                break;
            l.dataoffset = payload;
            // A declared size beyond the end of the file is cut: 0xFFFFFFFF with 8000 bytes left
            // gives 8000. The loop condition keeps payload within filesize, so the subtraction
            // cannot wrap.
            l.databytes = size < filesize - payload ? size : filesize - payload;
            return l;
        }
        // Chunks are padded to even length: size 3 advances 4 bytes past the payload. The 64-bit
        // sum cannot wrap on a huge size.
        pos = payload + size + (size & 1);
    }
    // A fresh layout, so that format fields already read into `l` are not returned without data.
    return WavLayout{};
}

int streambytes(const WavLayout& l)
{
    const int bytes = l.bits / 8;
    // The remainder test refuses 20 bits, which would otherwise count as 2 bytes; 16-bit stereo
    // needs a block align of 4.
    if (l.bits % 8 != 0 || l.rate == 0 || l.channels < 1 || l.channels > 8 || l.blockalign != l.channels * bytes)
        return 0;
    if (l.coding == WavCoding::pcm && bytes >= 1 && bytes <= 4)
        return bytes;
    if (l.coding == WavCoding::ieeefloat && bytes == 4)
        return bytes;
    return 0;
}

}  // namespace plat
