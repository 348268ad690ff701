// The player's layout walk on its own: pad bytes, the chunk limit, sizes near 2^32, the format that
// counts, extensible formats, files it refuses, and what can be streamed; and the same samples as the
// reader's walk wherever the reader accepts a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "core/wav/wavlayout.h"
#include "core/wav/wavwalk.h"
#include "support/wavbytes.h"

namespace {

using wavbytes::append;
using wavbytes::Bytes;
using wavbytes::chunk;
using wavbytes::fmt16;
using wavbytes::fmtchunk;
using wavbytes::fmtpayload;
using wavbytes::pcm16;
using wavbytes::put16;
using wavbytes::put32;
using wavbytes::puttext;
using wavbytes::riff;

WavLayout layout(const Bytes& file)
{
    MemorySource in(file.data(), file.size());
    return wavlayout(in);
}

// A file of `size` bytes that holds the given bytes at their offsets and zeros elsewhere, without
// keeping the zeros: files of several GiB for the walk, which reads only chunk headers.
class SparseSource : public ByteSource {
public:
    SparseSource(std::uint64_t size, std::map<std::uint64_t, Bytes> parts) : size_(size), parts_(std::move(parts)) { }
    bool seek(std::uint64_t pos) override
    {
        pos_ = pos;
        return true;
    }
    std::size_t read(void* dst, std::size_t n) override
    {
        const std::size_t got = pos_ >= size_ ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - pos_));
        auto* out = static_cast<std::uint8_t*>(dst);
        std::fill(out, out + got, 0);
        for (const auto& [at, bytes] : parts_)
            for (std::size_t i = 0; i < bytes.size(); ++i)
                if (at + i >= pos_ && at + i < pos_ + got)
                    out[at + i - pos_] = bytes[i];
        pos_ += got;
        return got;
    }
    std::uint64_t size() const override { return size_; }

private:
    std::uint64_t size_, pos_ = 0;
    std::map<std::uint64_t, Bytes> parts_;
};

// A chunk header alone: id and size.
Bytes header(const char* id, std::uint32_t size)
{
    return chunk(id, {}, size);
}

TEST(WavLayout, OddChunksWithAndWithoutTheirPadByte)
{
    const Bytes odd = chunk("odd ", {1, 2, 3});  // 11 bytes
    // "RIFF" size "WAVE" (12), the format chunk (24), the odd chunk (11), then the data's header (8).
    const struct {
        const char* what;
        Bytes file;
        std::uint64_t dataoffset, databytes;
    } cases[] = {
        {"pad byte", riff({fmt16(), odd, Bytes{0}, chunk("data", pcm16({7, 8}))}), 12 + 24 + 11 + 1 + 8, 4},
        {"pad byte left out", riff({fmt16(), odd, chunk("data", pcm16({7, 8}))}), 12 + 24 + 11 + 8, 4},
        // After the odd payload come bytes that do not look like a chunk id (01h "dat"): a pad byte is
        // assumed, so the next header starts one byte on, at "data".
        {"no chunk id after the payload", riff({fmt16(), odd, Bytes{1}, chunk("data", pcm16({7, 8}))}),
         12 + 24 + 11 + 1 + 8, 4},
        // An odd data chunk counts its own bytes only; the pad and a later chunk are not samples.
        {"odd data, pad, list", riff({fmtchunk(1, 1, 8000, 8), chunk("data", {1, 2, 3}), Bytes{0}, chunk("LIST", {})}),
         12 + 24 + 8, 3},
    };
    for (const auto& c : cases) {
        const WavLayout l = layout(c.file);
        EXPECT_EQ(l.coding, WavCoding::pcm) << c.what;
        EXPECT_EQ(l.dataoffset, c.dataoffset) << c.what;
        EXPECT_EQ(l.databytes, c.databytes) << c.what;
    }
}

