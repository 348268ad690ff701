// The built programs themselves, started on a virtual X display and driven as a user drives them:
// windows found, measured and closed, the pointer and the keys given through the X server.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "support/testsupport.h"

namespace {

// Runs the shell commands `body` under Xvfb with a screen of `screen` ("1366x768"), in `dir`, with
// $XWIN the window tool and these functions:
//   start PROGRAM TITLE   starts PROGRAM from the run folder with SIGINT and SIGTERM at their default
//                         action, its sound going to $PWD/out.raw, and waits for its window TITLE and,
//                         for the analyser, the four windows its start-up shows (exit 10 when they do
//                         not appear); $pid is its process
//   command N TITLE       picks item N of the analyser's menu with the pointer and the keys, and waits
//                         for the window TITLE it shows (exit 14 when it does not appear)
//   windows STAGE         appends "STAGE" and a line "x y width height title" per mapped window to
//                         windows.txt
//   ended                 waits for $pid to end and gives its status (a guard of a minute kills it
//                         first: 137)
//   waituntil CONDITION   runs CONDITION until it holds (exit 13 when it does not within a minute)
// Nothing waits for a time: every wait ends on what it waits for (a window mapped, a process ended, a
// file grown); the minute is only a guard against a fault, so that the test fails instead of hanging.
// Returns the script's exit status.
int session(const testsupport::TempDir& dir, const std::string& screen, const std::string& body)
{
    const std::string script = dir.file("run.sh");
    // The programs run on the virtual display, not on the tests' offscreen platform.
    std::ofstream(script) << "unset QT_QPA_PLATFORM\n"
                          << "cd '" << dir.path() << "' || exit 11\n"
                          << "XWIN='" XWIN_PATH "'\n"
                          << "start() {\n"
                          << "  env --default-signal=INT,TERM SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=\"$PWD/out.raw\" "
                          << "'" TESSIK_RUN_DIR "'/$1 2>\"$1.err\" & pid=$!\n"
                          << "  program=$1; shift\n"
                          << "  [ \"$program\" = tessikw ] && set -- \"$@\" Spectrogram 'Spectrogram parameters' "
                             "'Waveform parameters' Messages\n"
                          << "  \"$XWIN\" wait \"$@\" || { \"$XWIN\" list > failure.txt; cat \"$program.err\" >> "
                             "failure.txt; kill -9 $pid; wait $pid; echo status $? >> failure.txt; exit 10; }\n"
                          << "}\n"
                          << "command() {\n"
                          << "  \"$XWIN\" click Tessik 20 8\n"
                          << "  n=0; keys=''; while [ $n -lt $1 ]; do keys=\"$keys Down\"; n=$((n+1)); done\n"
                          << "  \"$XWIN\" key $keys Return\n"
                          << "  \"$XWIN\" wait \"$2\" || exit 14\n"
                          << "}\n"
                          << "windows() { echo \"$1\" >> windows.txt; \"$XWIN\" list >> windows.txt; }\n"
                          << "ended() {\n"
                          << "  ( sleep 60; kill -9 $pid ) >/dev/null 2>&1 & guard=$!\n"
                          << "  wait $pid; status=$?\n"
                          << "  kill $guard 2>/dev/null\n"
                          << "  return $status\n"
                          << "}\n"
                          << "waituntil() {\n"
                          << "  i=0; while ! eval \"$1\"; do [ $i -lt 600 ] || exit 13; sleep 0.1; i=$((i+1)); done\n"
                          << "}\n"
                          << body;
    // -noreset: the server would otherwise reset when its last client leaves, and a program started
    // right after another one ended could not connect during the reset.
    const std::string command =
        "xvfb-run -a -s '-screen 0 " + screen + "x24 -noreset' sh '" + script + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts `program`, waits for its main window titled `title`, closes that window as a window manager
// would, and returns the program's exit status (137 when the program went on after its window closed).
int runAndClose(const std::string& program, const std::string& title)
{
    testsupport::TempDir dir;
    return session(dir, "1700x1100",
                   "start " + program + " '" + title + "'\n" + "\"$XWIN\" close '" + title + "'\n" + "ended\n");
}

struct Placed {
    int x, y, width, height;
};

// The windows listed by `windows` in windows.txt, by stage and title.
std::map<std::string, std::map<std::string, Placed>> listed(const testsupport::TempDir& dir)
{
    std::map<std::string, std::map<std::string, Placed>> stages;
    std::ifstream in(dir.file("windows.txt"));
    std::string line, stage;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Placed p{};
        if (!(fields >> p.x >> p.y >> p.width >> p.height)) {
            stage = line;
            stages[stage];
            continue;
        }
        std::string title;
        std::getline(fields >> std::ws, title);
        stages[stage][title] = p;
    }
    return stages;
}

// What the session saw when a window did not appear.
std::string failure(const testsupport::TempDir& dir)
{
    const auto b = testsupport::readFile(dir.file("failure.txt"));
    return std::string(b.begin(), b.end());
}

// Every menu command that shows a window, after start-up: the parameter windows, the filter, the
// sound window and the messages.
const char* const showcommands = "windows start\n"
                                 "command 2 'Waveform parameters'; windows 'command 2'\n"
                                 "command 3 'Spectrogram parameters'; windows 'command 3'\n"
                                 "command 4 'Spectrum parameters'; windows 'command 4'\n"
                                 "command 5 Filter; windows 'command 5'\n"
                                 "command 6 Sound; windows 'command 6'\n"
                                 "command 9 Messages; windows 'command 9'\n"
                                 "kill $pid; wait $pid\n";

}  // namespace

