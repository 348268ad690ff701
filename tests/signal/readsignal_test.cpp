// readsignal through the analyser's windows: the log it writes, the descriptor and flags it sets,
// the parameter fields it fills (with the commit steps of the spectrogram and spectrum parameters),
// the windows it hides and shows, and what a rejected file leaves behind.
#include "analyser/signal/reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "analyser/model/state.h"
#include "analyser/model/upcalls.h"
#include "analyser/model/windows.h"
#include "analyser/shell/commands.h"
#include "analyser/signal/samples.h"
#include "support/analyserfixture.h"
#include "support/testsupport.h"
#include "support/wavbytes.h"

using namespace wavbytes;
using Lines = std::vector<std::string>;

namespace {

class ReadSignal : public AnalyserTest {
protected:
    // Writes the bytes as a file and reads it as the current signal; returns its name.
    std::string read(const std::string& filename, const Bytes& bytes)
    {
        const std::string name = dir.file(filename);
        testsupport::writeFile(name, bytes);
        state().currentfile = name;
        readsignal();
        return name;
    }

    static const Lines& log() { return fmessages->tty1->lines(); }

    struct Fields {
        std::string txmin, txdelta, tsmin, tsdelta, tfxmin, tfxdelta, tymin, tymax, tamin, tamax, tfftamin, tfftamax;
        bool operator==(const Fields&) const = default;
    };
    static Fields fields()
    {
        return {fpwave->txmin->text(),       fpwave->txdelta->text(), fpspectrum->tsmin->text(),
                fpspectrum->tsdelta->text(), ffilter->tfxmin->text(), ffilter->tfxdelta->text(),
                fpwave->tymin->text(),       fpwave->tymax->text(),   fpspectrum->tamin->text(),
                fpspectrum->tamax->text(),   fpfft->tfftamin->text(), fpfft->tfftamax->text()};
    }

    testsupport::TempDir dir;
};

}  // namespace

TEST_F(ReadSignal, MinimalSixteenBitFileIsReportedAndFillsTheViews)
{
    ffilter->show();
    state().waveplotted = state().spectrogramplotted = state().spectrumplotted = 1;
    const std::string name = read("tone.wav", testsupport::makeWav({1, -2, 3, -4, 5, -6, 7}, 11025, 16));
    const Lines expected = {
        "Reading file " + name + ":",
        "File size: 58 bytes",
        "Chunk ID: fmt ; Size 16",
        "  Format tag 0001h:  ",
        "WAVE_FORMAT_PCM",
        "  1 channels",
        "  11025 samples per second",
        "  22050 average bytes per second",
        "  Block align 2",
        "  16 bits per sample",
        "Chunk ID: data; Size 14",
        "The file " + name + " is valid",
    };
    EXPECT_EQ(log(), expected);
    // Under the default "Log" scale the commit steps raise both lower amplitudes from 0 to 0.01.
    const Fields want{"1", "6", "1", "6", "1", "6", "-32768", "32767", "0.01", "32767", "0.01", "32767"};
    EXPECT_EQ(fields(), want);
    const AnalysisState& st = state();
    EXPECT_EQ(st.signalok, 1);
    EXPECT_EQ(st.samplerate, 11025.0);
    EXPECT_EQ(st.nchannels, 1);
    EXPECT_EQ(st.bytespersample, 2);
    EXPECT_EQ(st.dataoffset, 44u);
    EXPECT_EQ(st.nsamples, 7u);
    EXPECT_EQ(st.waveplotted, 0);
    EXPECT_EQ(st.spectrogramplotted, 0);
    EXPECT_EQ(st.spectrumplotted, 0);
    EXPECT_FALSE(ffilter->visible());
    EXPECT_TRUE(fpwave->visible());
    EXPECT_TRUE(fpspectrum->visible());
}

