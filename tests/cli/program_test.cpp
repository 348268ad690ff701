// The built tessik run as a user runs it, with no display: exit statuses, many files at once with
// -j and under GNU parallel, output patterns and folders, --force, and bad input (missing files,
// folders, pipes, names with control characters, stereo files), each a line naming the file while
// the others are done.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtessik.h"
#include "support/testfiles.h"
#include "support/wavbytes.h"

namespace {

using runtessik::lines;
using runtessik::Ran;
using runtessik::run;
using runtessik::slurp;

// Each test starts the built program as a child process and judges it by its exit status, what it
// prints and the files it leaves. The fixture writes four short WAV files into a temporary folder
// of its own, and tessik() puts the program's path before the arguments and hands them to run()
// with that folder as working directory, so the relative names on a command line and dir.file()
// mean the same files. Several tests run the program more than once in one folder, so a later run
// meets the outputs of the earlier ones.
class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The files differ in pitch and in offset, so an output made from the wrong input shows up
        // in a comparison. For k = 3 the peak is 8000 + 1500 = 9500, well inside 16 bits.
        for (int k = 0; k < 4; ++k) {
            std::vector<int> samples;
            for (int i = 0; i < 3000; ++i)
                samples.push_back(static_cast<int>(8000 * std::sin(i * 0.02 * (k + 1)) + 500 * k));
            testsupport::writeFile(dir.file("f" + std::to_string(k) + ".wav"), testsupport::makeWav(samples, 8000, 16));
        }
    }
    Ran tessik(std::vector<std::string> args)
    {
        args.insert(args.begin(), TESSIK_PROGRAM);
        return run(args, dir.path());
    }
    bool exists(const std::string& name) const
    {
        // lstat does not follow links, so even a link that leads nowhere counts as an existing
        // name.
        struct stat st { };
        return lstat(dir.file(name).c_str(), &st) == 0;
    }
    testsupport::TempDir dir;
};

}  // namespace

TEST_F(Program, ExitStatusesOfUseAndOfUsageErrors)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        // Searched for as a part of standard error, so a row may give just the telling piece of a
        // longer message.
        const char* says;  // on standard error, "" for nothing
    };
    // Status 2 stands for a command line that cannot be carried out as given, and 1 for a correct
    // one with a file that could not be read. A row of status 2 with an empty text, as generate
    // with one sample, checks the status alone.
    const Case cases[] = {
        {{"--version"}, 0, ""},
        {{"spectrogram", "--help"}, 0, ""},
        {{}, 2, "A subcommand is required"},
        {{"info", "f0.wav"}, 0, ""},
        {{"frobnicate"}, 2, "A subcommand is required"},
        {{"info"}, 2, "FILE is required"},
        {{"spectrum", "f0.wav", "-o", "x.png", "--fmin", "5000", "--fmax", "100"},
         2,
         "tessik: Maximum frequency must lie above Minimum frequency: --fmin 5000, --fmax 100"},
        {{"spectrogram", "f0.wav", "-o", "x.png", "--fft", "0"}, 2, "tessik: --fft 0: FFT length must be at least 1"},
        {{"spectrogram", "f0.wav", "-o", "x.png", "--fmin", "abc"},
         2,
         "tessik: --fmin (Minimum frequency): 'abc' is not a valid floating point value"},
        {{"waveform", "f0.wav", "-o", "x.png", "--ymin", "10", "--ymax", "-10"},
         2,
         "tessik: Maximum signal must lie above Minimum signal"},
        {{"spectrogram", "f0.wav", "-o", "x.png", "--scale", "cubic"}, 2, "tessik: --scale cubic: one of Linear"},
        {{"waveform", "f0.wav", "f1.wav", "-o", "one.png"}, 2, "names one file for 2 inputs"},
        {{"waveform", "f0.wav", "f1.wav", "-o", "{view}.png"}, 2, "both map to the output waveform.png"},
        {{"waveform", "f0.wav", "-o", "f0.wav", "--force"}, 2, "the output f0.wav is the input f0.wav"},
        {{"waveform", "f0.wav", "-o", "{size}.png"}, 2, "unknown {size}"},
        {{"info", "f0.wav", "missing.wav"}, 1, "tessik: missing.wav: No such file or directory"},
        {{"design", "lowpass", "--rate", "8000", "--freq", "5000", "-o", "x.mul"}, 2, "below half the sampling rate"},
        {{"generate", "g.wav", "--samples", "1"}, 2, ""},
        {{"stats", "f0.wav", "f1.wav"}, 0, ""},
        {{"stats", "f0.wav", "--first", "abc"}, 2, "'abc' is not a valid floating point value"},
        {{"stats", "f0.wav", "missing.wav"}, 1, "tessik: missing.wav: No such file or directory"},
        {{"spectrum", "f0.wav", "-o", "x.png", "--average", "--peak-hold"}, 2, "contradict each other"},
        {{"spectrum", "f0.wav", "-o", "x.png", "--shift", "64"}, 2, "need --average or --peak-hold"},
    };
    for (const Case& k : cases) {
        std::string all;
        for (const std::string& a : k.args)
            all += a + " ";
        SCOPED_TRACE(all);
        // The rows share one folder, so x.png is looked for after each of them: a picture left by
        // a refused command is then reported under that command's trace.
        const Ran r = tessik(k.args);
        EXPECT_EQ(r.status, k.status) << r.err;
        if (*k.says) {
            EXPECT_NE(r.err.find(k.says), std::string::npos) << r.err;
        }
        // Success has to be silent. This is checked apart from the text of the row, since an empty
        // text there means only that nothing is searched for.
        if (k.status == 0) {
            EXPECT_EQ(r.err, "");
        }
        EXPECT_FALSE(exists("x.png"));
    }
    // A header of 44 bytes and 3000 samples of 2 bytes. The row that names f0.wav as both input
    // and output, with --force, is the one that could have changed it.
    EXPECT_EQ(slurp(dir.file("f0.wav")).size(), 44u + 6000u);  // never written over
}