TEST(Programs, AnalyserShowsItsMainWindowAndEndsWithStatusZeroWhenItIsClosed)
{
    EXPECT_EQ(runAndClose("tessikw", "Tessik"), 0);
}

TEST(Programs, GeneratorShowsItsWindowAndEndsWithStatusZeroWhenItIsClosed)
{
    EXPECT_EQ(runAndClose("vobrin", "Vobrin"), 0);
}

// Without any display: --help and --version answer on standard output with status 0 (1 when it
// cannot be written), an unknown option gives the usage on standard error and status 2, with no
// control character of the option reaching the terminal, and a plain start says there is no display
// and ends with status 1 (the toolkit alone would abort).
TEST(Programs, OptionsWorkWithoutADisplay)
{
    testsupport::TempDir dir;
    const struct {
        const char* program;
        const char* options;
        int status;
        std::string out;        // how standard output starts
        const char* err;        // how standard error starts
        const char* outto = 0;  // where standard output goes, when not to a file the test reads
    } cases[] = {
        {"tessikw", "--help", 1, "", "tessikw: cannot write to standard output: No space left on device\n",
         "/dev/full"},
        {"vobrin", "--version", 1, "", "vobrin: cannot write to standard output: No space left on device\n",
         "/dev/full"},
        // tessikw $'-\e]2;x\a\e[2J': a window title and a clear screen, shown as text.
        {"tessikw", "\"$(printf -- '-\\033]2;x\\007\\033[2J')\"", 2, "",
         "tessikw: unknown option -?]2;x??[2J\nusage: tessikw"},
        {"vobrin", "\"$(printf -- '--x\\233\\0332J')\"", 2, "", "vobrin: unknown option --x??2J\nusage: vobrin"},
        {"tessikw", "--help", 0, "usage: tessikw [--help | --version | [--] FILE]\n", ""},
        {"vobrin", "-h", 0, "usage: vobrin [--help | --version]\n", ""},
        // The project's version, as CMake's project(VERSION) gives it to this test.
        {"tessikw", "--version", 0, "tessikw " TESSIK_PROJECT_VERSION "\nLicence: GPL-3.0-or-later", ""},
        {"vobrin", "--version", 0, "vobrin " TESSIK_PROJECT_VERSION "\n", ""},
        {"tessikw", "--frobnicate x.wav", 2, "", "tessikw: unknown option --frobnicate\nusage: tessikw"},
        {"vobrin", "out.wav", 2, "", "vobrin: takes no file\nusage: vobrin"},
        {"tessikw", "x.wav", 1, "", "tessikw: no display"},
        {"vobrin", "", 1, "", "vobrin: no display"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.options);
        const std::string out = dir.file("out"), err = dir.file("err");
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" TESSIK_RUN_DIR "'/" +
            std::string(c.program) + " " + c.options + " >" + (c.outto ? c.outto : out) + " 2>" + err;
        testsupport::writeFile(out, {});
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        const std::string said = testsupport::readText(out), complained = testsupport::readText(err);
        EXPECT_EQ(said.rfind(c.out, 0), 0u) << said;
        EXPECT_EQ(complained.rfind(c.err, 0), 0u) << complained;
        if (c.out.empty()) {
            EXPECT_EQ(said, "");
        }
        if (*c.err == '\0') {
            EXPECT_EQ(complained, "");
        }
    }
}

