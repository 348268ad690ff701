// The installed launcher tessik-start, started as the desktop entries start it, with the programs
// on Qt's offscreen platform: it seeds the per-user folder and starts the program there, leaves a
// user's files alone, and copes with folders it cannot make or write.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/shell/commands.h"
#include "installed.h"
#include "support/analyserfixture.h"
#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using installed::Folder;
using installed::Launch;
using installed::prefix;
using Env = std::map<std::string, std::optional<std::string>>;

std::string launcher()
{
    return prefix() + "/bin/tessik-start";
}

// The files that the launcher copies: the palette and every installed filter.
std::vector<std::string> shippednames()
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(prefix() + "/share/tessik"))
        out.push_back(e.path().filename().string());
    return out;
}

// The launcher's own lines on standard error (the program's toolkit may add its notices).
std::vector<std::string> launcherlines(const installed::Started& s)
{
    return installed::linesstarting(s.err, "tessik-start:");
}

installed::Started launch(const std::string& program, const std::string& cwd, const Env& env, bool asnobody = false)
{
    return installed::start(Launch{{launcher(), program}, cwd, env, prefix() + "/bin/" + program, asnobody});
}

}  // namespace

// A fresh per-user folder under XDG_DATA_HOME (or ~/.local/share when that is unset, empty or
// relative) is made, seeded with exact copies, and the program runs in it.
TEST(Launcher, SeedsAFreshFolderAndStartsTheProgramThere)
{
    Folder home;
    struct Case {
        const char* program;
        std::optional<std::string> xdg;  // XDG_DATA_HOME, relative to `home` when absolute
        const char* folder;              // where the per-user folder must be, relative to `home`
    };
    const Case cases[] = {
        {"tessikw", "/data home", "data home/tessik"},
        {"vobrin", std::nullopt, ".local/share/tessik"},
        {"tessikw", "", ".local/share/tessik"},
        {"vobrin", "relative/share", ".local/share/tessik"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " XDG_DATA_HOME=" + c.xdg.value_or("(unset)"));
        std::error_code ec;
        fs::remove_all(home / ".local", ec);
        const std::optional<std::string> xdg =
            c.xdg && c.xdg->rfind('/', 0) == 0 ? std::optional<std::string>(home.path() + *c.xdg) : c.xdg;
        const auto s = launch(c.program, "/", {{"HOME", home.path()}, {"XDG_DATA_HOME", xdg}});
        const std::string folder = home / c.folder;
        EXPECT_TRUE(s.running) << s.err;
        EXPECT_EQ(s.exe, prefix() + "/bin/" + c.program);
        EXPECT_EQ(s.cwd, folder);
        EXPECT_EQ(launcherlines(s), std::vector<std::string>{});
        for (const std::string& name : shippednames())
            EXPECT_EQ(testsupport::readText(folder + "/" + name),
                      testsupport::readText(prefix() + "/share/tessik/" + name))
                << name;
        std::vector<std::string> leftovers;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string()[0] == '.')
                leftovers.push_back(e.path().string());
        EXPECT_EQ(leftovers, std::vector<std::string>{}) << "no temporary file is left behind";
    }
}

// Files for the analyser are passed on after "--", each made absolute before the launcher changes
// folder (a name starting with "-" stays a file name); the generator takes none.
TEST(Launcher, PassesTheAnalysersFilesOnMadeAbsolute)
{
    Folder home;
    const std::string program = prefix() + "/bin/tessikw";
    const auto s = installed::start(Launch{{launcher(), "tessikw", "rec.wav", "/abs/b.wav", "-x.wav"},
                                           home.path(),
                                           {{"HOME", home.path()}, {"XDG_DATA_HOME", std::nullopt}},
                                           program});
    ASSERT_TRUE(s.running) << s.err;
    EXPECT_EQ(s.cwd, home / ".local/share/tessik");
    EXPECT_EQ(s.args, (std::vector<std::string>{program, "--", home / "rec.wav", "/abs/b.wav", home / "-x.wav"}));

    const auto none = launch("tessikw", home.path(), {{"HOME", home.path()}});
    ASSERT_TRUE(none.running) << none.err;
    EXPECT_EQ(none.args, std::vector<std::string>{program});

    const auto refused = installed::start(Launch{{launcher(), "vobrin", "out.wav"}, home.path(), {}, program});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "tessik-start: usage: tessik-start tessikw [FILE...] | tessik-start vobrin\n");
}

