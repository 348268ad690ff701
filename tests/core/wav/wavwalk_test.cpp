// The chunk walk on WAV layouts built byte by byte: its log line for line, the descriptor it fills,
// and its verdict on malformed, truncated and unusual files.
#include "core/wav/wavwalk.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/testfiles.h"
#include "support/wavbytes.h"

using namespace wavbytes;
using Lines = std::vector<std::string>;

namespace {

Bytes text(const char* t)
{
    Bytes b;
    puttext(b, t);
    return b;
}

// The lines with which a rejection ends the log.
bool isreason(const std::string& l)
{
    static const Lines reasons = {"Not a RIFF format file",
                                  "Not a WAVE file",
                                  "Format chunk not defined before data chunk",
                                  "Unsupported format",
                                  "Stereo files are not supported",
                                  "No data chunk found",
                                  "The data chunk holds no samples"};
    return std::find(reasons.begin(), reasons.end(), l) != reasons.end() ||
        l.rfind("Unsupported sample size: ", 0) == 0;
}

int countreasons(const Lines& lines)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), isreason));
}

}  // namespace

TEST(WavWalk, MinimalSixteenBitFileLogsEveryFieldInOrder)
{
    const Walk w = walk(testsupport::makeWav({1, -2, 3, -4, 5}, 11025, 16), "tone.wav");
    const Lines expected = {
        "Reading file tone.wav:",
        "File size: 54 bytes",  // 44-byte header + 5 samples of 2 bytes
        "Chunk ID: fmt ; Size 16",
        "  Format tag 0001h:  ",
        "WAVE_FORMAT_PCM",
        "  1 channels",
        "  11025 samples per second",
        "  22050 average bytes per second",
        "  Block align 2",
        "  16 bits per sample",
        "Chunk ID: data; Size 10",
    };
    EXPECT_EQ(w.lines, expected);
    EXPECT_EQ(w.verdict, WavVerdict::Valid);
    EXPECT_EQ(w.d.samplerate, 11025.0);
    EXPECT_EQ(w.d.nchannels, 1);
    EXPECT_EQ(w.d.bytespersample, 2);
    EXPECT_EQ(w.d.dataoffset, 44u);
    EXPECT_EQ(w.d.nsamples, 5u);
}

TEST(WavWalk, EightBitFileHasOneBytePerSample)
{
    const Walk w = walk(testsupport::makeWav({0, 127, -128}, 8000, 8));
    EXPECT_EQ(w.verdict, WavVerdict::Valid);
    EXPECT_EQ(w.d.bytespersample, 1);
    EXPECT_EQ(w.d.nsamples, 3u);
    EXPECT_EQ(w.lines.back(), "Chunk ID: data; Size 3");
}

TEST(WavWalk, UnknownChunkBeforeFormatIsLoggedAndSkipped)
{
    const Walk w = walk(riff({chunk("LIST", text("INFO")), fmt16(), chunk("data", pcm16({9, 8}))}));
    ASSERT_EQ(w.verdict, WavVerdict::Valid);
    EXPECT_EQ(w.lines[2], "Chunk ID: LIST; Size 4");
    EXPECT_EQ(w.lines[3], "Warning: Unknown chunk");
    EXPECT_EQ(w.lines[4], "Chunk ID: fmt ; Size 16");
    EXPECT_EQ(w.d.dataoffset, 12u + 12 + 24 + 8);
    EXPECT_EQ(w.d.nsamples, 2u);
}

TEST(WavWalk, OddSizedChunkIsFollowedWithoutPadByte)
{
    // The data chunk starts right after the three payload bytes, not at the next even offset.
    const Walk w = walk(riff({fmt16(), chunk("odd ", {1, 2, 3}), chunk("data", pcm16({7}))}));
    ASSERT_EQ(w.verdict, WavVerdict::Valid);
    EXPECT_EQ(w.d.dataoffset, 12u + 24 + 11 + 8);
    EXPECT_EQ(w.lines[w.lines.size() - 1], "Chunk ID: data; Size 2");
}