// After Play, SIGTERM and SIGINT still end either program, as they do before: the process dies of the
// signal (the shell reports 128 + the signal's number) rather than going on.
TEST(Programs, SigtermAndSigintEndBothProgramsWhileASoundPlays)
{
    std::vector<int> tone(8000 * 30);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int>(i * 37 % 20000) - 10000;
    const struct {
        const char *program, *title, *play;
    } programs[] = {
        // The analyser plays the current file ("test.wav" before any read) from its Sound window.
        {"tessikw", "Tessik", "command 6 Sound\n\"$XWIN\" click Sound 22 63\n"},
        {"vobrin", "Vobrin", "\"$XWIN\" click Vobrin 350 212\n"},
    };
    for (const auto& p : programs) {
        for (const int sig : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(std::string(p.program) + (sig == SIGTERM ? " SIGTERM" : " SIGINT"));
            testsupport::TempDir dir;
            const auto wav = testsupport::makeWav(tone, 8000, 16);
            testsupport::writeFile(dir.file("test.wav"), wav);
            testsupport::writeFile(dir.file("sample.wav"), wav);
            const int status = session(dir, "1366x768",
                                       std::string("start ") + p.program + " " + p.title + "\n" + p.play +
                                           // The sound is playing once the disk driver has written its first block.
                                           "waituntil '[ -s out.raw ]'\n"
                                           "kill -" +
                                           std::to_string(sig) + " $pid\nended\n");
            EXPECT_EQ(status, 128 + sig) << "10: no window, 137: still running after the signal, 13: no sound";
        }
    }
}

// On a 1366 x 768 screen every window lies wholly on the screen, after start-up and after each menu
// command that shows one; the generator's window too.
TEST(Programs, OnASmallScreenEveryWindowLiesOnTheScreen)
{
    testsupport::TempDir dir;
    session(dir, "1366x768",
            std::string("start tessikw Tessik\n") + showcommands +
                "start vobrin Vobrin\nwindows generator\nkill $pid; wait $pid\n");
    const auto stages = listed(dir);
    ASSERT_EQ(stages.size(), 8u) << failure(dir);
    EXPECT_EQ(stages.at("start").size(), 5u);
    EXPECT_EQ(stages.at("command 6").size(), 8u);  // the spectrum parameters, filter and sound windows added
    for (const auto& [stage, windows] : stages) {
        ASSERT_FALSE(windows.empty()) << stage;
        for (const auto& [title, w] : windows) {
            EXPECT_GE(w.x, 0) << stage << ": " << title;
            EXPECT_GE(w.y, 0) << stage << ": " << title;
            EXPECT_LE(w.x + w.width, 1366) << stage << ": " << title;
            EXPECT_LE(w.y + w.height, 768) << stage << ": " << title;
        }
    }
}

