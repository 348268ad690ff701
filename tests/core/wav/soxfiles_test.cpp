// WAV files written by sox, read as sox's users expect: the walk accepts sox's mono 8- and 16-bit
// files with the sample count sox reports, the samples read are those sox decodes, and sox's other
// layouts (a fact chunk, the extensible format, stereo) are logged and refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/wav/samplereader.h"
#include "core/wav/wavwalk.h"
#include "support/testfiles.h"

namespace {

// Runs one shell command and records a test failure, with the command as its message, unless the
// exit status is 0. ASSERT_EQ needs a function returning void, and it ends only this helper, so
// the calling test continues after a failed command.
void run(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

struct FileWalk {
    WavVerdict verdict;
    std::vector<std::string> lines;
    SignalDescriptor d;
};

FileWalk walkfile(const std::string& name)
{
    // The verdict here is a placeholder until walkwav sets it. A file that cannot be opened keeps
    // it, with no lines, and ADD_FAILURE is what fails the test.
    FileWalk w{WavVerdict::Valid, {}, {}};
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) {
        ADD_FAILURE() << "cannot open " << name;
        return w;
    }
    FileSource in(f);
    w.verdict = walkwav(
        in, name, [&](const std::string& l) { w.lines.push_back(l); }, w.d);
    std::fclose(f);
    return w;
}

// Returns fewer samples than d.nsamples, or none if the open fails. The callers compare the whole
// vector or its size, so a short read shows up there as a mismatch.
std::vector<int> readall(const std::string& name, const SignalDescriptor& d)
{
    SampleReader r(d.bytespersample, d.dataoffset);
    std::vector<int> v;
    if (!r.open(name))
        return v;
    std::int32_t s;
    // The count is tested before the read, so bytes that follow the data chunk are never taken as
    // samples.
    for (std::uint32_t i = 0; i < d.nsamples && r.read(s); ++i)
        v.push_back(s);
    return v;
}

// Command output ends in a newline, which would spoil the comparison with std::to_string: "400\n"
// becomes "400".
std::string trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

// The text sox's info command prints for one property (-s samples, -r rate).
std::string soxi(const std::string& option, const std::string& name, const testsupport::TempDir& dir)
{
    const std::string out = dir.file("soxi.txt");
    // std::system hands back only an exit status, so the output goes through a file, which each
    // call overwrites.
    run("soxi " + option + " '" + name + "' > '" + out + "'");
    const auto bytes = testsupport::readFile(out);
    return trimmed(std::string(bytes.begin(), bytes.end()));
}

}  // namespace

TEST(SoxFiles, SixteenBitMonoReadsAsSoxDecodesIt)
{
    testsupport::TempDir dir;
    const std::string name = dir.file("tone.wav");
    run("sox -n -r 11025 -b 16 -c 1 '" + name + "' synth 0.1 sine 440 gain -3");
    const FileWalk w = walkfile(name);
    ASSERT_EQ(w.verdict, WavVerdict::Valid);
    // The size varies, so only the start of the line is checked: rfind from position 0 can match
    // nowhere else.
    EXPECT_EQ(w.lines.back().rfind("Chunk ID: data; Size ", 0), 0u);
    EXPECT_EQ(w.d.samplerate, 11025.0);
    EXPECT_EQ(std::to_string(w.d.nsamples), soxi("-s", name, dir));

    const std::string raw = dir.file("tone.raw");
    // Raw output has no header, so the encoding, width and byte order are spelled out; -L fixes
    // low byte first on any host.
    run("sox '" + name + "' -t raw -e signed -b 16 -L '" + raw + "'");
    const auto bytes = testsupport::readFile(raw);
    std::vector<int> expected;
    // Joins byte pairs, low byte first. The cast restores the sign: F0h FFh gives 65520, which
    // becomes -16.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        expected.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    EXPECT_EQ(readall(name, w.d), expected);
}

