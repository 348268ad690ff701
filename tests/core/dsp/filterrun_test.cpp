// The filter's run without a window: the stretch it takes from the parameters, the bytes of filtering
// one sample at a time across many blocks, a stop while it is held in its progress report, and a
// write that fails. The run is held at a gate, never timed, so each case happens while it goes.
#include "core/dsp/filterrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/dsp/biquad.h"
#include "core/dsp/filterfile.h"
#include "core/dsp/filterio.h"
#include "core/io/savefile.h"
#include "core/wav/wavheader.h"
#include "support/gate.h"
#include "support/testfiles.h"
#include "support/wavbytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using End = FilterPipeline::End;
using Status = FilterStretch::Status;

TEST(FilterStretchOf, FirstAndLastAreTruncatedThenChecked)
{
    const struct {
        double first, segments;
        std::uint16_t b;
        Status status;
        double from, to;
    } cases[] = {
        {1, 9, 2, Status::ok, 1, 10},
        {2.9, 0.5, 2, Status::ok, 2, 2},         // first truncated before Segments is added
        {5, -0.5, 2, Status::negative, 5, 4},    // 4.5 truncated to 4: before the first sample
        {0.9, 5, 2, Status::outside, 0, 5},      // sample 0 is no sample
        {1, 1000, 2, Status::outside, 1, 1001},  // past the signal's 1000 samples
        {1, 999, 4, Status::ok, 1, 1000},        // the whole signal
        {-3, 2, 1, Status::outside, -3, -1},     // before the data
        {std::numeric_limits<double>::quiet_NaN(), 1, 2, Status::outside, 0, 0},  // not a number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " + " + std::to_string(c.segments));
        FilterParams p;
        p.first = c.first;
        p.segments = c.segments;
        const FilterStretch s = filterstretch(p, FilterSignal{c.b, 44, 8000, 1000});
        EXPECT_EQ(s.status, c.status);
        if (c.first == c.first) {
            EXPECT_EQ(s.first, c.from);
            EXPECT_EQ(s.last, c.to);
        }
    }
    // A WAV file's sizes are 32-bit: one sample more than its data can hold is refused.
    FilterParams p;
    for (int bytes = 1; bytes <= 4; ++bytes) {
        const auto b = static_cast<std::uint16_t>(bytes);
        const std::int64_t fits = maxwavsamples(b);
        const FilterSignal huge{b, 44, 8000, std::int64_t{1} << 40};
        p.segments = static_cast<double>(fits - 1);
        EXPECT_EQ(filterstretch(p, huge).status, Status::ok) << b;
        p.segments = static_cast<double>(fits);
        EXPECT_EQ(filterstretch(p, huge).status, Status::toolong) << b;
        EXPECT_EQ(filterstretch(p, huge).fits, fits) << b;
    }
}

class FilterPipelineRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        sections = parsefilterfile(testsupport::readText(TESSIK_SOURCE_DIR "/data/lowpass44100.mul")).sections;
        ASSERT_EQ(sections.size(), 2u);
    }
    void TearDown() override { fileio::testing::usenamedtemporaries(false); }

    // An input of n samples of `bits` bits that span their whole range, at 44.1 kHz.
    void input(int bits, int n = 300000)
    {
        samples.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            samples[static_cast<std::size_t>(i)] = bits == 8 ? (i * 7) % 256 - 128 : (i % 65536) * 7919 % 65536 - 32768;
        testsupport::writeFile(in, testsupport::makeWav(samples, 44100, bits));
        signal = FilterSignal{static_cast<std::uint16_t>(bits / 8), 44, 44100, n};
    }

    // A run of samples first..last, its files open and its header written.
    std::unique_ptr<FilterPipeline> prepared(std::int64_t first, std::int64_t last)
    {
        FilterParams p;
        p.infile = in;
        p.outfile = out;
        p.first = static_cast<double>(first);
        p.segments = static_cast<double>(last - first);
        auto run = std::make_unique<FilterPipeline>(p, signal, sections);
        EXPECT_TRUE(run->stretch().ok());
        EXPECT_TRUE(run->openinput());
        EXPECT_TRUE(run->openoutput());
        return run;
    }

    // The file filtering samples first..last one at a time gives: the header, then each sample passed
    // through a fresh cascade on its own and converted.
    Bytes onebyone(std::int64_t first, std::int64_t last) const
    {
        const int b = signal.bytespersample;
        const auto header = wavheader(signal.bytespersample, static_cast<std::uint32_t>(last - first + 1), 44100);
        Bytes bytes(header.begin(), header.end());
        BiquadCascade cascade(sections);
        cascade.reset();
        for (std::int64_t k = first; k <= last; ++k) {
            const int w = outputsample(cascade.run(samples[static_cast<std::size_t>(k - 1)]), b);
            for (int i = 0; i < b; ++i)
                bytes.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
        }
        return bytes;
    }

    testsupport::TempDir dir;
    std::string in = dir.file("in.wav"), out = dir.file("out.wav");
    std::vector<BiquadCoefficients> sections;
    std::vector<int> samples;
    FilterSignal signal;
};