TEST(WavWalk, PaddedChunkAfterOddDataIsReadOneByteEarly)
{
    // A writer that pads puts a zero byte after the odd payload. The walk looks for the next chunk
    // on that pad byte, so the id it reads is 00 'L' 'I' 'S' (shown up to the zero: empty) and the
    // size is the bytes 'T' 04 00 00: 0x54 + 0x400 = 1108.
    Bytes file = riff({fmtchunk(1, 1, 8000, 8), chunk("data", {1, 2, 3}), Bytes{0}, chunk("LIST", text("INFO"))});
    const Walk w = walk(file);
    ASSERT_GE(w.lines.size(), 3u);
    EXPECT_EQ(w.lines[w.lines.size() - 2], "Chunk ID: ; Size 1108");
    EXPECT_EQ(w.lines.back(), "Warning: Unknown chunk");
    EXPECT_EQ(w.verdict, WavVerdict::Valid);
    EXPECT_EQ(w.d.nsamples, 3u);
}

TEST(WavWalk, NothingBeyondTheRiffSizeIsRead)
{
    // RIFF size covers "WAVE" and the format chunk only: the data chunk after it is never met.
    const Walk cut = walk(riff({fmt16(), chunk("data", pcm16({1, 2}))}, 4 + 24));
    EXPECT_EQ(cut.verdict, WavVerdict::NoData);
    EXPECT_EQ(cut.lines.back(), "No data chunk found");
    EXPECT_EQ(std::count(cut.lines.begin(), cut.lines.end(), "Chunk ID: data; Size 4"), 0);

    // RIFF size ends after the data chunk: a trailing chunk is not logged.
    const Walk trailing = walk(riff({fmt16(), chunk("data", pcm16({1, 2})), chunk("LIST", text("INFO"))}, 4 + 24 + 12));
    EXPECT_EQ(trailing.verdict, WavVerdict::Valid);
    EXPECT_EQ(trailing.lines.back(), "Chunk ID: data; Size 4");
}

TEST(WavWalk, RiffSizeNearFourGigabytesDoesNotWrap)
{
    // Recorders that stream without knowing the length write 0xFFFFFFFF; 8 + that in 32 bits would
    // be a file size of 7 bytes and no chunk would be read at all.
    const Walk w = walk(riff({fmt16(), chunk("data", pcm16({1, 2, 3}))}, 0xFFFFFFFFu));
    EXPECT_EQ(w.lines[1], "File size: 4294967303 bytes");
    EXPECT_EQ(w.verdict, WavVerdict::Valid);
    EXPECT_EQ(w.d.nsamples, 3u);
}

TEST(WavWalk, EighteenBytePcmFormatIsReadAsItsFirstSixteen)
{
    const Walk w = walk(riff({fmtchunk(1, 1, 8000, 16, {0, 0}), chunk("data", pcm16({1}))}));
    EXPECT_EQ(w.verdict, WavVerdict::Valid);
    EXPECT_EQ(w.lines[2], "Chunk ID: fmt ; Size 18");
    EXPECT_EQ(w.lines[9], "  16 bits per sample");
    EXPECT_EQ(w.lines[10], "Chunk ID: data; Size 2");
    EXPECT_EQ(w.lines.size(), 11u);
}

TEST(WavWalk, LastFormatChunkDecides)
{
    const Walk mono = walk(riff({fmtchunk(1, 2, 8000, 16), chunk("data", pcm16({1, 2})), fmtchunk(1, 1, 4000, 16)}));
    EXPECT_EQ(mono.verdict, WavVerdict::Valid);
    EXPECT_EQ(mono.d.samplerate, 4000.0);
    const Walk stereo = walk(riff({fmtchunk(1, 1, 8000, 16), chunk("data", pcm16({1, 2})), fmtchunk(1, 2, 8000, 16)}));
    EXPECT_EQ(stereo.verdict, WavVerdict::Stereo);
}