// On a 1920 x 1200 screen every window keeps the place and size the programs give it (without a
// window manager the window is the client area: the classic frame's 16 by 38 pixels are not drawn).
TEST(Programs, OnALargeScreenEveryWindowKeepsItsGeometry)
{
    testsupport::TempDir dir;
    session(dir, "1920x1200",
            std::string("start tessikw Tessik\n") + showcommands +
                "start vobrin Vobrin\nwindows generator\nkill $pid; wait $pid\n");
    const std::map<std::string, Placed> part = {
        {"Messages", {974, 380, 704, 401}},
        {"Spectrogram parameters", {832, 455, 347, 486}},
        {"Waveform parameters", {174, 263, 274, 217}},
        {"Spectrum parameters", {1321, 143, 262, 208}},
        {"Spectrogram", {156, 576, 1045, 385}},
        {"Filter", {363, 294, 282, 208}},
        {"Sound", {209, 589, 526, 129}},
        {"Vobrin", {300, 267, 568, 600}},
    };
    const auto stages = listed(dir);
    ASSERT_EQ(stages.size(), 8u) << failure(dir);
    EXPECT_EQ(stages.at("command 6").size(), 8u);
    for (const auto& [stage, windows] : stages) {
        for (const auto& [title, w] : windows) {
            SCOPED_TRACE(stage + ": " + title);
            if (title == "Tessik") {  // a menu bar of the toolkit's height above the 1028 x 315 view
                EXPECT_EQ(w.x, 156);
                EXPECT_EQ(w.y, 200);
                EXPECT_EQ(w.width, 1028);
                EXPECT_GT(w.height, 315);
                continue;
            }
            ASSERT_TRUE(part.count(title));
            const Placed& p = part.at(title);
            EXPECT_EQ(w.x, p.x);
            EXPECT_EQ(w.y, p.y);
            EXPECT_EQ(w.width, p.width - 16);
            EXPECT_EQ(w.height, p.height - 38);
        }
    }
}

// A signal that ends the generator while it writes a long file, a kill included, leaves nothing of it
// behind (the file has no name until it is whole), and the program dies of the signal.
TEST(Programs, ASignalDuringALongWriteLeavesNoTemporaryFile)
{
    for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(sig);
        testsupport::TempDir dir;
        testsupport::writeFile(dir.file("sample.wav"), {'o', 'l', 'd'});
        const int status =
            session(dir, "1366x768",
                    "start vobrin Vobrin\n"
                    // "Number of samples": the largest count a WAV file holds, then "Write file".
                    "\"$XWIN\" click Vobrin 150 258\n"
                    "\"$XWIN\" key End BackSpace BackSpace BackSpace BackSpace BackSpace 2 1 4 7 4 8 3 6 2 9\n"
                    "\"$XWIN\" click Vobrin 50 284\n"
                    // The file being written has no name: it shows among the program's open files. The
                    // signal comes once a megabyte of it is written.
                    "written() {\n"
                    "  for f in /proc/$pid/fd/*; do\n"
                    "    case \"$(readlink \"$f\")\" in \"$PWD/#\"*\"(deleted)\")\n"
                    "      [ \"$(stat -L -c %s \"$f\" 2>/dev/null || echo 0)\" -gt 1048576 ] && return 0;;\n"
                    "    esac\n"
                    "  done\n"
                    "  return 1\n"
                    "}\n"
                    "waituntil written\n"
                    "kill -" +
                        std::to_string(sig) + " $pid\nended\n");
        EXPECT_EQ(status, 128 + sig) << "10: no window, 137: still running after the signal, 13: no write";
        std::vector<std::string> left;
        for (const std::string& name : testsupport::listFolder(dir.path()))
            if (name.rfind(".sample.wav", 0) == 0)
                left.push_back(name);
        EXPECT_TRUE(left.empty()) << left.front();
        EXPECT_EQ(testsupport::readText(dir.file("sample.wav")), "old");
    }
}