TEST(WavLayout, NoMoreThanAThousandChunksAreWalked)
{
    // The format chunk, `junk` empty chunks, the data chunk: data as chunk 1000 is found, as chunk
    // 1001 it is not.
    for (const int junk : {997, 998, 999, 5000}) {
        Bytes body = fmt16();
        for (int i = 0; i < junk; ++i)
            append(body, chunk("JUNK", {}));
        append(body, chunk("data", pcm16({1, 2})));
        Bytes file;
        puttext(file, "RIFF");
        put32(file, static_cast<std::uint32_t>(4 + body.size()));
        puttext(file, "WAVE");
        append(file, body);
        const WavLayout l = layout(file);
        EXPECT_EQ(l.coding, junk <= 998 ? WavCoding::pcm : WavCoding::none) << junk;
    }
}

TEST(WavLayout, SizesNearTwoToTheThirtyTwo)
{
    const std::uint64_t gib = 1ull << 30;
    const Bytes start = [] {
        Bytes b;
        puttext(b, "RIFF");
        put32(b, 0xFFFFFFFFu);  // a RIFF size near 4 GiB: 64-bit arithmetic, no wrap
        puttext(b, "WAVE");
        append(b, fmt16());
        return b;
    }();
    // A data chunk at 36 in a file of 5 GiB: its size taken as given, FFFFFFFFh running to the end.
    {
        SparseSource in(5 * gib, {{0, start}, {36, header("data", 0xFFFFFFFEu)}});
        const WavLayout l = wavlayout(in);
        EXPECT_EQ(l.dataoffset, 44u);
        EXPECT_EQ(l.databytes, 0xFFFFFFFEu);
    }
    {
        SparseSource in(5 * gib, {{0, start}, {36, header("data", 0xFFFFFFFFu)}});
        const WavLayout l = wavlayout(in);
        EXPECT_EQ(l.dataoffset, 44u);
        EXPECT_EQ(l.databytes, 5 * gib - 44);
    }
    // A data chunk that claims 4 GiB of a file of 100 bytes is cut at the end of the file.
    {
        SparseSource in(100, {{0, start}, {36, header("data", 0xFFFFFFFEu)}});
        EXPECT_EQ(wavlayout(in).databytes, 100u - 44);
    }
    // A chunk of nearly 4 GiB before the data: the data after it is found where it lies, 4 GiB on,
    // but a payload that starts beyond 4 GiB is refused, as the reader's 32-bit offset refuses it.
    {
        const std::uint64_t next = 36 + 8 + 0xFFFFFFF0u;
        SparseSource in(next + 16, {{0, start}, {36, header("JUNK", 0xFFFFFFF0u)}, {next, header("data", 4)}});
        EXPECT_EQ(wavlayout(in).coding, WavCoding::none);
    }
    // A chunk whose size runs past the end of the file ends the walk: no data, and no wrap to an
    // earlier position.
    {
        SparseSource in(200, {{0, start}, {36, header("JUNK", 0xFFFFFFFFu)}, {44, header("data", 4)}});
        EXPECT_EQ(wavlayout(in).coding, WavCoding::none);
    }
}

TEST(WavLayout, TheLastFormatChunkCountsAlsoAfterTheData)
{
    const WavLayout l =
        layout(riff({fmtchunk(1, 2, 44100, 24), chunk("data", pcm16({1, 2, 3})), fmtchunk(3, 1, 8000, 32)}));
    EXPECT_EQ(l.coding, WavCoding::ieeefloat);
    EXPECT_EQ(l.channels, 1);
    EXPECT_EQ(l.rate, 8000u);
    EXPECT_EQ(l.bits, 32);
    EXPECT_EQ(l.blockalign, 4);
    EXPECT_EQ(l.dataoffset, 12u + 24 + 8);
    EXPECT_EQ(l.databytes, 6u);
    // The reader accepts this file too, at the same offset, but counts the samples by the format met
    // before the data: 6 bytes of 24-bit samples are 2, where the player reads 3 of 16 bits.
    const Bytes changed = riff({fmtchunk(1, 2, 44100, 24), chunk("data", pcm16({1, 2, 3})), fmt16()});
    SignalDescriptor d;
    MemorySource in(changed.data(), changed.size());
    ASSERT_EQ(walkwav(
                  in, "x.wav", [](const std::string&) {}, d),
              WavVerdict::Valid);
    EXPECT_EQ(d.dataoffset, layout(changed).dataoffset);
    EXPECT_EQ(d.nsamples, 2u);
    EXPECT_EQ(layout(changed).databytes / 2, 3u);
    // A format chunk only after the data: the data came before any format.
    EXPECT_EQ(layout(riff({chunk("data", pcm16({1})), fmt16()})).coding, WavCoding::none);
}