TEST(SoxFiles, EightBitMonoReadsAsSoxDecodesIt)
{
    testsupport::TempDir dir;
    const std::string name = dir.file("tone8.wav");
    run("sox -n -r 8000 -b 8 -c 1 '" + name + "' synth 0.05 sine 300");
    const FileWalk w = walkfile(name);
    ASSERT_EQ(w.verdict, WavVerdict::Valid);
    EXPECT_EQ(w.d.bytespersample, 1);
    EXPECT_EQ(std::to_string(w.d.nsamples), soxi("-s", name, dir));

    const std::string raw = dir.file("tone8.raw");
    // WAV stores 8-bit samples unsigned around 128, while this asks sox for signed ones. The
    // reader must therefore deliver values centred on zero: 80h in the file as 0, 7Fh as -1.
    run("sox '" + name + "' -t raw -e signed -b 8 '" + raw + "'");
    const auto bytes = testsupport::readFile(raw);
    std::vector<int> expected;
    for (std::uint8_t b : bytes)
        expected.push_back(static_cast<std::int8_t>(b));
    EXPECT_EQ(readall(name, w.d), expected);
}

TEST(SoxFiles, LongFileCountsEverySample)
{
    testsupport::TempDir dir;
    const std::string name = dir.file("long.wav");
    // The "s" suffix gives the length in samples, so the expected count is exact, with no rounding
    // from seconds.
    run("sox -n -r 48000 -b 16 -c 1 '" + name + "' synth 1500000s sine 1000");
    const FileWalk w = walkfile(name);
    ASSERT_EQ(w.verdict, WavVerdict::Valid);
    EXPECT_EQ(w.d.nsamples, 1500000u);
    const std::vector<int> v = readall(name, w.d);
    EXPECT_EQ(v.size(), 1500000u);
}

TEST(SoxFiles, OtherLayoutsAreLoggedAndRefused)
{
    struct Case {
        const char* options;
        std::vector<std::string> expected;  // lines that must appear, in this order
        std::string last;
    };
    // The logged format sizes are 16 bytes of fields, 2 for the extra size and the extra bytes
    // themselves: 18 with none, 40 with 22.
    const std::vector<Case> cases = {
        // mu-law: an 18-byte format chunk with its extra size, then a fact chunk sox adds.
        {"-r 8000 -e u-law -c 1",
         {"Chunk ID: fmt ; Size 18", "  Format tag 0007h:  ", "WAVE_FORMAT_MULAW", "  8 bits per sample",
          "  0 bytes of extra information", "Chunk ID: fact; Size 4", "Warning: Unknown chunk"},
         "Unsupported format"},
        // 24 bits: sox writes the extensible format.
        {"-r 8000 -b 24 -c 1",
         {"Chunk ID: fmt ; Size 40", "  Format tag FFFEh:  ", "WAVE_FORMAT_UNKNOWN", "  24 bits per sample",
          "  22 bytes of extra information"},
         "Unsupported format"},
        {"-r 8000 -e floating-point -b 32 -c 1",
         {"  Format tag 0003h:  ", "WAVE_FORMAT_UNKNOWN"},
         "Unsupported format"},
        {"-r 8000 -b 16 -c 2", {"  Format tag 0001h:  ", "  2 channels"}, "Stereo files are not supported"},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string name = dir.file("other.wav");
        run(std::string("sox -n ") + c.options + " '" + name + "' synth 0.01 sine 440");
        const FileWalk w = walkfile(name);
        EXPECT_NE(w.verdict, WavVerdict::Valid);
        ASSERT_FALSE(w.lines.empty());
        EXPECT_EQ(w.lines.back(), c.last);
        auto from = w.lines.begin();
        // Other lines may stand between the expected ones. The search resumes at the line just
        // matched, and after a miss it stays at the end, so every later expected line is reported
        // too.
        for (const std::string& l : c.expected) {
            from = std::find(from, w.lines.end(), l);
            EXPECT_NE(from, w.lines.end()) << "missing or out of order: " << l;
        }
    }
}
