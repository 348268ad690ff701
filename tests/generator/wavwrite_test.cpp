// The file the generator writes, without a window: header, samples, the state carried from file to
// file, and writes that fail.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/synth/synthesis.h"
#include "generator/wavwrite.h"
#include "support/synthruns.h"
#include "support/testsupport.h"
#include "support/wavbytes.h"

using namespace vobrin;
using synthruns::noiseonly;
using synthruns::run;
using wavbytes::samplesof;
using wavbytes::u16at;
using wavbytes::u32at;

namespace {

class Synth : public testing::Test {
protected:
    testsupport::TempDir dir;
    GeneratorState st;
};

}  // namespace

TEST_F(Synth, DefaultsWriteTheKnownHeaderAndFirstSamples)
{
    const std::string name = dir.file("sample.wav");
    ASSERT_TRUE(writesignal(name, SynthParams{}, st));
    const auto b = testsupport::readFile(name);
    ASSERT_EQ(b.size(), 44u + 2 * 50000);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(u32at(b, 4), 100036u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32at(b, 16), 16u);
    EXPECT_EQ(u16at(b, 20), 1);  // PCM
    EXPECT_EQ(u16at(b, 22), 1);  // mono
    EXPECT_EQ(u32at(b, 24), 11025u);
    EXPECT_EQ(u32at(b, 28), 22050u);
    EXPECT_EQ(u16at(b, 32), 2);
    EXPECT_EQ(u16at(b, 34), 16);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(u32at(b, 40), 100000u);
    // Sweeps 4999 + -4788 + -3254, noise -1000, tone 4798; then 5000 + 4170 + -762 + 854 + 4209; ...
    const auto s = samplesof(b);
    EXPECT_EQ(std::vector<int>(s.begin(), s.begin() + 4), (std::vector<int>{755, 13471, 8615, 3512}));
}

TEST_F(Synth, FileHoldsHeaderAndTwoBytesPerSample)
{
    for (double n : {2.0, 3.0, 1000.9, 4097.0}) {
        SynthParams p;
        p.nsamples = n;
        const std::string name = dir.file("n.wav");
        ASSERT_TRUE(writesignal(name, p, st));
        const auto b = testsupport::readFile(name);
        const auto N = static_cast<std::uint32_t>(n);
        EXPECT_EQ(b.size(), 44u + 2 * N) << n;
        EXPECT_EQ(u32at(b, 4), 2 * N + 36) << n;
        EXPECT_EQ(u32at(b, 40), 2 * N) << n;
    }
}

TEST_F(Synth, NoiseContinuesFromFileToFileAndAmplitudeZeroDrawsNothing)
{
    GeneratorState fresh;
    const auto whole = run(noiseonly(7, 1000), fresh);  // the sequence in one go

    EXPECT_EQ(run(noiseonly(3, 1000), st), (std::vector<int>(whole.begin(), whole.begin() + 3)));
    EXPECT_EQ(run(noiseonly(5, 0), st), (std::vector<int>{0, 0, 0, 0, 0}));
    // Through written files too: each file continues where the one before stopped.
    const std::string name = dir.file("noise.wav");
    ASSERT_TRUE(writesignal(name, noiseonly(2, 1000), st));
    EXPECT_EQ(samplesof(testsupport::readFile(name)), (std::vector<int>{-766, 154}));
    ASSERT_TRUE(writesignal(name, noiseonly(2, 1000), st));
    EXPECT_EQ(samplesof(testsupport::readFile(name)), (std::vector<int>(whole.begin() + 5, whole.end())));
}

TEST_F(Synth, FileThatCannotBeCreatedLeavesTheStateAlone)
{
    st.noisestate = 77;
    EXPECT_FALSE(writesignal(dir.file("missing/x.wav"), SynthParams{}, st));
    EXPECT_EQ(st.noisestate, 77u);
    EXPECT_FALSE(testsupport::fileExists(dir.file("missing/x.wav")));
}

TEST_F(Synth, FailedWriteIsReported)
{
    SynthParams p;
    p.nsamples = 100000;  // more than any stream buffer
    EXPECT_FALSE(writesignal("/dev/full", p, st));
}

// A write that fails half-way (the file size limit stands in for a full disk) stops the synthesis at
// once: the noise has been drawn only for the samples of the first block, and nothing of the file
// remains, an old one of the same name included.
TEST_F(Synth, FailedWriteStopsAtOnceAndLeavesNoPartialFile)
{
    const std::string name = dir.file("full.wav");
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing);
        if (existing)
            testsupport::writeFile(name, {'o', 'l', 'd'});
        st = GeneratorState{};
        std::vector<std::string> failure;
        {
            testsupport::FileSizeLimit full(1000);
            EXPECT_FALSE(writesignal(name, noiseonly(1000000, 1000), st, &failure));
        }
        EXPECT_EQ(failure, std::vector<std::string>{"Impossible to write file " + name + ": File too large"});
        // Count the draws that brought the noise state where it is.
        std::uint64_t state = 1;
        long draws = 0;
        while (state != st.noisestate && draws < 1000000) {
            noisedraw(state);
            ++draws;
        }
        EXPECT_EQ(draws, 8192);  // one block of samples, never the million asked for
        if (existing)
            EXPECT_EQ(testsupport::readFile(name), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
        else
            EXPECT_FALSE(testsupport::fileExists(name));
        EXPECT_EQ(testsupport::listFolder(dir.path()).size(), existing ? 1u : 0u);
    }
}

// The generator's line, then the file's name and the system's reason.
TEST_F(Synth, WhatCannotBeCreatedIsReportedWithTheGeneratorsLineAndTheReason)
{
    ASSERT_EQ(mkfifo(dir.file("pipe.wav").c_str(), 0600), 0);
    const struct {
        std::string name;
        const char* why;
    } cases[] = {
        {dir.file("pipe.wav"), "not a regular file"},
        {dir.path(), "Is a directory"},
        {"/dev/full", "not a regular file"},
        {dir.file("no/x.wav"), "No such file or directory"},
        {"/proc/self/fd/1", "a file of a kernel pseudo-filesystem (such as /proc or /sys)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> failure;
        EXPECT_FALSE(
            testsupport::waitsOnFifo(dir.file("pipe.wav"), [&] { writesignal(c.name, SynthParams{}, st, &failure); }));
        EXPECT_EQ(failure, (std::vector<std::string>{"Impossible to write output file", c.name + ": " + c.why}));
    }
    EXPECT_EQ(testsupport::listFolder(dir.path()), std::vector<std::string>{"pipe.wav"});
}