// The analyser started in a folder the launcher seeded finds its palette there: the start-up work,
// run here in that folder, logs the line and takes the installed colours.
struct LauncherPalette : AnalyserTest {
    fs::path cwd = fs::current_path();
    void TearDown() override
    {
        fs::current_path(cwd);
        AnalyserTest::TearDown();
    }
};

TEST_F(LauncherPalette, TheSeededFolderGivesTheAnalyserItsPalette)
{
    Folder home;
    const auto s = launch("tessikw", "/", {{"HOME", home.path()}, {"XDG_DATA_HOME", std::nullopt}});
    ASSERT_TRUE(s.running) << s.err;
    ASSERT_EQ(s.cwd, home / ".local/share/tessik");

    fs::current_path(s.cwd);
    firstactivation();
    EXPECT_EQ(log().back(), "Color palette read from file tessik.xpl");
    const std::string shipped = testsupport::readText(prefix() + "/share/tessik/tessik.xpl");
    ASSERT_EQ(shipped.size(), 768u);
    EXPECT_EQ(std::string(state().palette, state().palette + 768), shipped);
}

// Files already in the folder (the user's palette, a filter of the same name as an example, a file
// of the user's own, and a link that leads nowhere) are neither replaced nor touched; only the
// missing examples are added.
TEST(Launcher, LeavesTheUsersFilesAsTheyAre)
{
    Folder home;
    const std::string folder = home / "share/tessik";
    fs::create_directories(folder);
    const std::string palette(768, '\x07');
    std::ofstream(folder + "/tessik.xpl", std::ios::binary) << palette;
    std::ofstream(folder + "/lowpass.mul") << "SR=8000\nBiquads 0\n";
    std::ofstream(folder + "/my notes.txt") << "mine";
    fs::create_symlink(home / "nowhere.mul", folder + "/filter1.mul");
    const auto past = fs::last_write_time(folder + "/tessik.xpl") - std::chrono::hours(24);
    for (const char* f : {"/tessik.xpl", "/lowpass.mul", "/my notes.txt"})
        fs::last_write_time(folder + f, past);

    const auto s = launch("tessikw", home.path(), {{"HOME", home.path()}, {"XDG_DATA_HOME", home / "share"}});
    EXPECT_TRUE(s.running) << s.err;
    EXPECT_EQ(s.cwd, folder);
    EXPECT_EQ(launcherlines(s), std::vector<std::string>{});
    EXPECT_EQ(testsupport::readText(folder + "/tessik.xpl"), palette);
    EXPECT_EQ(testsupport::readText(folder + "/lowpass.mul"), "SR=8000\nBiquads 0\n");
    EXPECT_EQ(testsupport::readText(folder + "/my notes.txt"), "mine");
    for (const char* f : {"/tessik.xpl", "/lowpass.mul", "/my notes.txt"})
        EXPECT_EQ(fs::last_write_time(folder + f), past) << f;
    EXPECT_TRUE(fs::is_symlink(folder + "/filter1.mul"));
    EXPECT_FALSE(fs::exists(home / "nowhere.mul")) << "nothing is written through the link";
    for (const char* added : {"highpass11025.mul", "lowpass44100.mul", "passthrough.mul"})
        EXPECT_EQ(testsupport::readText(folder + "/" + added),
                  testsupport::readText(prefix() + "/share/tessik/" + added))
            << added;
}

