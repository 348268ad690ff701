#pragma once
// Builds WAV files byte by byte for the reader's tests: chunks with any id, size and payload, so
// that malformed, truncated and unusual layouts are as easy to write as ordinary ones; and reads back
// the fields and samples of a file the programs wrote.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/wav/bytesource.h"
#include "core/wav/wavwalk.h"

namespace wavbytes {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& b, unsigned v)
{
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}

inline void put32(Bytes& b, std::uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

inline void append(Bytes& b, const Bytes& more)
{
    b.insert(b.end(), more.begin(), more.end());
}

inline void puttext(Bytes& b, const char* text)
{
    b.insert(b.end(), text, text + std::strlen(text));
}

// A chunk: 4-byte id, u32 size (the payload's length unless given) and the payload, unpadded.
inline Bytes chunk(const char* id, const Bytes& payload, std::optional<std::uint32_t> size = {})
{
    Bytes b(id, id + 4);
    b.reserve(8 + payload.size());
    put32(b, size ? *size : static_cast<std::uint32_t>(payload.size()));
    append(b, payload);
    return b;
}

// The 16 common bytes of a format chunk's payload, followed by `extra` (extra size and tag fields).
inline Bytes fmtpayload(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits, const Bytes& extra = {})
{
    const unsigned align = channels * (bits / 8);
    Bytes b;
    put16(b, tag);
    put16(b, channels);
    put32(b, rate);
    put32(b, rate * align);
    put16(b, align);
    put16(b, bits);
    append(b, extra);
    return b;
}

// A PCM mono format chunk with a block align of its own: samples of `bits` in containers of `align`
// bytes (12 bits in 2), or a block align that does not fit them.
inline Bytes fmtaligned(unsigned bits, unsigned align, std::uint32_t rate = 8000)
{
    Bytes b;
    put16(b, 1);
    put16(b, 1);
    put32(b, rate);
    put32(b, rate * align);
    put16(b, align);
    put16(b, bits);
    return chunk("fmt ", b);
}

inline Bytes fmtchunk(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits, const Bytes& extra = {})
{
    return chunk("fmt ", fmtpayload(tag, channels, rate, bits, extra));
}

// The usual PCM mono 16-bit format chunk at 8000 samples per second.
inline Bytes fmt16()
{
    return fmtchunk(1, 1, 8000, 16);
}

inline Bytes pcm16(std::initializer_list<int> samples)
{
    Bytes b;
    for (int s : samples)
        put16(b, static_cast<unsigned>(s) & 0xFFFF);
    return b;
}

// "RIFF", the RIFF size (length of what follows unless given), "WAVE" and the chunks.
inline Bytes riff(std::initializer_list<Bytes> chunks, std::optional<std::uint32_t> riffsize = {})
{
    Bytes body;
    puttext(body, "WAVE");
    for (const Bytes& c : chunks)
        append(body, c);
    Bytes b;
    puttext(b, "RIFF");
    put32(b, riffsize ? *riffsize : static_cast<std::uint32_t>(body.size()));
    append(b, body);
    return b;
}

// One run of the chunk walk over bytes in memory, with its log.
struct Walk {
    WavVerdict verdict;
    std::vector<std::string> lines;
    SignalDescriptor d;
};

inline Walk walk(const Bytes& bytes, const std::string& name = "x.wav", SignalDescriptor start = {})
{
    Walk w{WavVerdict::Valid, {}, start};
    MemorySource in(bytes.data(), bytes.size());
    w.verdict = walkwav(
        in, name, [&](const std::string& l) { w.lines.push_back(l); }, w.d);
    return w;
}

// Reading back a written file: little-endian header fields and the 16-bit samples after a 44-byte
// header.
inline std::uint16_t u16at(const Bytes& b, size_t at)
{
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

inline std::uint32_t u32at(const Bytes& b, size_t at)
{
    return u16at(b, at) | static_cast<std::uint32_t>(u16at(b, at + 2)) << 16;
}

inline std::vector<int> samplesof(const Bytes& b)
{
    std::vector<int> s;
    for (size_t at = 44; at + 1 < b.size(); at += 2)
        s.push_back(static_cast<std::int16_t>(u16at(b, at)));
    return s;
}

}  // namespace wavbytes