// The statistics of a stretch, against the samples written: the line of the m key, and JSON.
TEST_F(Program, StatsGiveTheNumbersOfTheStretch)
{
    // Three steps of 1000 samples each: full scale, -200 and 100. Their statistics can be worked
    // out by hand, and a stretch off by one sample would take in a 32767 and upset the maximum.
    std::vector<int> samples;
    for (int i = 0; i < 3000; ++i)
        samples.push_back(i < 1000 ? 32767 : i < 2000 ? -200 : 100);
    testsupport::writeFile(dir.file("steps.wav"), testsupport::makeWav(samples, 1000, 16));
    // Samples 1001 .. 3000 (first 1001, 1999 steps): -200 a thousand times, then 100.
    const Ran json = tessik({"stats", "--json", "--first", "1001", "--segments", "1999", "steps.wav"});
    ASSERT_EQ(json.status, 0) << json.err;
    // Finds the quoted name with its colon and reads the number behind it; the 3 skips two quotes
    // and the colon, and atof stops at the first character that is not part of a number. A missing
    // name fails here and gives NAN, which equals nothing, so the caller's check fails too.
    const auto field = [&](const std::string& name) {
        const std::size_t at = json.out.find("\"" + name + "\":");
        EXPECT_NE(at, std::string::npos) << name << " in " << json.out;
        return at == std::string::npos ? NAN : std::atof(json.out.c_str() + at + name.size() + 3);
    };
    EXPECT_EQ(field("first"), 1001);
    // Segments are the steps between neighbouring samples, so 1999 of them span 2000 samples.
    EXPECT_EQ(field("samples"), 2000);
    EXPECT_EQ(field("min"), -200);
    EXPECT_EQ(field("max"), 100);
    // (1000 * -200 + 1000 * 100) / 2000 = -50.
    EXPECT_EQ(field("dc"), -50);
    // The mean is not taken out first: sqrt(25000) is about 158.1, where the deviation from the
    // mean of -50 would be 150.
    EXPECT_NEAR(field("rms"), std::sqrt((200.0 * 200 + 100.0 * 100) / 2), 1e-9);
    // The samples at 32767 all lie before the stretch, so none may be counted.
    EXPECT_EQ(field("clipped"), 0);
    // The peak is the larger magnitude of the two extremes, here 200 from the minimum, which gives
    // about -44.3 dB.
    EXPECT_NEAR(field("peak_dbfs"), 20 * std::log10(200.0 / 32767), 1e-9);
    // A stretch partly beyond the file is brought back into it, as the views bring theirs; the first
    // thousand samples sit at the top of the 16-bit range.
    const Ran line = tessik({"stats", "--first", "-5", "--segments", "999", "steps.wav"});
    // The stretch is moved and keeps its length: 999 segments from sample 1 cover samples 1 to
    // 1000, all clipped. Cutting it to the part inside the file would leave samples 1 to 994 and a
    // count of 994.
    ASSERT_EQ(line.status, 0) << line.err;
    EXPECT_EQ(line.out.rfind("steps.wav: ", 0), 0u) << line.out;
    EXPECT_NE(line.out.find("clipped 1000"), std::string::npos) << line.out;
}