// What the launcher cannot do is told in one line on standard error, and the program starts all
// the same: in the per-user folder when it exists, otherwise where it was started from.
TEST(Launcher, AFolderItCannotMakeOrWriteGivesOneLineAndTheProgramStillStarts)
{
    Folder home;
    std::ofstream(home / "a file") << "not a folder";
    fs::create_directories(home / "locked/tessik");
    fs::permissions(home / "locked/tessik", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    Folder otherprefix;
    struct Case {
        const char* what;
        Env env;
        std::string cwd;      // where the program must run
        std::string message;  // the start of the launcher's one line
        bool asnobody = false;
    };
    const std::vector<Case> cases = {
        {"folder under a file",
         {{"XDG_DATA_HOME", home / "a file"}},
         home.path(),
         "tessik-start: cannot create " + (home / "a file/tessik") + ": Not a directory; starting tessikw in"},
        {"read-only folder",
         {{"XDG_DATA_HOME", home / "locked"}},
         home / "locked/tessik",
         "tessik-start: cannot copy tessik.xpl",
         true},
        {"no HOME and no XDG_DATA_HOME",
         {{"XDG_DATA_HOME", std::nullopt}, {"HOME", std::nullopt}},
         home.path(),
         "tessik-start: neither XDG_DATA_HOME nor HOME is an absolute path; starting tessikw in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Env env = c.env;
        if (!env.count("HOME"))
            env["HOME"] = home.path();
        const auto s = launch("tessikw", home.path(), env, c.asnobody);
        EXPECT_TRUE(s.running) << s.err;
        EXPECT_EQ(s.cwd, c.cwd);
        const auto lines = launcherlines(s);
        ASSERT_EQ(lines.size(), 1u) << s.err;
        EXPECT_EQ(lines[0].rfind(c.message, 0), 0u) << lines[0];
    }
    EXPECT_FALSE(fs::exists(home / "locked/tessik/tessik.xpl"));
}

// An install whose data folder has gone: the program still starts, in the per-user folder.
TEST(Launcher, MissingInstalledDataGivesOneLineAndTheProgramStillStarts)
{
    Folder tmp;
    const std::string other = tmp / "prefix";
    installed::install(other);
    fs::remove_all(other + "/share/tessik");
    const auto s = installed::start(Launch{{other + "/bin/tessik-start", "vobrin"},
                                           "/",
                                           {{"HOME", tmp.path()}, {"XDG_DATA_HOME", std::nullopt}},
                                           other + "/bin/vobrin"});
    EXPECT_TRUE(s.running) << s.err;
    EXPECT_EQ(s.cwd, tmp / ".local/share/tessik");
    EXPECT_EQ(installed::linesstarting(s.err, "tessik-start:"),
              std::vector<std::string>{"tessik-start: no palette or example filters in " + other +
                                       "/share/tessik to copy; starting vobrin in " + (tmp / ".local/share/tessik")});
}

// Only the two fixed names start anything; any other word is refused before a folder is made.
TEST(Launcher, StartsNothingButTheTwoPrograms)
{
    Folder home;
    const std::vector<std::vector<std::string>> refused = {
        {}, {""}, {"../bin/sh"}, {"/bin/sh"}, {"TESSIKW"}, {"tessikw;touch x"}, {"tessikw "}, {"sh", "-c", "exit 0"},
    };
    for (const auto& args : refused) {
        std::vector<std::string> argv = {launcher()};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto s = installed::start(
            Launch{argv, home.path(), {{"HOME", home.path()}, {"XDG_DATA_HOME", home / "data"}}, "(never)"});
        SCOPED_TRACE(args.empty() ? "(no argument)" : args[0]);
        EXPECT_FALSE(s.running);
        EXPECT_EQ(s.status, 2);
        EXPECT_EQ(
            installed::linesstarting(s.err, "tessik-start:"),
            std::vector<std::string>{"tessik-start: usage: tessik-start tessikw [FILE...] | tessik-start vobrin"});
        EXPECT_FALSE(fs::exists(home / "data"));
        EXPECT_FALSE(fs::exists(home / "x"));
    }
}

// The toolkit never sees the command line: its own options are unknown options of the programs
// (the usage and status 2, nothing started), and after "--" they are only file names for the
// analyser, which starts on its usual platform in the folder it was started in, and writes nothing.
TEST(Launcher, TheToolkitsOptionsNeverReachTheToolkit)
{
    Folder dir;
    for (const std::string program : {"tessikw", "vobrin"}) {
        SCOPED_TRACE(program);
        const std::string exe = prefix() + "/bin/" + program;
        const auto s = installed::start(Launch{{exe, "-platform", "nosuchplatform", "-reverse"}, dir.path(), {}, exe});
        EXPECT_FALSE(s.running);
        EXPECT_EQ(s.status, 2);
        EXPECT_EQ(s.err.rfind(program + ": unknown option -platform\nusage: " + program, 0), 0u) << s.err;
    }
    const std::string exe = prefix() + "/bin/tessikw";
    const auto s = installed::start(Launch{{exe, "--", "-platform", "nosuchplatform"}, dir.path(), {}, exe});
    EXPECT_TRUE(s.running) << s.err;
    EXPECT_EQ(s.cwd, dir.path());
    EXPECT_EQ(s.err.find("nosuchplatform"), std::string::npos) << s.err;
    std::vector<std::string> made;
    for (const auto& e : fs::directory_iterator(dir.path()))
        made.push_back(e.path().string());
    EXPECT_EQ(made, std::vector<std::string>{});
}