// An extensible format chunk: cbSize 22, valid bits, channel mask, and the sub-format GUID whose
// first two bytes are the coding's tag.
Bytes extensible(unsigned subtag, unsigned channels, unsigned bits, std::size_t keep = 40)
{
    Bytes extra;
    put16(extra, 22);
    put16(extra, bits);
    put32(extra, 3);
    put16(extra, subtag);
    const std::uint8_t rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    extra.insert(extra.end(), rest, rest + 14);
    Bytes payload = fmtpayload(0xFFFE, channels, 48000, bits, extra);
    payload.resize(keep);
    return chunk("fmt ", payload);
}

TEST(WavLayout, ExtensibleFormatsTakeTheirSubFormat)
{
    const struct {
        const char* what;
        Bytes fmt;
        WavCoding coding;
        int streambytes;
    } cases[] = {
        {"PCM, 24 bits, stereo", extensible(1, 2, 24), WavCoding::pcm, 3},
        {"float, 32 bits", extensible(3, 1, 32), WavCoding::ieeefloat, 4},
        {"ADPCM", extensible(2, 1, 16), WavCoding::other, 0},
        {"cut before the sub-format", extensible(1, 2, 16, 24), WavCoding::other, 0},
    };
    for (const auto& c : cases) {
        const WavLayout l = layout(riff({c.fmt, chunk("data", Bytes(12, 0))}));
        EXPECT_EQ(l.coding, c.coding) << c.what;
        EXPECT_EQ(l.rate, 48000u) << c.what;
        EXPECT_EQ(streambytes(l), c.streambytes) << c.what;
    }
}

TEST(WavLayout, FilesWithoutALayout)
{
    Bytes notriff = riff({fmt16(), chunk("data", pcm16({1}))});
    notriff[0] = 'X';
    Bytes notwave = riff({fmt16(), chunk("data", pcm16({1}))});
    notwave[8] = 'X';
    const Bytes cases[] = {
        {},
        Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V'},
        notriff,
        notwave,
        riff({fmt16()}),                                                      // no data chunk
        riff({chunk("data", pcm16({1, 2}))}),                                 // no format chunk
        riff({fmt16(), chunk("LIST", {}), Bytes{'d', 'a', 't', 'a', 2, 0}}),  // a data header cut short
    };
    for (const Bytes& file : cases) {
        const WavLayout l = layout(file);
        EXPECT_EQ(l.coding, WavCoding::none) << file.size();
        EXPECT_EQ(l.dataoffset, 0u);
        EXPECT_EQ(l.databytes, 0u);
    }
}

// Where the RIFF size is too small (a writer that did not count every chunk), the walk reads on while
// it has met no data chunk, and stops at the RIFF size once it has; the reader stops there in both
// cases.
TEST(WavLayout, PastTheRiffSizeOnlyWhileNoDataChunkIsMet)
{
    const Bytes small = riff({fmt16(), chunk("data", pcm16({1, 2, 3}))}, 4);
    const WavLayout l = layout(small);
    EXPECT_EQ(l.dataoffset, 44u);
    EXPECT_EQ(l.databytes, 6u);
    SignalDescriptor d;
    MemorySource in(small.data(), small.size());
    EXPECT_NE(walkwav(
                  in, "x.wav", [](const std::string&) {}, d),
              WavVerdict::Valid);

    // A RIFF size that ends after the first data chunk: a later one is not looked at.
    const Bytes first = riff({fmt16(), chunk("data", pcm16({1, 2}))});
    Bytes two = first;
    append(two, chunk("data", pcm16({3, 4, 5})));
    EXPECT_EQ(layout(two).databytes, 4u);
}

