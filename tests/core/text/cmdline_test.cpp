// The programs' command lines: help and version, usage errors, file names and "--".
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/text/cmdline.h"

namespace {

// One program that takes files and one that takes none, so the same kind of word ends differently:
// a.wav runs the first, while out.wav is a usage error for the second.
const cmdline::Program analyser{"tessikw", "FILE", "Shows a WAV file."};
const cmdline::Program generator{"vobrin", "", "Writes a test signal."};

cmdline::Parsed parse(const cmdline::Program& program, std::vector<const char*> words)
{
    // The words are taken by value, so the name can be put in front as argv[0] without changing
    // the caller's table. The tables below therefore list only what follows the program name.
    words.insert(words.begin(), program.name);
    return cmdline::parse(program, static_cast<int>(words.size()), words.data());
}

// What answer() prints on standard output and standard error, and its status.
struct Answered {
    std::string out, err;
    int status;
};
Answered answered(const cmdline::Program& program, const cmdline::Parsed& parsed)
{
    // Temporary files stand in for the two standard streams, so a test can tell which stream a
    // text went to. Each is removed by the system once it is closed.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = cmdline::answer(program, parsed, out, err);
    auto text = [](std::FILE* f) {
        std::string s;
        // Writing left the position at the end of the file; without going back to the start the
        // loop would read nothing.
        std::rewind(f);
        // The character is kept as an int so that a byte 0xFF is not mistaken for EOF.
        for (int c; (c = std::fgetc(f)) != EOF;)
            s.push_back(static_cast<char>(c));
        // Closing here means the lambda may be called only once for each file.
        std::fclose(f);
        return s;
    };
    return {text(out), text(err), status};
}

}  // namespace

TEST(CommandLine, ActionsFilesAndProblems)
{
    using A = cmdline::Parsed::Action;
    // A usage error leaves the file list empty, even where a file came before the bad option.
    // After "--" every word is a file, so "--help" there is a name, and a lone "-" is one too.
    const struct {
        const cmdline::Program* program;
        std::vector<const char*> words;
        A action;
        std::vector<std::string> files;
        std::string problem;
    } cases[] = {
        {&analyser, {}, A::run, {}, ""},
        {&analyser, {"a.wav"}, A::run, {"a.wav"}, ""},
        {&analyser, {"a.wav", "b.wav"}, A::run, {"a.wav", "b.wav"}, ""},
        {&analyser, {"--", "-x.wav", "--help"}, A::run, {"-x.wav", "--help"}, ""},
        {&analyser, {"-"}, A::run, {"-"}, ""},
        {&analyser, {""}, A::run, {""}, ""},
        {&analyser, {"--help"}, A::help, {}, ""},
        {&analyser, {"-h", "--version"}, A::help, {}, ""},
        {&analyser, {"-V"}, A::version, {}, ""},
        {&analyser, {"--bogus", "a.wav"}, A::usage, {}, "unknown option --bogus"},
        {&analyser, {"a.wav", "--bogus"}, A::usage, {}, "unknown option --bogus"},
        {&analyser, {"a.wav", "--help"}, A::usage, {}, "--help takes no file"},
        {&analyser, {"--version", "--", "a.wav"}, A::usage, {}, "--version takes no file"},
        {&generator, {}, A::run, {}, ""},
        {&generator, {"--version"}, A::version, {}, ""},
        {&generator, {"out.wav"}, A::usage, {}, "takes no file"},
        {&generator, {"-platform", "xcb"}, A::usage, {}, "unknown option -platform"},
        // An option that is echoed holds no control sequence for the terminal that shows it.
        {&analyser, {"-\x1b]2;x\x07\x1b[2J"}, A::usage, {}, "unknown option -?]2;x??[2J"},
        {&generator,
         {"--\x9b"
          "2J\r\n"},
         A::usage,
         {},
         "unknown option --?2J??"},
        {&analyser, {"--\xe2\x80\xaeverbose"}, A::usage, {}, "unknown option --?verbose"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const char* w : c.words)
            line += std::string(" ") + w;
        // Names the failing row by its command line, for example "tessikw -h --version".
        SCOPED_TRACE(c.program->name + line);
        const cmdline::Parsed p = parse(*c.program, c.words);
        EXPECT_EQ(p.action, c.action);
        EXPECT_EQ(p.files, c.files);
        EXPECT_EQ(p.problem, c.problem);
    }
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputAndAUsageErrorToStandardErrorWithStatusTwo)
{
    const Answered help = answered(analyser, parse(analyser, {"--help"}));
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // rfind with position 0 finds the text only at the very start, so this checks the first lines
    // and leaves the rest of the help free to change.
    EXPECT_EQ(help.out.rfind("usage: tessikw [--help | --version | [--] FILE]\n\nShows a WAV file.\n", 0), 0u)
        << help.out;

    const Answered version = answered(generator, parse(generator, {"-V"}));
    EXPECT_EQ(version.status, 0);
    // Compares the characters, not the addresses. The next check builds on this constant, so it is
    // tied to the build's version first.
    EXPECT_STREQ(cmdline::programversion, TESSIK_PROJECT_VERSION) << "the project's version, from CMake";
    EXPECT_EQ(version.out.rfind(std::string("vobrin ") + cmdline::programversion + "\nLicence: GPL-3.0-or-later", 0),
              0u)
        << version.out;

    const Answered wrong = answered(generator, parse(generator, {"--bogus"}));
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err, "vobrin: unknown option --bogus\nusage: vobrin [--help | --version]\n");
}

// Help and version that cannot be written whole (a full disk, a closed pipe) end with status 1 and one
// line on standard error, for either program: a script must not take them as printed.
TEST(CommandLine, AFailedWriteOfHelpOrVersionEndsWithStatusOne)
{
    const struct {
        const cmdline::Program* program;
        const char* option;
    } cases[] = {{&analyser, "--help"}, {&analyser, "--version"}, {&generator, "-h"}, {&generator, "-V"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program->name) + " " + c.option);
        // Every write to this Linux device fails with "No space left on device", which gives a
        // full disk on demand.
        std::FILE* full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        std::FILE* err = std::tmpfile();
        // A short text can wait in the stream's buffer, where no error shows yet. The status must
        // already tell of the failure, so answer has to flush before it returns; the fclose below
        // comes too late for that.
        const int status = cmdline::answer(*c.program, parse(*c.program, {c.option}), full, err);
        std::fclose(full);
        EXPECT_EQ(status, 1);
        std::string said(256, '\0');
        std::rewind(err);
        // Cuts the buffer to the bytes really read, as the padding zeros would otherwise make the
        // comparison fail.
        said.resize(std::fread(said.data(), 1, said.size(), err));
        std::fclose(err);
        EXPECT_EQ(said, std::string(c.program->name) + ": cannot write to standard output: No space left on device\n");
    }
}