TEST_F(ReadSignal, LimitsFollowSampleSizeAndAmplitudeScale)
{
    struct Case {
        int bits;
        int scale;  // slog item: 0 Linear, 1 Sqrt, 2 Log
        std::string tymin, tymax, tamin, tamax, tfftamin, tfftamax;
    };
    const std::vector<Case> cases = {
        {8, 2, "-128", "127", "0.01", "127", "0.01", "127"},
        {8, 0, "-128", "127", "0", "127", "0", "127"},
        {16, 0, "-32768", "32767", "0", "32767", "0", "32767"},
        {16, 1, "-32768", "32767", "0.01", "32767", "0.01", "32767"},
        // Wider samples: their own range, written in full rather than rounded to six digits.
        {24, 0, "-8388608", "8388607", "0", "8388607", "0", "8388607"},
        {24, 2, "-8388608", "8388607", "0.01", "8388607", "0.01", "8388607"},
        {32, 0, "-2147483648", "2147483647", "0", "2147483647", "0", "2147483647"},
        {32, 1, "-2147483648", "2147483647", "0.01", "2147483647", "0.01", "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, scale " + std::to_string(c.scale));
        fpspectrum->slog->setItemIndex(c.scale);
        fpfft->tfftamin->setText("5");
        read("f.wav", testsupport::makeWav({0, 1, 2}, 8000, c.bits));
        ASSERT_EQ(state().signalok, 1);
        const Fields f = fields();
        EXPECT_EQ(f.txdelta, "2");
        EXPECT_EQ(f.tymin, c.tymin);
        EXPECT_EQ(f.tymax, c.tymax);
        EXPECT_EQ(f.tamin, c.tamin);
        EXPECT_EQ(f.tamax, c.tamax);
        EXPECT_EQ(f.tfftamin, c.tfftamin);
        EXPECT_EQ(f.tfftamax, c.tfftamax);
    }
}

TEST_F(ReadSignal, LongFileCountsAreWrittenInFull)
{
    Bytes data(3000000, 0);
    const std::string name = read("long.wav", riff({fmt16(), chunk("data", data)}));
    ASSERT_EQ(state().signalok, 1);
    EXPECT_EQ(state().nsamples, 1500000u);
    EXPECT_EQ(fpwave->txdelta->text(), "1499999");
    EXPECT_EQ(fpspectrum->tsdelta->text(), "1499999");
    EXPECT_EQ(ffilter->tfxdelta->text(), "1499999");
}