// A streamed file (a RIFF size of 0, as the writer left it before it knew the length, or FFFFFFFFh) is
// read to its end by both walks alike; in one, a data size of 0 gives no length either, and the
// samples run to the end of the file. Elsewhere a data size of 0 is an empty chunk.
TEST(WavLayout, BothWalksReadAStreamedFileToItsEnd)
{
    const auto data = [](std::uint32_t size, const Bytes& samples) { return chunk("data", samples, size); };
    const Bytes three = pcm16({1, 2, 3});
    const Bytes list = chunk("LIST", Bytes{'I', 'N', 'F', 'O'});
    Bytes seven = three;
    seven.push_back(9);
    const struct {
        const char* what;
        Bytes file;
        WavVerdict verdict;
        std::uint32_t nsamples;
        std::uint64_t databytes;
    } cases[] = {
        {"RIFF 0, data sized", riff({list, fmt16(), data(6, three)}, 0), WavVerdict::Valid, 3, 6},
        {"RIFF 0, data 0", riff({fmt16(), data(0, three)}, 0), WavVerdict::Valid, 3, 6},
        {"RIFF 0, data FFFFFFFFh", riff({fmt16(), data(0xFFFFFFFFu, three)}, 0), WavVerdict::Valid, 3, 6},
        {"RIFF 0, data 0, half a sample more", riff({fmt16(), data(0, seven)}, 0), WavVerdict::Valid, 3, 7},
        {"RIFF FFFFFFFFh, data 0", riff({fmt16(), data(0, three)}, 0xFFFFFFFFu), WavVerdict::Valid, 3, 6},
        {"RIFF 0, data 0, no sample yet", riff({fmt16(), data(0, {})}, 0), WavVerdict::EmptyData, 0, 0},
        {"RIFF sized, data 0", riff({fmt16(), data(0, {}), list}), WavVerdict::EmptyData, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines;
        SignalDescriptor d;
        MemorySource in(c.file.data(), c.file.size());
        EXPECT_EQ(walkwav(
                      in, "x.wav", [&](const std::string& l) { lines.push_back(l); }, d),
                  c.verdict);
        EXPECT_EQ(d.nsamples, c.nsamples);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Unsupported format"), 0);
        const WavLayout l = layout(c.file);
        EXPECT_EQ(l.databytes, c.databytes);
        EXPECT_EQ(l.dataoffset, d.dataoffset);
    }
}

TEST(WavLayout, WhatTheSoundOutputCanStream)
{
    const auto with = [](WavCoding coding, std::uint16_t channels, std::uint16_t bits, std::uint16_t align,
                         std::uint32_t rate = 8000) {
        WavLayout l;
        l.coding = coding;
        l.channels = channels;
        l.bits = bits;
        l.blockalign = align;
        l.rate = rate;
        return l;
    };
    const struct {
        WavLayout l;
        int bytes;
        const char* why;
    } cases[] = {
        {with(WavCoding::pcm, 1, 8, 1), 1, nullptr},
        {with(WavCoding::pcm, 2, 16, 4), 2, nullptr},
        {with(WavCoding::pcm, 8, 24, 24), 3, nullptr},
        {with(WavCoding::pcm, 1, 32, 4), 4, nullptr},
        {with(WavCoding::ieeefloat, 2, 32, 8), 4, nullptr},
        {with(WavCoding::ieeefloat, 1, 64, 8), 0, "a sample size that cannot be played"},
        {with(WavCoding::none, 1, 16, 2), 0, "no format chunk before a data chunk"},
        {with(WavCoding::pcm, 1, 16, 2, 0), 0, "a sampling rate of 0"},
        {with(WavCoding::pcm, 9, 16, 18), 0, "not 1 to 8 channels"},
        {with(WavCoding::pcm, 0, 16, 0), 0, "not 1 to 8 channels"},
        {with(WavCoding::pcm, 1, 16, 0), 0, "a block align of 0"},
        {with(WavCoding::other, 1, 4, 256), 0, "a compressed coding (only PCM and floating-point samples are played)"},
        {with(WavCoding::pcm, 2, 16, 2), 0, "a block align that does not fit the channels and bits per sample"},
        // Fewer bits than a container of 1 to 4 bytes play as samples of the container, as the reader
        // reads them; a container too small for them, or of no bytes, does not play.
        {with(WavCoding::pcm, 1, 12, 2), 2, nullptr},
        {with(WavCoding::pcm, 1, 20, 3), 3, nullptr},
        {with(WavCoding::pcm, 2, 12, 4), 2, nullptr},
        {with(WavCoding::pcm, 1, 24, 4), 4, nullptr},
        {with(WavCoding::pcm, 1, 4, 1), 1, nullptr},
        {with(WavCoding::pcm, 1, 24, 2), 0, "a block align that does not fit the channels and bits per sample"},
        {with(WavCoding::pcm, 1, 12, 1), 0, "a block align that does not fit the channels and bits per sample"},
        {with(WavCoding::pcm, 2, 12, 3), 0, "a block align that does not fit the channels and bits per sample"},
        {with(WavCoding::pcm, 1, 36, 5), 0, "a sample size that cannot be played"},
        {with(WavCoding::ieeefloat, 1, 24, 4), 0, "a block align that does not fit the channels and bits per sample"},
        {with(WavCoding::pcm, 1, 40, 5), 0, "a sample size that cannot be played"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(streambytes(c.l), c.bytes) << c.l.channels << " " << c.l.bits;
        const char* why = whyunplayable(c.l);
        EXPECT_EQ(why ? std::string(why) : std::string(), c.why ? std::string(c.why) : std::string())
            << c.l.channels << " " << c.l.bits;
    }
}

// The player walks a file as the reader does: the same pad bytes, the same (last) data chunk, the same
// count of samples where the header promises more than the file holds. A file the reader refuses for
// having its data past the 1000 chunks it walks gives the player no data either.
TEST(WavLayout, ThePlayerTakesTheSamplesTheReaderTakes)
{
    using namespace wavbytes;
    const Bytes odd = chunk("odd ", {1, 2, 3});
    Bytes many = fmt16();
    for (int i = 0; i < 1000; ++i)
        append(many, chunk("JUNK", {}));
    append(many, chunk("data", pcm16({1})));
    Bytes manyfile;
    puttext(manyfile, "RIFF");
    put32(manyfile, static_cast<std::uint32_t>(4 + many.size()));
    puttext(manyfile, "WAVE");
    append(manyfile, many);
    const struct {
        const char* what;
        Bytes file;
        bool accepted;
    } cases[] = {
        {"two data chunks", riff({fmt16(), chunk("data", pcm16({1, 2})), chunk("data", pcm16({3, 4, 5}))}), true},
        {"odd chunk, pad byte, data", riff({fmt16(), odd, Bytes{0}, chunk("data", pcm16({7, 8}))}), true},
        {"odd chunk without pad byte, data", riff({fmt16(), odd, chunk("data", pcm16({7, 8}))}), true},
        {"odd data, pad byte, list",
         riff({fmtchunk(1, 1, 8000, 8), chunk("data", {1, 2, 3}), Bytes{0}, chunk("LIST", {})}), true},
        {"data cut short", riff({fmt16(), chunk("data", pcm16({1, 2, 3}), 4000)}), true},
        {"data of unknown length", riff({fmt16(), chunk("data", pcm16({1, 2, 3, 4}), 0xFFFFFFFFu)}, 0xFFFFFFFFu), true},
        {"format after the data", riff({fmtchunk(1, 2, 8000, 16), chunk("data", pcm16({1, 2})), fmt16()}), true},
        {"data after 1000 chunks", manyfile, false},
        {"data before format", riff({chunk("data", pcm16({1})), fmt16()}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SignalDescriptor d;
        MemorySource in(c.file.data(), c.file.size());
        const WavVerdict v = walkwav(
            in, "x.wav", [](const std::string&) {}, d);
        EXPECT_EQ(v == WavVerdict::Valid, c.accepted);
        const WavLayout l = layout(c.file);
        if (!c.accepted) {
            EXPECT_EQ(l.coding, WavCoding::none);
            continue;
        }
        EXPECT_EQ(l.dataoffset, d.dataoffset);
        EXPECT_EQ(l.databytes / d.bytespersample, d.nsamples);
    }
}

}  // namespace
