// Each refusal's hint leads to a file the reader accepts: its command, run with sox on the kind of
// file it was given for, writes a file that the walk takes as valid, with the samples' length kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "core/wav/refusalhint.h"
#include "core/wav/wavwalk.h"
#include "support/testfiles.h"

namespace {

// What one walk of a file gives: its verdict and the descriptor it filled in. The lines the walk
// writes are dropped, as these tests look only at the hint.
struct Walk {
    WavVerdict verdict = WavVerdict::Valid;
    SignalDescriptor d;
};

// A file that cannot be opened is recorded as a test failure, because the returned verdict is then
// still the default Valid and would not show it.
Walk walk(const std::string& name)
{
    Walk w;
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) {
        ADD_FAILURE() << "cannot open " << name;
        return w;
    }
    FileSource in(f);
    w.verdict = walkwav(
        in, name, [](const std::string&) {}, w.d);
    std::fclose(f);
    return w;
}

// The command of a hint line, "... (for example: <command>)", with in.wav and out.wav named.
std::string commandof(const std::string& hint, const std::string& in, const std::string& out)
{
    const std::string mark = "(for example: ";
    const auto start = hint.find(mark);
    // An empty hint has no mark, so the first test ends the check before back() is called on an
    // empty string.
    if (start == std::string::npos || hint.back() != ')')
        return {};
    // The length leaves out the text before the command and the closing bracket: for "Use (for
    // example: sox)" it is 22 - 1 - 4 - 14 = 3, which gives "sox".
    std::string command = hint.substr(start + mark.size(), hint.size() - 1 - start - mark.size());
    // Only the first place of each name is replaced, in.wav before out.wav. The paths are quoted
    // because the command goes through the shell; a command that lacks either name comes back
    // empty, which the caller asserts against.
    for (const auto& [word, path] : {std::pair{std::string("in.wav"), in}, std::pair{std::string("out.wav"), out}}) {
        const auto at = command.find(word);
        if (at == std::string::npos)
            return {};
        command.replace(at, word.size(), "'" + path + "'");
    }
    return command;
}

}  // namespace

TEST(RefusalHint, EachHintsCommandMakesAFileTheReaderAccepts)
{
    const struct {
        const char* what;
        const char* make;  // sox's options for the refused file
        WavVerdict verdict;
        const char* says;  // a part of the hint
    } cases[] = {
        {"stereo 16-bit", "-b 16 -c 2", WavVerdict::Stereo, "one channel"},
        {"stereo 24-bit (sox writes it extensible)", "-b 24 -c 2", WavVerdict::UnsupportedFormat, "one channel"},
        {"stereo 24-bit with a plain header", "-t wavpcm -b 24 -c 2", WavVerdict::Stereo, "one channel"},
        {"floating point", "-b 32 -e floating-point -c 1", WavVerdict::UnsupportedFormat, "floating-point"},
        {"extensible 24-bit", "-b 24 -c 1", WavVerdict::UnsupportedFormat,
         "the samples are fine; only the header must be rewritten"},
        {"extensible 32-bit", "-b 32 -c 1", WavVerdict::UnsupportedFormat, "only the header"},
        {"mu-law", "-e u-law -c 1", WavVerdict::UnsupportedFormat, "16-bit PCM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so an out.wav left by an earlier one cannot pass for this
        // command's result.
        testsupport::TempDir dir;
        const std::string in = dir.file("in.wav"), out = dir.file("out.wav");
        // With -n sox takes no input file and synth makes the sound: 0.25 s at 8000 Hz, or 2000
        // samples in each channel.
        const std::string make =
            std::string("sox -n -r 8000 ") + c.make + " '" + in + "' synth 0.25 sine 440 gain -6 2>/dev/null";
        ASSERT_EQ(std::system(make.c_str()), 0) << make;
        const Walk refused = walk(in);
        // Stops the case if sox wrote another kind of file than the one the hint is meant for.
        ASSERT_EQ(refused.verdict, c.verdict);
        const std::string hint = refusalhint(refused.verdict, refused.d);
        EXPECT_NE(hint.find(c.says), std::string::npos) << hint;
        const std::string command = commandof(hint, in, out);
        ASSERT_FALSE(command.empty()) << hint;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const Walk made = walk(out);
        EXPECT_EQ(made.verdict, WavVerdict::Valid) << command;
        EXPECT_EQ(made.d.nchannels, 1);
        // The 2000 samples of the refused file, counted per channel, so mixing stereo down to one
        // channel must not change them.
        EXPECT_EQ(made.d.nsamples, 2000u) << command;
    }
}

TEST(RefusalHint, ABrokenFileGetsNoHint)
{
    // Valid stands among the broken kinds because an accepted file needs no hint either.
    for (WavVerdict v : {WavVerdict::NotRiff, WavVerdict::NotWave, WavVerdict::DataBeforeFormat, WavVerdict::NoData,
                         WavVerdict::EmptyData, WavVerdict::ReadError, WavVerdict::Valid})
        EXPECT_EQ(refusalhint(v, SignalDescriptor{}), "") << static_cast<int>(v);
}
