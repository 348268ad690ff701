// The chunk walk on WAV layouts built byte by byte: its log line for line, the descriptor it fills,
// and its verdict on malformed, truncated and unusual files.
#include "core/wav/wavwalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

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

TEST(WavWalk, TwentyFourAndThirtyTwoBitFilesAreAccepted)
{
    struct Case {
        int bits;
        std::size_t bytes;  // of the data chunk
        std::uint16_t bytespersample;
        std::uint32_t nsamples;
    };
    const Case cases[] = {
        {24, 9, 3, 3},
        {24, 11, 3, 3},  // data that ends in the middle of a sample: the partial sample is not counted
        {32, 8, 4, 2},
        {32, 7, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.bytes << " bytes");
        const Walk w =
            walk(riff({fmtchunk(1, 1, 48000, static_cast<unsigned>(c.bits)), chunk("data", Bytes(c.bytes, 1))}));
        EXPECT_EQ(w.verdict, WavVerdict::Valid);
        EXPECT_EQ(w.d.bytespersample, c.bytespersample);
        EXPECT_EQ(w.d.nsamples, c.nsamples);
        EXPECT_EQ(w.d.dataoffset, 44u);
        EXPECT_EQ(w.lines.back(), "Chunk ID: data; Size " + std::to_string(c.bytes));
        EXPECT_NE(std::find(w.lines.begin(), w.lines.end(), "  " + std::to_string(c.bits) + " bits per sample"),
                  w.lines.end());
    }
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

// RIFF pads an odd payload with a zero byte, and the next chunk starts after it. A writer that left
// the pad out is recognised by a chunk id right after the payload (the player walks the same way).
TEST(WavWalk, PadByteAfterAnOddChunkIsSkippedAndAMissingOneIsRecognised)
{
    struct Case {
        const char* what;
        Bytes file;
        std::uint32_t dataoffset;
        std::string last;
    };
    const Bytes odd = chunk("odd ", {1, 2, 3});
    const std::vector<Case> cases = {
        {"odd data, pad, list",
         riff({fmtchunk(1, 1, 8000, 8), chunk("data", {1, 2, 3}), Bytes{0}, chunk("LIST", text("INFO"))}), 44,
         "Warning: Unknown chunk"},
        {"odd chunk, pad, data", riff({fmt16(), odd, Bytes{0}, chunk("data", pcm16({7}))}), 12 + 24 + 12 + 8,
         "Chunk ID: data; Size 2"},
        {"odd chunk without pad, data", riff({fmt16(), odd, chunk("data", pcm16({7}))}), 12 + 24 + 11 + 8,
         "Chunk ID: data; Size 2"},
        {"odd chunk, non-zero byte, then no id", riff({fmt16(), odd, Bytes{1}, chunk("data", pcm16({7}))}),
         12 + 24 + 12 + 8, "Chunk ID: data; Size 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Walk w = walk(c.file);
        EXPECT_EQ(w.verdict, WavVerdict::Valid);
        EXPECT_EQ(w.d.dataoffset, c.dataoffset);
        EXPECT_EQ(w.lines.back(), c.last);
        EXPECT_EQ(std::count(w.lines.begin(), w.lines.end(), "Chunk ID: LIST; Size 4"),
                  c.last == "Warning: Unknown chunk" ? 1 : 0);
    }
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

// A RIFF size of 0, as a writer that streamed the file left it, is read as FFFFFFFFh is: the chunks run
// to the end of the file. A data size of 0 there is a length not known: the samples run to the end,
// and what they hold is never read as a chunk (here they spell one).
TEST(WavWalk, RiffSizeZeroIsAStreamedFile)
{
    Bytes samples;
    append(samples, chunk("LIST", text("INFO")));
    const Walk w = walk(riff({fmt16(), chunk("data", samples, 0)}, 0));
    EXPECT_EQ(w.verdict, WavVerdict::Valid);
    EXPECT_EQ(w.d.nsamples, 6u);
    EXPECT_EQ(w.d.dataoffset, 44u);
    ASSERT_GE(w.lines.size(), 3u);
    EXPECT_EQ(w.lines[1], "File size: 8 bytes");
    EXPECT_EQ(w.lines[2],
              "The RIFF size is 0, as a streaming writer leaves it: the chunks are read to the end of "
              "the file");
    EXPECT_EQ(w.lines[w.lines.size() - 2], "Chunk ID: data; Size 0");
    EXPECT_EQ(
        w.lines.back(),
        "The data chunk gives no size (0, in a streamed file): its samples run to the end of the file, 6 of them");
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
         "Unsupported sample size: 4 bits per sample in a block align of 0 bytes"},
        {"12-bit", riff({fmtchunk(1, 1, 8000, 12), data}), WavVerdict::UnsupportedSampleSize,
         "Unsupported sample size: 12 bits per sample exceed the block align of 1 byte"},
        {"20-bit", riff({fmtchunk(1, 1, 8000, 20), data}), WavVerdict::UnsupportedSampleSize,
         "Unsupported sample size: 20 bits per sample exceed the block align of 2 bytes"},
        {"40-bit", riff({fmtchunk(1, 1, 8000, 40), data}), WavVerdict::UnsupportedSampleSize,
         "Unsupported sample size: 40 bits per sample"},
        {"64-bit", riff({fmtchunk(1, 1, 8000, 64), data}), WavVerdict::UnsupportedSampleSize,
         "Unsupported sample size: 64 bits per sample"},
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
    // byte. Until the data chunk's header and a whole sample are there the file is rejected with one
    // reason; from there on it holds the whole samples that are there, and says so while that is
    // fewer than the header declares.
    const Bytes full =
        riff({chunk("LIST", text("INFO")), fmtchunk(1, 1, 8000, 16, {0, 0}), chunk("data", pcm16({1, 2, 3}))});
    const std::size_t dataheaderend = full.size() - 6;
    for (std::size_t n = 0; n <= full.size(); ++n) {
        SCOPED_TRACE(n);
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        const Walk w = walk(cut);
        const std::size_t held = n < dataheaderend ? 0 : (n - dataheaderend) / 2;
        if (held == 0) {
            EXPECT_NE(w.verdict, WavVerdict::Valid);
            EXPECT_EQ(countreasons(w.lines), 1);
            EXPECT_TRUE(isreason(w.lines.back()));
        } else {
            EXPECT_EQ(w.verdict, WavVerdict::Valid);
            EXPECT_EQ(w.d.nsamples, held);
            const std::string line = "The data chunk declares 3 samples; the file holds " + std::to_string(held);
            EXPECT_EQ(std::count(w.lines.begin(), w.lines.end(), line), held < 3 ? 1 : 0);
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

// The files that flooded the log: format chunks whose coefficient lists ran on through the rest of the
// file, ADPCM chunks each listing 65535 coefficient pairs, and stretches of zero bytes, each 8 of them
// an empty chunk. Each ends with the lines that say what was left out, and the verdict.
TEST(WavWalk, FloodingFilesLogABoundedNumberOfLines)
{
    Bytes announced;  // a 22-byte payload that announces 65535 coefficient pairs and holds none
    for (unsigned v : {4u, 500u, 65535u})
        put16(announced, v);
    Bytes chained = riff({});
    for (int i = 0; i < 3000; ++i)  // 90 KB
        append(chained, fmtchunk(2, 1, 8000, 4, announced));
    chained[4] = 0xFF, chained[5] = chained[6] = chained[7] = 0x7F;  // a RIFF size past the end

    Bytes full;  // a payload that holds all 65535 pairs it announces: 256 KiB
    for (unsigned v : {4u + 4 * 65535u, 500u, 65535u})
        put16(full, v & 0xFFFF);
    full.resize(full.size() + 4 * 65535u, 1);
    Bytes listed = riff({});
    for (int i = 0; i < 10; ++i)  // 2.6 MB
        append(listed, fmtchunk(2, 1, 8000, 4, full));
    const auto listedsize = static_cast<std::uint32_t>(listed.size() - 8);
    for (int i = 0; i < 4; ++i)
        listed[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(listedsize >> (8 * i));

    const Bytes zeros = riff({fmt16(), Bytes(4 << 20, 0), chunk("data", pcm16({1}))});
    const Bytes morezeros = riff({fmt16(), Bytes(16 << 20, 0), chunk("data", pcm16({1}))}, 0xFFFFFFF0u);

    const struct {
        const char* what;
        const Bytes& file;
        long chunks;        // chunk lines shown
        Lines last;         // the lines that end the log
        std::size_t lines;  // all of them
    } cases[] = {
        // Reading file, File size, then per format chunk its chunk line, 9 field lines, the samples per
        // block and the coefficient count: 10000 lines hold 908 chunks and a line of the next; the
        // 11002 - 10000 lines left out are counted in one line.
        {"chained format chunks",
         chained,
         909,
         {"1002 further lines of this file are not shown", "Skipped 2000 further chunks", "Unsupported format"},
         10003},
        // 11 lines per chunk as above, 64 pairs and the line with the number of the rest.
        {"coefficient lists",
         listed,
         10,
         {"    ... 65471 further coefficient pairs not shown", "Unsupported format"},
         2 + 10 * (11 + 64 + 1) + 1},
        // The format chunk, then 524288 empty chunks and the data chunk: 999 + 1000 lines, then the rest.
        {"zero stretch", zeros, 1000, {"Skipped 523290 further chunks", "No data chunk found"}, 2 + 8 + 999 * 2 + 2},
        // Counting stops after 8 MiB of reading (128 blocks of 8192 empty chunks), then says "at least".
        {"long zero stretch",
         morezeros,
         1000,
         {"Skipped at least 1048576 further chunks", "No data chunk found"},
         2 + 8 + 999 * 2 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Walk w = walk(c.file);
        EXPECT_EQ(chunklines(w.lines), c.chunks);
        EXPECT_EQ(w.lines.size(), c.lines);
        ASSERT_GE(w.lines.size(), c.last.size());
        EXPECT_EQ(Lines(w.lines.end() - static_cast<long>(c.last.size()), w.lines.end()), c.last);
        EXPECT_EQ(countreasons(w.lines), 1);
    }
}

// The data chunk's count is what the file holds: a header that promises more (an interrupted
// recording or download) or FFFFFFFFh (a streaming writer that could not know the length) gives the
// samples that are there, with one line.
TEST(WavWalk, DataCountIsWhatTheFileHolds)
{
    const auto cut = [](std::uint32_t declared, int held, int bits) {
        Bytes data(static_cast<std::size_t>(held * bits / 8), 3);
        Bytes b = riff({fmtchunk(1, 1, 8000, bits), chunk("data", data, declared)}, 0xFFFFFFFFu);
        return b;
    };
    struct Case {
        const char* what;
        Bytes file;
        std::uint32_t nsamples;
        std::string line;  // "" for none
    };
    const std::vector<Case> cases = {
        {"as declared", cut(8, 4, 16), 4, ""},
        {"shorter than declared", cut(16000, 4000, 16), 4000,
         "The data chunk declares 8000 samples; the file holds 4000"},
        {"streamed 16-bit", cut(0xFFFFFFFFu, 4000, 16), 4000,
         "The data chunk gives no size (FFFFFFFFh): its samples run to the end of the file, 4000 of them"},
        {"streamed 8-bit", cut(0xFFFFFFFFu, 8000, 8), 8000,
         "The data chunk gives no size (FFFFFFFFh): its samples run to the end of the file, 8000 of them"},
        {"half a sample more declared", cut(9, 4, 16), 4, ""},
        {"a few bytes short", cut(20000, 3, 16), 3, "The data chunk declares 10000 samples; the file holds 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Walk w = walk(c.file);
        EXPECT_EQ(w.verdict, WavVerdict::Valid);
        EXPECT_EQ(w.d.nsamples, c.nsamples);
        if (c.line.empty())
            EXPECT_EQ(w.lines.back().rfind("Chunk ID: data", 0), 0u);
        else
            EXPECT_EQ(w.lines.back(), c.line);
    }
    // Streamed, but with no whole sample yet.
    const Walk empty = walk(cut(0xFFFFFFFFu, 0, 16));
    EXPECT_EQ(empty.verdict, WavVerdict::EmptyData);
}

// A read that fails (one that would wait, on a non-blocking file) ends the walk with the reason,
// never with a verdict drawn from bytes that were not there.
TEST(WavWalk, AFailedReadEndsTheWalkWithItsReason)
{
    struct Failing : MemorySource {
        using MemorySource::MemorySource;
        std::size_t read(void* dst, std::size_t n) override
        {
            if (++reads > failafter) {
                failed = true;
                return 0;
            }
            return MemorySource::read(dst, n);
        }
        int error() const override { return failed ? EAGAIN : 0; }
        int reads = 0, failafter = 0;
        bool failed = false;
    };
    const Bytes file = riff({chunk("LIST", text("INFO")), fmt16(), chunk("data", pcm16({1, 2, 3}))});
    for (int after = 0; after < 20; ++after) {
        SCOPED_TRACE(after);
        Failing in(file.data(), file.size());
        in.failafter = after;
        Lines lines;
        SignalDescriptor d;
        const WavVerdict v = walkwav(
            in, "x.wav", [&](const std::string& l) { lines.push_back(l); }, d);
        if (!in.failed) {
            EXPECT_EQ(v, WavVerdict::Valid);
            continue;
        }
        EXPECT_EQ(v, WavVerdict::ReadError);
        EXPECT_EQ(lines.back(), "The file could not be read: Resource temporarily unavailable");
        EXPECT_EQ(countreasons(lines), 0);
    }
}