// The pictures made with -j 1 are the reference; those made with -j 3 and by separate processes
// under parallel must match them byte for byte.
TEST_F(Program, ManyFilesAtOnceGiveTheSameOutputsAsOneAtATimeAndUnderGnuParallel)
{
    const std::vector<std::string> files = {"f0.wav", "f1.wav", "f2.wav", "f3.wav"};
    std::vector<std::string> args = {"spectrogram"};
    args.insert(args.end(), files.begin(), files.end());
    // Each pass has a folder of its own, since the second would otherwise meet the first one's
    // pictures and be refused for want of --force.
    for (const char* j : {"1", "3"}) {
        std::vector<std::string> a = args;
        a.insert(a.end(), {"-j", j, "--size", "300x150", "-o", std::string("j") + j + "/{stem}-{view}.png"});
        ASSERT_EQ(mkdir(dir.file(std::string("j") + j).c_str(), 0777), 0);
        const Ran r = tessik(a);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");  // off a terminal: silent
    }
    // GNU parallel on this machine (-S : is the local host as an ssh login), one tessik per file.
    ASSERT_EQ(mkdir(dir.file("par").c_str(), 0777), 0);
    // The command is a single argument in which parallel puts each file name for {}, and :::
    // begins the list of names. The output is given as a folder here, so the default name has to
    // agree with the pattern {stem}-{view}.png used above.
    std::vector<std::string> p = {
        "parallel", "--will-cite", "-S", ":", "-j", "2", TESSIK_PROGRAM " spectrogram {} --size 300x150 -o par/",
        ":::"};
    p.insert(p.end(), files.begin(), files.end());
    const Ran r = run(p, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& f : files) {
        const std::string stem = f.substr(0, f.size() - 4);
        const std::string one = slurp(dir.file("j1/" + stem + "-spectrogram.png"));
        // slurp gives an empty string for a file that is not there, so without this check missing
        // pictures would compare as equal.
        ASSERT_FALSE(one.empty()) << stem;
        EXPECT_EQ(slurp(dir.file("j3/" + stem + "-spectrogram.png")), one) << stem;
        EXPECT_EQ(slurp(dir.file("par/" + stem + "-spectrogram.png")), one) << stem;
    }
    // info's lines come in the order of the files whatever -j is.
    std::vector<std::string> i1 = {"info", "-j", "1"}, i3 = {"info", "-j", "3", "--json"}, i1j = {"info", "--json"};
    i1.insert(i1.end(), files.begin(), files.end());
    i3.insert(i3.end(), files.begin(), files.end());
    i1j.insert(i1j.end(), files.begin(), files.end());
    // The option comes after the file names here and before them in i3, so both positions are
    // used.
    i1j.insert(i1j.end(), {"-j", "1"});
    EXPECT_EQ(tessik(i3).out, tessik(i1j).out);
    const std::vector<std::string> text = lines(tessik(i1).out);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.front(), "Reading file f0.wav:");
    EXPECT_EQ(text.back(), "The file f3.wav is valid");
}