// Ten blocks and more, so that the blocks in flight reuse their buffers, and stretches whose ends lie
// inside blocks: every byte is that of filtering one sample at a time, the progress counts up to the
// stretch's samples, and nothing but the output is left.
TEST_F(FilterPipelineRun, BlocksGiveTheBytesOfOneSampleAtATime)
{
    const struct {
        int bits;
        std::int64_t first, last;
    } cases[] = {{16, 1, 300000}, {8, 1, 300000}, {16, 32000, 262145}, {8, 40000, 40000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, samples " + std::to_string(c.first) + " to " +
                     std::to_string(c.last));
        input(c.bits);
        auto run = prepared(c.first, c.last);
        ASSERT_TRUE(run->begin());
        std::vector<std::int64_t> progress;
        const std::atomic<bool> stop{false};
        EXPECT_EQ(run->run(stop, [&](std::int64_t done) { progress.push_back(done); }), End::saved);
        EXPECT_EQ(run->end(), End::saved);
        EXPECT_EQ(testsupport::readFile(out), onebyone(c.first, c.last));
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), c.last - c.first + 1);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end(), std::less_equal<>()));
        EXPECT_EQ(testsupport::listFolder(dir.path()), (std::vector<std::string>{"in.wav", "out.wav"}));
    }
}

// A file of 12 valid bits in 2-byte samples is filtered as the 16-bit samples the reader reads in it,
// low bits included, and the output is an ordinary 16-bit file that the reader takes as it is.
TEST_F(FilterPipelineRun, TwelveBitSamplesAreFilteredAsTheirContainer)
{
    const int n = 70000;
    samples.resize(n);
    wavbytes::Bytes data;
    for (int i = 0; i < n; ++i) {
        samples[static_cast<std::size_t>(i)] = ((i * 7919) % 4096 - 2048) * 16 + (i % 3);  // a low bit now and then
        wavbytes::put16(data, static_cast<unsigned>(samples[static_cast<std::size_t>(i)]) & 0xFFFF);
    }
    const Bytes file = wavbytes::riff({wavbytes::fmtaligned(12, 2, 44100), wavbytes::chunk("data", data)});
    testsupport::writeFile(in, file);
    const wavbytes::Walk w = wavbytes::walk(file);
    ASSERT_EQ(w.verdict, WavVerdict::Valid);
    signal = FilterSignal{w.d.bytespersample, w.d.dataoffset, w.d.samplerate, w.d.nsamples};
    auto run = prepared(1, n);
    ASSERT_TRUE(run->begin());
    const std::atomic<bool> stop{false};
    EXPECT_EQ(run->run(stop), End::saved);
    EXPECT_EQ(run->end(), End::saved);
    const Bytes written = testsupport::readFile(out);
    EXPECT_EQ(written, onebyone(1, n));
    const wavbytes::Walk again = wavbytes::walk(written);
    EXPECT_EQ(again.verdict, WavVerdict::Valid);
    EXPECT_EQ(again.d.bytespersample, 2);
    EXPECT_EQ(again.lines.back(), "Chunk ID: data; Size " + std::to_string(2 * n));
}

// A stop asked for while the run is held in its progress report ends it: no output (an existing one
// as it was) and no temporary file, whether that file has a name or not.
TEST_F(FilterPipelineRun, StopDuringTheRunLeavesNoOutput)
{
    input(16);
    for (bool named : {false, true}) {
        for (bool existing : {false, true}) {
            SCOPED_TRACE(std::string(named ? "named" : "unnamed") + " temporary file" +
                         (existing ? ", existing output" : ""));
            fileio::testing::usenamedtemporaries(named);
            if (existing)
                testsupport::writeFile(out, {1, 2, 3});
            const auto before = testsupport::listFolder(dir.path());
            auto run = prepared(1, 300000);
            ASSERT_TRUE(run->begin());
            testsupport::Gate gate;
            std::atomic<bool> stop{false};
            End end = End::failed;
            std::thread work([&] {
                end = run->run(stop, [&, held = false](std::int64_t) mutable {
                    if (!held) {
                        held = true;
                        gate.pass(stop);
                    }
                });
            });
            EXPECT_TRUE(gate.reached());
            // The run is under way: a named temporary file stands beside the output.
            if (named) {
                EXPECT_EQ(testsupport::listFolder(dir.path()).size(), before.size() + 1);
            }
            stop = true;
            work.join();
            EXPECT_EQ(end, End::stopped);
            EXPECT_EQ(testsupport::listFolder(dir.path()), before);
            if (existing) {
                EXPECT_EQ(testsupport::readFile(out), (Bytes{1, 2, 3}));
            }
        }
    }
}

// A write that fails (the file size limit, as a full disk would) ends the run as unwritable with the
// system's reason: in the header, at the first block or further on. The old output stays as it was,
// and no temporary file is left.
TEST_F(FilterPipelineRun, FailedWriteKeepsTheOldOutput)
{
    const struct {
        const char* what;
        std::uint64_t room;  // the bytes a file may hold
        bool header;         // whether the header fits
    } cases[] = {
        {"header", 20, false},
        {"first block", 44, true},
        {"inside the run", 44 + 2 * 100001, true},
    };
    input(16);
    fileio::testing::usenamedtemporaries(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeFile(out, {1, 2, 3});
        const auto before = testsupport::listFolder(dir.path());
        auto run = prepared(1, 300000);
        {
            testsupport::FileSizeLimit full(c.room);
            const std::atomic<bool> stop{false};
            EXPECT_EQ(run->begin(), c.header);
            if (c.header) {
                EXPECT_EQ(run->run(stop), End::unwritable);
            }
        }
        EXPECT_EQ(run->outputerror(), "File too large");
        EXPECT_EQ(testsupport::listFolder(dir.path()), before);
        EXPECT_EQ(testsupport::readFile(out), (Bytes{1, 2, 3}));
    }
}

}  // namespace