TEST_F(ReadSignal, RejectedFileLeavesNoUsableSignal)
{
    struct Case {
        const char* what;
        std::optional<Bytes> file;  // none: the file does not exist
        std::string last;           // the reason's line; %s stands for the file name
        std::string hint = {};      // the line after it, if any
    };
    const std::string mono = "Hint: mix the file to one channel first (for example: sox in.wav -t wavpcm -c 1 out.wav)";
    const std::string pcm16bit = "Hint: convert the file to 16- or 24-bit PCM first (for example: sox in.wav -t wavpcm "
                                 "-b 24 -e signed-integer out.wav)";
    const std::string fromfloat = "Hint: convert the floating-point samples to 24-bit PCM first (for example: sox "
                                  "in.wav -t wavpcm -b 24 -e signed-integer out.wav)";
    const std::string header = "Hint: the samples are fine; only the header must be rewritten as plain PCM (for "
                               "example: sox in.wav -t wavpcm out.wav)";
    // The extensible format's extra size (22), valid bits, channel mask, and the sub-format PCM.
    Bytes extensiblepcm(24, 0);
    extensiblepcm[0] = 22;
    extensiblepcm[2] = 24;
    extensiblepcm[8] = 1;
    Bytes notriff = testsupport::makeWav({1, 2}, 8000, 16);
    notriff[0] = 'r';
    const Bytes data = chunk("data", pcm16({1, 2}));
    const Bytes whole = testsupport::makeWav({1}, 8000, 16);
    const std::vector<Case> cases = {
        {"missing", std::nullopt, "%s: No such file or directory"},  // after "File %s not found"
        {"not RIFF", notriff, "Not a RIFF format file"},
        {"stereo", riff({fmtchunk(1, 2, 8000, 16), data}), "Stereo files are not supported", mono},
        {"tag 3", riff({fmtchunk(3, 1, 8000, 32, {0, 0}), data}), "Unsupported format", fromfloat},
        {"extensible", riff({fmtchunk(0xFFFE, 1, 8000, 24, extensiblepcm), data}), "Unsupported format", header},
        {"data before fmt", riff({data, fmt16()}), "Format chunk not defined before data chunk"},
        {"4-bit", riff({fmtchunk(1, 1, 8000, 4), data}),
         "Unsupported sample size: 4 bits per sample in a block align of 0 bytes", pcm16bit},
        {"20-bit", riff({fmtchunk(1, 1, 8000, 20), data}),
         "Unsupported sample size: 20 bits per sample exceed the block align of 2 bytes", pcm16bit},
        {"fmt without data", riff({fmt16()}), "No data chunk found"},
        {"truncated header", Bytes(whole.begin(), whole.begin() + 40), "No data chunk found"},
        {"wrapping chunk size", riff({fmt16(), chunk("JUNK", {}, 0xFFFFFFF0u), data}, 0xFFFFFFFFu),
         "No data chunk found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A valid file first, then the rejected one.
        read("good.wav", testsupport::makeWav({1, 2, 3, 4}, 8000, 16));
        ASSERT_EQ(state().signalok, 1);
        const Fields before = fields();
        hideparameterwindows();
        std::string name = dir.file("bad.wav");
        std::remove(name.c_str());
        state().currentfile = name;
        if (c.file)
            testsupport::writeFile(name, *c.file);
        const std::size_t start = log().size();
        readsignal();
        EXPECT_EQ(state().signalok, 0);
        std::string last = c.last;
        if (const auto at = last.find("%s"); at != std::string::npos)
            last.replace(at, 2, name);
        const std::ptrdiff_t after = c.hint.empty() ? 0 : 1;
        if (!c.file) {
            EXPECT_EQ(log().end()[-2], "File " + name + " not found");
        }
        EXPECT_EQ(log().end()[-1 - after], last);
        if (after) {
            EXPECT_EQ(log().back(), c.hint);
        }
        // Nothing after the reason and its hint: the fields keep the previous file's values, no window comes up.
        EXPECT_EQ(std::count(log().begin() + static_cast<std::ptrdiff_t>(start), log().end(), last), 1);
        EXPECT_EQ(fields(), before);
        EXPECT_FALSE(fpwave->visible());
        EXPECT_FALSE(fpspectrum->visible());
    }
}

TEST_F(ReadSignal, OddThirtyTwoAndTwentyFourBitHeadersAreReadWithoutHarm)
{
    // Block align is only shown for 8- and 16-bit samples, and a rate of 1 is a rate: both files are
    // read as their samples say. A 24-bit data chunk that ends in the middle of a sample holds the
    // whole samples before it.
    struct Case {
        const char* what;
        Bytes file;
        std::vector<std::string> lines;  // among the log's lines
        std::uint32_t nsamples;
        std::vector<int> samples;
    };
    Bytes align0 = fmtpayload(1, 1, 8000, 16);
    align0[12] = align0[13] = 0;
    Bytes whole = {0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F};
    Bytes cut24 = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x01, 0x00};  // -1, -8388608 and 2 bytes of a third
    const std::vector<Case> cases = {
        {"block align 0",
         riff({chunk("fmt ", align0), chunk("data", whole)}),
         {"  Block align 0"},
         4,
         {0, -32768, -1, 32767}},
        {"rate 1",
         riff({fmtchunk(1, 1, 1, 32), chunk("data", whole)}),
         {"  1 samples per second"},
         2,
         {-2147483647 - 1, 2147483647}},
        {"24-bit cut mid-sample",
         riff({fmtchunk(1, 1, 8000, 24), chunk("data", cut24)}),
         {"  24 bits per sample"},
         2,
         {-1, -8388608}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t start = log().size();
        const std::string name = read("odd.wav", c.file);
        const Lines lines(log().begin() + static_cast<std::ptrdiff_t>(start), log().end());
        for (const std::string& l : c.lines)
            EXPECT_NE(std::find(lines.begin(), lines.end(), l), lines.end()) << l;
        ASSERT_EQ(state().signalok, 1);
        EXPECT_EQ(lines.back(), "The file " + name + " is valid");
        EXPECT_EQ(state().nsamples, c.nsamples);
        ASSERT_TRUE(opensignal());
        std::vector<int> got;
        for (std::int32_t s = 0; got.size() <= c.samples.size();)
            got.push_back(readsample(s) ? s : 12345);
        closesignal();
        std::vector<int> want = c.samples;
        want.push_back(12345);  // nothing after the last whole sample
        EXPECT_EQ(got, want);
    }
}

// A 20-bit file in 3-byte samples is read as a 24-bit one: the line that says so comes before the
// file is valid, and the amplitude limits are the container's.
TEST_F(ReadSignal, SamplesInALargerContainerTakeItsLimits)
{
    const Bytes data = {0x00, 0x00, 0x80, 0xF0, 0xFF, 0x7F};  // -8388608 and 8388592: 20 bits at the top
    const std::string name = read("twenty.wav", riff({fmtaligned(20, 3), chunk("data", data)}));
    ASSERT_EQ(state().signalok, 1);
    ASSERT_GE(log().size(), 2u);
    EXPECT_EQ(log()[log().size() - 2], "20 valid bits in 3-byte samples: read as 24-bit samples");
    EXPECT_EQ(log().back(), "The file " + name + " is valid");
    EXPECT_EQ(state().bytespersample, 3);
    EXPECT_EQ(fpwave->tymin->text(), "-8388608");
    EXPECT_EQ(fpwave->tymax->text(), "8388607");
    EXPECT_EQ(fpspectrum->tamax->text(), "8388607");
    ASSERT_TRUE(opensignal());
    std::int32_t a = 0, b = 0;
    EXPECT_TRUE(readsample(a));
    EXPECT_TRUE(readsample(b));
    closesignal();
    EXPECT_EQ(a, -8388608);
    EXPECT_EQ(b, 8388592);
}

TEST_F(ReadSignal, DataFarIntoTheFileIsAddressedExactly)
{
    // 70000 bytes of another chunk put the samples beyond what a 16-bit offset could hold.
    read("far.wav", riff({fmt16(), chunk("JUNK", Bytes(70000, 0x55)), chunk("data", pcm16({-7, 8}))}));
    ASSERT_EQ(state().signalok, 1);
    EXPECT_EQ(state().dataoffset, 12u + 24 + 8 + 70000 + 8);
    EXPECT_EQ(state().nsamples, 2u);
    ASSERT_TRUE(opensignal());
    std::int32_t first = 0, second = 0;
    EXPECT_TRUE(readsample(first));
    EXPECT_TRUE(readsample(second));
    closesignal();
    EXPECT_EQ(first, -7);
    EXPECT_EQ(second, 8);
}

TEST_F(ReadSignal, ReadSignalCommandReadsTheChosenFile)
{
    const std::string name = dir.file("chosen.wav");
    testsupport::writeFile(name, testsupport::makeWav({1, 2, 3}, 8000, 8));
    std::optional<std::string> answer = name;
    plat::OpenDialog::setAnswer([&](const plat::OpenDialog&) { return answer; });
    fwave->clickMenuItem("Readsignal1");
    EXPECT_EQ(state().currentfile, name);
    EXPECT_EQ(state().signalok, 1);
    EXPECT_EQ(log().back(), "The file " + name + " is valid");

    // A cancelled dialog reads nothing.
    answer = std::nullopt;
    const std::size_t lines = log().size();
    fwave->clickMenuItem("Readsignal1");
    EXPECT_EQ(log().size(), lines);
    EXPECT_EQ(state().currentfile, name);
}

// "Read signal" on what is not a regular file answers at once with the line of a missing file and
// the system's reason; a file of the kernel's own filesystems (/proc/kmsg would wait for the kernel to
// log something) is not read either.
TEST_F(ReadSignal, WhatIsNotARegularFileIsNotFoundWithTheReasonWithoutWaiting)
{
    const std::string pipe = dir.file("pipe.wav"), folder = dir.file("folder.wav"), link = dir.file("link.wav");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(folder);
    std::filesystem::create_symlink("/proc/self/status", link);
    std::string answer;
    plat::OpenDialog::setAnswer([&](const plat::OpenDialog&) { return std::optional<std::string>(answer); });
    const struct {
        std::string name;
        const char* why;
    } cases[] = {
        {pipe, "not a regular file"},
        {folder, "Is a directory"},
        {"/dev/zero", "not a regular file"},
        {"/dev/null", "not a regular file"},
        {dir.file("missing.wav"), "No such file or directory"},
        {link, "a file of a kernel pseudo-filesystem (such as /proc or /sys)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        read("good.wav", testsupport::makeWav({1, 2, 3, 4}, 8000, 16));
        answer = c.name;
        const std::size_t start = log().size();
        EXPECT_FALSE(testsupport::waitsOnFifo(pipe, [] { fwave->clickMenuItem("Readsignal1"); }));
        EXPECT_EQ(Lines(log().begin() + static_cast<std::ptrdiff_t>(start), log().end()),
                  (Lines{"File " + c.name + " not found", c.name + ": " + c.why}));
        EXPECT_EQ(state().signalok, 0);
    }
}

// A file name that holds line feeds cannot forge lines: each of the reader's lines stays one line.
TEST_F(ReadSignal, LineFeedsInTheFileNameShowAsQuestionMarks)
{
    const std::string name = read("fake.wav\nThe file fake.wav is valid\n", testsupport::makeWav({1, 2}, 8000, 16));
    const std::string shown = dir.file("fake.wav?The file fake.wav is valid?");
    ASSERT_EQ(log().size(), 12u);
    EXPECT_EQ(log().front(), "Reading file " + shown + ":");
    EXPECT_EQ(log().back(), "The file " + shown + " is valid");
    EXPECT_EQ(state().currentfile, name);  // the name itself is kept as it is

    std::remove(name.c_str());
    state().currentfile = name + "x";
    readsignal();
    EXPECT_EQ(log().end()[-2], "File " + shown + "x not found");
    EXPECT_EQ(log().back(), shown + "x: No such file or directory");
    EXPECT_EQ(log().size(), 14u);
}

// The files of the review, made here: streamed and cut data chunks are read as far as the file
// holds them, with one line, and the fields cover exactly that; format chunks listing 65535
// coefficients each and a 1 GiB stretch of empty chunks log a bounded number of lines.
TEST_F(ReadSignal, HostileFilesAreReadAsTheyAreWithABoundedLog)
{
    const auto streamed = [](int bits, std::size_t bytes) {
        Bytes data(bytes);
        for (std::size_t i = 0; i < bytes; ++i)
            data[i] = static_cast<std::uint8_t>(i * 7);
        return riff({fmtchunk(1, 1, 8000, static_cast<unsigned>(bits)), chunk("data", data, 0xFFFFFFFFu)}, 0xFFFFFFFFu);
    };
    Bytes full;  // an ADPCM format chunk that lists all the 65535 pairs it announces
    for (unsigned v : {4u, 500u, 65535u})
        put16(full, v);
    full.resize(full.size() + 4 * 65535u, 3);
    Bytes listed = riff({});
    for (int i = 0; i < 10; ++i)
        append(listed, fmtchunk(2, 1, 8000, 4, full));
    append(listed, fmt16());
    append(listed, chunk("data", pcm16({1, 2, 3})));
    const auto size = static_cast<std::uint32_t>(listed.size() - 8);
    for (int i = 0; i < 4; ++i)
        listed[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));

    const struct {
        const char* what;
        Bytes file;
        std::string txdelta;  // "" when rejected
        std::string line;     // a line the log must hold
        std::size_t maxlines;
    } cases[] = {
        {"8044 bytes, 16-bit, no size", streamed(16, 8000), "3999",
         "The data chunk gives no size (FFFFFFFFh): its samples run to the end of the file, 4000 of them", 20},
        {"8044 bytes, 8-bit, no size", streamed(8, 8000), "7999",
         "The data chunk gives no size (FFFFFFFFh): its samples run to the end of the file, 8000 of them", 20},
        {"cut download", riff({fmt16(), chunk("data", Bytes(1001, 5), 1000000)}), "499",
         "The data chunk declares 500000 samples; the file holds 500", 20},
        {"ten coefficient lists", listed, "2", "    ... 65471 further coefficient pairs not shown", 800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t start = log().size();
        const std::string name = read("hostile.wav", c.file);
        const Lines lines(log().begin() + static_cast<long>(start), log().end());
        EXPECT_LE(lines.size(), c.maxlines);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.line),
                  c.what == std::string("ten coefficient lists") ? 10 : 1);
        EXPECT_EQ(state().signalok, 1);
        EXPECT_EQ(lines.back(), "The file " + name + " is valid");
        EXPECT_EQ(fpwave->txdelta->text(), c.txdelta);
        EXPECT_EQ(ffilter->tfxdelta->text(), c.txdelta);
    }

    // 1 GiB of zero bytes (sparse: no disk space) after the format chunk, each 8 an empty chunk:
    // 1000 chunks are logged, the rest counted for a bounded stretch.
    const std::string sparse = dir.file("sparse.wav");
    testsupport::writeFile(sparse, riff({fmt16()}, 0xFFFFFFF0u));
    ASSERT_EQ(truncate(sparse.c_str(), 1 << 30), 0);
    state().currentfile = sparse;
    const std::size_t start = log().size();
    readsignal();
    const Lines lines(log().begin() + static_cast<long>(start), log().end());
    EXPECT_LE(lines.size(), 2020u);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.end()[-2], "Skipped at least 1048576 further chunks");
    EXPECT_EQ(lines.back(), "No data chunk found");
}