TEST_F(Program, AnExistingOutputIsReplacedOnlyWithForce)
{
    ASSERT_EQ(mkdir(dir.file("out").c_str(), 0777), 0);
    // Three bytes that are no picture: any writing to the file shows at once.
    testsupport::writeFile(dir.file("out/f0-waveform.png"), std::vector<std::uint8_t>{'o', 'l', 'd'});
    Ran r = tessik({"waveform", "f0.wav", "f1.wav", "--size", "200x100", "-o", "out"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tessik: f0.wav: the output out/f0-waveform.png exists: give --force to replace it\n");
    EXPECT_EQ(slurp(dir.file("out/f0-waveform.png")), "old");
    EXPECT_TRUE(exists("out/f1-waveform.png"));
    r = tessik({"waveform", "f0.wav", "f1.wav", "--size", "200x100", "-o", "out", "--force"});
    EXPECT_EQ(r.status, 0) << r.err;
    // A PNG file begins with a byte that is not text, followed by the letters PNG.
    EXPECT_EQ(slurp(dir.file("out/f0-waveform.png")).substr(1, 3), "PNG");
    // The filter, the generator and the design refuse alike.
    testsupport::writeFile(dir.file("g.wav"), std::vector<std::uint8_t>{'o', 'l', 'd'});
    // Only the generator is tried here; the filter and the design meet an existing output in the
    // test with the read-only folder.
    r = tessik({"generate", "g.wav"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(slurp(dir.file("g.wav")), "old");
    EXPECT_EQ(tessik({"generate", "g.wav", "--force"}).status, 0);
    // No --samples is given, so this size follows from the generator's default length and changes
    // with it.
    EXPECT_EQ(slurp(dir.file("g.wav")).size(), 44u + 100000u);
}

TEST_F(Program, BadInputIsOneLineNamingTheFileAndTheOthersAreDone)
{
    ASSERT_EQ(mkdir(dir.file("folder.wav").c_str(), 0777), 0);
    // Opening a pipe for reading waits until somebody writes to it, and nobody does here. The
    // program has to see what kind of file it is first, or run() would wait for it without end.
    ASSERT_EQ(mkfifo(dir.file("pipe.wav").c_str(), 0600), 0);
    const std::string odd = "new\nline\x1b[31m.wav";
    testsupport::writeFile(dir.file(odd), std::vector<std::uint8_t>{'R', 'I', 'F'});
    const std::string oddvalid = "tab\there.wav";
    testsupport::writeFile(dir.file(oddvalid), testsupport::makeWav({1, 2, 3}, 8000, 16));
    std::vector<std::uint8_t> stereo = testsupport::makeWav({1, 2, 3, 4}, 8000, 16);
    // Byte 22 is the low byte of the channel count in the 44-byte header; the high byte is already
    // 0.
    stereo[22] = 2;  // channels
    testsupport::writeFile(dir.file("stereo.wav"), stereo);
    testsupport::writeFile(dir.file("text.wav"), std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'});
    for (const char* j : {"1", "2"}) {
        SCOPED_TRACE(std::string("-j ") + j);
        // Nothing makes this folder beforehand, so the program has to create it for the pictures
        // expected below.
        const std::string out = std::string("out") + j + "/";
        // The good files stand after the bad ones, so a run that stopped at the first failure
        // would leave their pictures out.
        const Ran r = tessik({"waveform", "missing.wav", "folder.wav", "pipe.wav", odd, "stereo.wav", "text.wav",
                              "f1.wav", oddvalid, "-j", j, "--size", "200x100", "-o", out});
        EXPECT_EQ(r.status, 1);
        const std::vector<std::string> expected = {
            "tessik: missing.wav: No such file or directory", "tessik: folder.wav: Is a directory",
            "tessik: pipe.wav: not a regular file",           "tessik: stereo.wav: Stereo files are not supported",
            "tessik: text.wav: Not a RIFF format file",
        };
        const std::vector<std::string> said = lines(r.err);
        // Each line is looked up anywhere in the output, so their order is left open. The count
        // below rules out extra lines: five plus the odd name make six, and a line feed printed as
        // it is would split that name's line and make seven.
        for (const std::string& e : expected)
            EXPECT_NE(std::find(said.begin(), said.end(), e), said.end()) << e << "\n" << r.err;
        // The name with a line feed and an escape: one line, its controls shown as '?'.
        EXPECT_NE(std::find(said.begin(), said.end(), "tessik: new?line?[31m.wav: Not a RIFF format file"), said.end())
            << r.err;
        EXPECT_EQ(said.size(), expected.size() + 1) << r.err;
        EXPECT_TRUE(exists(out + "f1-waveform.png"));
        // The tab is kept in the output's name; only messages replace control characters.
        EXPECT_TRUE(exists(out + "tab\there-waveform.png")) << "a file of three samples is drawn";
    }
}

TEST_F(Program, AnExistingOutputAndAReadOnlyFolderAreLeftAsTheyWereWithOneLine)
{
    // A filter that can be read, so that the filter command gets as far as its output.
    const std::string filter = "SR=8000\nBiquads 1\nA 0 C 0 F 0 L 0 B 0 H -1\n";
    testsupport::writeFile(dir.file("f.mul"), std::vector<std::uint8_t>(filter.begin(), filter.end()));
    // A folder nobody may write in, with a file in it; the tests' folder open to nobody, who runs
    // tessik there (root writes whatever a folder's mode says).
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("locked").c_str(), 0755), 0);
    // Written before the folder is closed, since afterwards an ordinary user could not create it.
    testsupport::writeFile(dir.file("locked/keep"), std::vector<std::uint8_t>{'k', 'e', 'e', 'p'});
    ASSERT_EQ(chmod(dir.file("locked").c_str(), 0555), 0);
    testsupport::writeFile(dir.file("old.out"), std::vector<std::uint8_t>{'o', 'l', 'd'});
    // OUT stands for the output of the case and is replaced only where it is a whole argument.
    const std::vector<std::vector<std::string>> commands = {
        {"waveform", "f0.wav", "--size", "200x100", "-o", "OUT"},
        {"spectrogram", "f0.wav", "--size", "200x100", "-o", "OUT"},
        {"spectrum", "f0.wav", "--csv", "-o", "OUT"},
        {"filter", "f0.wav", "f.mul", "OUT"},
        {"generate", "OUT", "--samples", "1000"},
        {"design", "lowpass", "--rate", "8000", "--freq", "1000", "-o", "OUT"},
    };
    struct Case {
        const char* what;
        const char* out;
        bool force;
    };
    // The first case is stopped by the refusal to replace; the other two get past it and fail at
    // the folder. In the last one keep itself is not made read-only here, so for a user who owns
    // it the row holds only if the output is not written in place.
    const Case cases[] = {
        {"an existing output without --force", "old.out", false},
        {"a new output in a read-only folder", "locked/new.out", false},
        {"an existing output in a read-only folder, with --force", "locked/keep", true},
    };
    // Taken once everything is set up. run() removes its two capture files before it returns, so
    // they do not disturb the later comparisons.
    const std::vector<std::string> before = testsupport::listFolder(dir.path());
    for (const Case& c : cases)
        for (std::vector<std::string> args : commands) {
            SCOPED_TRACE(std::string(c.what) + ": " + args.front());
            std::replace(args.begin(), args.end(), std::string("OUT"), std::string(c.out));
            if (c.force)
                args.push_back("--force");
            args.insert(args.begin(), TESSIK_PROGRAM);
            // The child opens its capture files before it changes to the other user, so that user
            // needs no right to write in the folder.
            const Ran r = run(args, dir.path(), true);
            EXPECT_EQ(r.status, 1) << r.err;
            const std::vector<std::string> said = lines(r.err);
            // args[1] is the subcommand, now that the program's path stands in front. The output
            // is compared as a std::string, since two char pointers would compare addresses.
            if (args[1] == "filter" && c.out != std::string("old.out")) {
                // The filter says it as the Filter window does, after the lines of the filter read.
                ASSERT_GE(said.size(), 2u) << r.err;
                EXPECT_EQ(said.end()[-2], std::string("Impossible to open file ") + c.out);
                EXPECT_EQ(said.back().rfind(std::string(c.out) + ": Permission denied", 0), 0u) << r.err;
            } else {
                EXPECT_EQ(said.size(), 1u) << r.err;
                EXPECT_NE(r.err.find(c.out), std::string::npos) << r.err;
            }
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(slurp(dir.file("old.out")), "old");
            EXPECT_EQ(slurp(dir.file("locked/keep")), "keep");
            // A temporary file left behind by a failed write would show in this listing.
            EXPECT_EQ(testsupport::listFolder(dir.file("locked")), std::vector<std::string>{"keep"});
            EXPECT_EQ(testsupport::listFolder(dir.path()), before);
        }
    // Without the right to write in the folder, an ordinary user could not remove the file in it
    // when the temporary folder is cleared away.
    ASSERT_EQ(chmod(dir.file("locked").c_str(), 0755), 0);
}