TEST(WavWalk, DataStartingBeyondSixteenBitOffsetsIsPlacedExactly)
{
    const Walk w = walk(riff({fmt16(), chunk("JUNK", Bytes(70000, 0)), chunk("data", pcm16({5, 6, 7}))}));
    ASSERT_EQ(w.verdict, WavVerdict::Valid);
    EXPECT_EQ(w.d.dataoffset, 12u + 24 + 8 + 70000 + 8);
    EXPECT_EQ(w.d.nsamples, 3u);
}

TEST(WavWalk, FormatTagsShowTheirNameAndTheirOwnFields)
{
    struct Case {
        unsigned tag;
        Bytes extra;     // extra size and the tag's own fields
        Lines expected;  // from the tag line to the last line of the format chunk
    };
    auto le = [](std::initializer_list<unsigned> v) {
        Bytes b;
        for (unsigned x : v)
            put16(b, x);
        return b;
    };
    const std::vector<Case> cases = {
        {0x0002,
         le({32, 500, 2, 256, 0, 512, 65280}),
         {"  Format tag 0002h:  ", "WAVE_FORMAT_ADPCM", "  32 bytes of extra information", "  500 samples per block",
          "  2 coefficients:", "    256  0", "    512  65280"}},
        {0x0011,
         le({2, 505}),
         {"  Format tag 0011h:  ", "WAVE_FORMAT_DVI_ADPCM or WAVE_FORMAT_IMA_ADPCM", "  2 bytes of extra information",
          "  505 samples per block"}},
        {0x0022,
         le({2, 240}),
         {"  Format tag 0022h:  ", "WAVE_FORMAT_DSPGROUP_TRUESPEECH", "  2 bytes of extra information",
          "  240 samples per block"}},
        {0x0021,
         le({2, 7}),
         {"  Format tag 0021h:  ", "WAVE_FORMAT_SONARC", "  2 bytes of extra information", "  7 CompType"}},
        {0x0200,
         le({2, 3}),
         {"  Format tag 0200h:  ", "WAVE_FORMAT_CREATIVE_ADPCM", "  2 bytes of extra information", "  Revision 3"}},
        {0x0006, le({0}), {"  Format tag 0006h:  ", "WAVE_FORMAT_ALAW", "  0 bytes of extra information"}},
        {0x0101, le({0}), {"  Format tag 0101h:  ", "IBM_FORMAT_MULAW", "  0 bytes of extra information"}},
        {0x0003, le({0}), {"  Format tag 0003h:  ", "WAVE_FORMAT_UNKNOWN", "  0 bytes of extra information"}},
        {0xFFFE, le({22}), {"  Format tag FFFEh:  ", "WAVE_FORMAT_UNKNOWN", "  22 bytes of extra information"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const Walk w = walk(riff({fmtchunk(c.tag, 1, 8000, 16, c.extra), chunk("data", pcm16({1}))}));
        EXPECT_EQ(w.verdict, WavVerdict::UnsupportedFormat);
        // Reading file, File size, Chunk ID of fmt, then the format lines: the tag and name, the four
        // common fields after them, and the extra ones.
        ASSERT_EQ(w.lines.size(), c.expected.size() + 10);
        EXPECT_EQ(Lines(w.lines.begin() + 3, w.lines.begin() + 5), Lines(c.expected.begin(), c.expected.begin() + 2));
        EXPECT_EQ(w.lines[9], "  16 bits per sample");
        EXPECT_EQ(Lines(w.lines.begin() + 10, w.lines.end() - 2), Lines(c.expected.begin() + 2, c.expected.end()));
        EXPECT_EQ(w.lines[w.lines.size() - 2], "Chunk ID: data; Size 2");
        EXPECT_EQ(w.lines.back(), "Unsupported format");
    }
}

TEST(WavWalk, RejectionsEndWithOneLineThatSaysWhy)
{
    struct Case {
        const char* what;
        Bytes file;
        WavVerdict verdict;
        std::string line;
    };
    Bytes notriff = testsupport::makeWav({1, 2}, 8000, 16);
    notriff[3] = 'X';
    Bytes notwave = testsupport::makeWav({1, 2}, 8000, 16);
    notwave[11] = 'X';
    const Bytes data = chunk("data", pcm16({1, 2}));
    const std::vector<Case> cases = {
        {"not RIFF", notriff, WavVerdict::NotRiff, "Not a RIFF format file"},
        {"not WAVE", notwave, WavVerdict::NotWave, "Not a WAVE file"},
        {"empty file", {}, WavVerdict::NotRiff, "Not a RIFF format file"},
        {"data before fmt", riff({data, fmt16()}), WavVerdict::DataBeforeFormat,
         "Format chunk not defined before data chunk"},
        {"no chunks", riff({}), WavVerdict::UnsupportedFormat, "Unsupported format"},
        {"float tag 3", riff({fmtchunk(3, 1, 8000, 32, {0, 0}), data}), WavVerdict::UnsupportedFormat,
         "Unsupported format"},
        {"stereo", riff({fmtchunk(1, 2, 8000, 16), data}), WavVerdict::Stereo, "Stereo files are not supported"},
        {"no channels", riff({fmtchunk(1, 0, 8000, 16), data}), WavVerdict::Stereo, "Stereo files are not supported"},
        {"4-bit", riff({fmtchunk(1, 1, 8000, 4), data}), WavVerdict::UnsupportedSampleSize,
         "Unsupported sample size: 4 bits per sample"},
        {"12-bit", riff({fmtchunk(1, 1, 8000, 12), data}), WavVerdict::UnsupportedSampleSize,
         "Unsupported sample size: 12 bits per sample"},
        {"24-bit", riff({fmtchunk(1, 1, 8000, 24), data}), WavVerdict::UnsupportedSampleSize,
         "Unsupported sample size: 24 bits per sample"},
        {"fmt without data", riff({fmt16()}), WavVerdict::NoData, "No data chunk found"},
        {"empty data", riff({fmt16(), chunk("data", {})}), WavVerdict::EmptyData, "The data chunk holds no samples"},
        {"half a sample", riff({fmt16(), chunk("data", {1})}), WavVerdict::EmptyData,
         "The data chunk holds no samples"},
        {"huge chunk size jumps past the end", riff({fmt16(), chunk("JUNK", {}, 0xFFFFFFFFu), data}, 0xFFFFFFFFu),
         WavVerdict::NoData, "No data chunk found"},
        {"chunk size lands near 4 GiB", riff({fmt16(), chunk("JUNK", {}, 0xFFFFFFD0u), data}, 0xFFFFFFFFu),
         WavVerdict::NoData, "No data chunk found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Walk w = walk(c.file);
        EXPECT_EQ(w.verdict, c.verdict);
        ASSERT_FALSE(w.lines.empty());
        EXPECT_EQ(w.lines.back(), c.line);
        EXPECT_EQ(countreasons(w.lines), 1);
    }
}

TEST(WavWalk, EveryTruncationEndsWithAVerdict)
{
    // A file with an unknown chunk, an ADPCM-sized format chunk read as PCM and data, cut after every
    // byte. Until the data chunk's header is whole the file is rejected with one reason; from there on
    // the header describes the data even if the payload is cut (reads past the end then fail).
    const Bytes full =
        riff({chunk("LIST", text("INFO")), fmtchunk(1, 1, 8000, 16, {0, 0}), chunk("data", pcm16({1, 2, 3}))});
    const std::size_t dataheaderend = full.size() - 6;
    for (std::size_t n = 0; n <= full.size(); ++n) {
        SCOPED_TRACE(n);
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        const Walk w = walk(cut);
        if (n < dataheaderend) {
            EXPECT_NE(w.verdict, WavVerdict::Valid);
            EXPECT_EQ(countreasons(w.lines), 1);
            EXPECT_TRUE(isreason(w.lines.back()));
        } else {
            EXPECT_EQ(w.verdict, WavVerdict::Valid);
            EXPECT_EQ(w.d.nsamples, 3u);
        }
    }
}

TEST(WavWalk, CoefficientListStopsAtTheEndOfTheFile)
{
    // An ADPCM format chunk that announces 65535 coefficient pairs in a file that holds two.
    Bytes extra;
    for (unsigned v : {32u, 500u, 65535u, 1u, 2u, 3u, 4u})
        put16(extra, v);
    const Walk w = walk(riff({fmtchunk(2, 1, 8000, 4, extra)}));
    EXPECT_EQ(w.verdict, WavVerdict::UnsupportedFormat);
    EXPECT_EQ(std::count(w.lines.begin(), w.lines.end(), "    1  2"), 1);
    EXPECT_EQ(std::count(w.lines.begin(), w.lines.end(), "    3  4"), 1);
    EXPECT_LT(w.lines.size(), 20u);
}

TEST(WavWalk, ChunkIdWithControlBytesStaysOneLine)
{
    const Walk w = walk(riff({chunk("a\nb\t", {}), fmt16(), chunk("data", pcm16({1}))}));
    EXPECT_EQ(w.lines[2], "Chunk ID: a?b?; Size 0");
    EXPECT_EQ(w.verdict, WavVerdict::Valid);
}

TEST(WavWalk, ChunkIdBytesOutsidePrintableAsciiShowAsQuestionMarks)
{
    const Walk w = walk(riff({chunk("\xe9t\x80\xff", {}), fmt16(), chunk("data", pcm16({1}))}));
    EXPECT_EQ(w.lines[2], "Chunk ID: ?t??; Size 0");
}

// A format field that its chunk's payload does not hold reads as 0, as one past the end of the file
// does, instead of being taken from the bytes of the next chunk.
TEST(WavWalk, FormatFieldsAreReadOnlyWithinTheirChunk)
{
    struct Case {
        const char* what;
        Bytes file;
        Lines expected;  // from the format tag line to the end of the log
    };
    Bytes adpcm;  // extra size, samples per block, 65535 coefficients of which the payload holds two
    for (unsigned v : {32u, 500u, 65535u, 1u, 2u, 3u, 4u})
        put16(adpcm, v);
    Bytes four;  // a format chunk of 4 bytes: tag and channels only
    put16(four, 1);
    put16(four, 1);
    const std::string datasize = "Chunk ID: data; Size 4";
    const std::vector<Case> cases = {
        {"tag 3 without extra size",
         riff({fmtchunk(3, 1, 8000, 32), chunk("data", pcm16({1, 2}))}),
         {"  Format tag 0003h:  ", "WAVE_FORMAT_UNKNOWN", "  1 channels", "  8000 samples per second",
          "  32000 average bytes per second", "  Block align 4", "  32 bits per sample",
          "  0 bytes of extra information", datasize, "Unsupported format"}},
        {"coefficients past the payload",
         riff({fmtchunk(2, 1, 8000, 4, adpcm), chunk("data", pcm16({5, 6}))}),
         {"  Format tag 0002h:  ", "WAVE_FORMAT_ADPCM", "  1 channels", "  8000 samples per second",
          "  0 average bytes per second", "  Block align 0", "  4 bits per sample", "  32 bytes of extra information",
          "  500 samples per block", "  65535 coefficients:", "    1  2", "    3  4", datasize, "Unsupported format"}},
        {"samples per block past the payload",
         riff({fmtchunk(0x11, 1, 8000, 4, {2, 0}), chunk("data", pcm16({1, 2}))}),
         {"  Format tag 0011h:  ", "WAVE_FORMAT_DVI_ADPCM or WAVE_FORMAT_IMA_ADPCM", "  1 channels",
          "  8000 samples per second", "  0 average bytes per second", "  Block align 0", "  4 bits per sample",
          "  2 bytes of extra information", "  0 samples per block", datasize, "Unsupported format"}},
        {"four-byte format chunk",
         riff({chunk("fmt ", four), chunk("data", pcm16({1, 2}))}),
         {"  Format tag 0001h:  ", "WAVE_FORMAT_PCM", "  1 channels", "  0 samples per second",
          "  0 average bytes per second", "  Block align 0", "  0 bits per sample", datasize,
          "Unsupported sample size: 0 bits per sample"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Walk w = walk(c.file);
        ASSERT_GT(w.lines.size(), 3u);
        EXPECT_EQ(Lines(w.lines.begin() + 3, w.lines.end()), c.expected);
    }
}

namespace {

// The chunk lines of a log.
long chunklines(const Lines& lines)
{
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.rfind("Chunk ID: ", 0) == 0; });
}

}  // namespace

// After 1000 chunks the walk stops logging them: one line gives the number of the rest (up to the
// RIFF size), and the verdict follows as at the end of the file.
TEST(WavWalk, LogEndsAfterAThousandChunks)
{
    const Bytes junk = chunk("JUNK", {7});
    auto file = [&](int chunks, int beyond) {
        Bytes body = fmt16();
        append(body, chunk("data", pcm16({1, 2})));
        for (int i = 2; i < chunks; ++i)
            append(body, junk);
        const auto riffsize = static_cast<std::uint32_t>(4 + body.size());
        for (int i = 0; i < beyond; ++i)
            append(body, junk);  // past the RIFF size: neither shown nor counted
        Bytes b;
        puttext(b, "RIFF");
        put32(b, riffsize);
        puttext(b, "WAVE");
        append(b, body);
        return b;
    };
    const struct {
        int chunks;
        const char* skipped;  // nullptr: no such line
    } cases[] = {
        {999, nullptr}, {1000, nullptr}, {1001, "Skipped 1 further chunks"}, {1234, "Skipped 234 further chunks"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunks);
        const Walk w = walk(file(c.chunks, 3));
        EXPECT_EQ(w.verdict, WavVerdict::Valid);
        EXPECT_EQ(chunklines(w.lines), std::min(c.chunks, 1000));
        if (c.skipped)
            EXPECT_EQ(w.lines.back(), c.skipped);
        else
            EXPECT_EQ(w.lines.back(), "Warning: Unknown chunk");
    }
}

// The two files that flooded the log: format chunks whose coefficient lists ran on through the rest of
// the file (a log growing with the square of the size), and a stretch of zero bytes, each 8 of them an
// empty chunk. Both now log at most 1000 chunks and end with one line.
TEST(WavWalk, FloodingFilesLogABoundedNumberOfLines)
{
    Bytes adpcm;  // a 22-byte payload that announces 65535 coefficient pairs and holds none
    for (unsigned v : {4u, 500u, 65535u})
        put16(adpcm, v);
    Bytes chained = riff({});
    for (int i = 0; i < 3000; ++i)  // 90 KB
        append(chained, fmtchunk(2, 1, 8000, 4, adpcm));
    chained[4] = 0xFF, chained[5] = chained[6] = chained[7] = 0x7F;  // a RIFF size past the end

    Bytes zeros = riff({fmt16(), Bytes(4 << 20, 0), chunk("data", pcm16({1}))});

    const struct {
        const char* what;
        const Bytes& file;
        const char* skipped;
        const char* verdict;
        std::size_t maxlines;
    } cases[] = {
        // Per format chunk: its chunk line, 11 field lines and the coefficient count line.
        {"chained format chunks", chained, "Skipped 2000 further chunks", "Unsupported format", 3 + 1000 * 13 + 2},
        // The format chunk, then 524288 empty chunks and the data chunk: 999 + 1000 lines, then the rest.
        {"zero stretch", zeros, "Skipped 523290 further chunks", "No data chunk found", 3 + 10 + 999 * 2 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Walk w = walk(c.file);
        EXPECT_EQ(chunklines(w.lines), 1000);
        EXPECT_LE(w.lines.size(), c.maxlines);
        ASSERT_GE(w.lines.size(), 2u);
        EXPECT_EQ(w.lines[w.lines.size() - 2], c.skipped);
        EXPECT_EQ(w.lines.back(), c.verdict);
        EXPECT_EQ(countreasons(w.lines), 1);
    }
}
