#include "core/io/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/testfiles.h"

namespace fs = std::filesystem;

namespace {

class OpenRegular : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/files_testXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const char* name) const { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(OpenRegular, ReadsARegularFileAndThroughALink)
{
    std::ofstream(path("a.wav"), std::ios::binary) << "RIFF";
    fs::create_symlink(path("a.wav"), path("link.wav"));
    for (const char* name : {"a.wav", "link.wav"}) {
        std::string why = "unchanged";
        const fileio::File f = fileio::openregular(path(name), &why);
        ASSERT_NE(f, nullptr) << name;
        char b[5] = {};
        EXPECT_EQ(std::fread(b, 1, 4, f.get()), 4u);
        EXPECT_STREQ(b, "RIFF");
        EXPECT_EQ(why, "unchanged");
    }
}

// The guard of the cases below: a plain open of a pipe without a partner waits, and the watchdog both
// sees that and releases it.
TEST_F(OpenRegular, WatchdogCatchesAnOpenThatWaits)
{
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    for (const char* mode : {"rb", "wb"}) {
        EXPECT_TRUE(testsupport::waitsOnFifo(
            path("pipe"),
            [&] {
                if (std::FILE* f = std::fopen(path("pipe").c_str(), mode))
                    std::fclose(f);
            },
            100))
            << mode;
    }
}

// Every case answers at once with the reason; a FIFO without a writer would block a plain open.
TEST_F(OpenRegular, RefusesWhatIsNotARegularFileWithoutWaiting)
{
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    fs::create_directory(path("folder"));
    std::ofstream(path("secret")) << "x";
    fs::permissions(path("secret"), fs::perms::none);
    const bool root = geteuid() == 0;  // root reads any file whatever its mode
    struct Case {
        std::string name;
        const char* why;
    };
    std::vector<Case> cases = {
        {path("pipe"), "not a regular file"}, {path("folder"), "Is a directory"},
        {"/dev/zero", "not a regular file"},  {path("missing.wav"), "No such file or directory"},
        {"", "No such file or directory"},
    };
    if (!root)
        cases.push_back({path("secret"), "Permission denied"});
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(fileio::openregular(c.name, &why), nullptr) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
}

}  // namespace

namespace {

void spit(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

mode_t modeof(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Sets the umask for the test and puts the old one back.
struct Umask {
    explicit Umask(mode_t m) : old(::umask(m)) { }
    ~Umask() { ::umask(old); }
    mode_t old;
};

using SaveFile = OpenRegular;  // the same fixture: a fresh folder per test

// Writes `bytes` in two pieces and commits; returns the reason of a failure, "" on success.
std::string save(const std::string& name, const std::string& bytes)
{
    fileio::SaveFile f;
    std::string why;
    if (!f.open(name, &why))
        return "open: " + why;
    const std::size_t half = bytes.size() / 2;
    if (!f.write(bytes.data(), half) || !f.write(bytes.data() + half, bytes.size() - half))
        return "write: " + f.error();
    if (!f.commit(&why))
        return "commit: " + why;
    return "";
}

}  // namespace

TEST_F(SaveFile, NewFileGetsTheUsualModeAndNothingElseIsLeft)
{
    for (mode_t mask : {mode_t{022}, mode_t{077}}) {
        Umask m(mask);
        const std::string name = path("new.wav");
        fs::remove(name);
        EXPECT_EQ(save(name, "RIFF new"), "");
        EXPECT_EQ(testsupport::readText(name), "RIFF new");
        EXPECT_EQ(modeof(name), 0666 & ~mask) << std::oct << mask;
        EXPECT_EQ(testsupport::listFolder(dir), std::vector<std::string>{"new.wav"});
    }
}

TEST_F(SaveFile, ExistingFileIsReplacedWholeAndKeepsItsMode)
{
    const std::string name = path("old.wav");
    spit(name, std::string(10000, 'o'));
    fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(save(name, "short"), "");
    EXPECT_EQ(testsupport::readText(name), "short");  // no tail of the longer old content
    EXPECT_EQ(modeof(name), 0640u);
    EXPECT_EQ(testsupport::listFolder(dir), std::vector<std::string>{"old.wav"});
}

// A link to the file stays a link: the real file, in its own folder, gets the new content; a link
// that leads nowhere yet creates the file it names.
TEST_F(SaveFile, LinksStayLinks)
{
    fs::create_directory(path("real"));
    spit(path("real/a.wav"), "old");
    fs::create_symlink("real/a.wav", path("link.wav"));       // relative
    fs::create_symlink(path("link.wav"), path("chain.wav"));  // a link to the link
    fs::create_symlink("real/b.wav", path("dangling.wav"));
    EXPECT_EQ(save(path("chain.wav"), "new"), "");
    EXPECT_EQ(save(path("dangling.wav"), "made"), "");
    for (const char* link : {"link.wav", "chain.wav", "dangling.wav"})
        EXPECT_TRUE(fs::is_symlink(path(link))) << link;
    EXPECT_EQ(testsupport::readText(path("real/a.wav")), "new");
    EXPECT_EQ(testsupport::readText(path("real/b.wav")), "made");
    EXPECT_EQ(testsupport::listFolder(path("real")), (std::vector<std::string>{"a.wav", "b.wav"}));
    EXPECT_EQ(testsupport::listFolder(dir),
              (std::vector<std::string>{"chain.wav", "dangling.wav", "link.wav", "real"}));
}

// What is not a regular file is refused by open() before anything is created, and never waited on.
TEST_F(SaveFile, RefusesWhatIsNotARegularFileBeforeCreatingAnything)
{
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    fs::create_directory(path("folder"));
    fs::create_symlink(path("pipe"), path("pipelink"));
    fs::create_symlink("loop", path("loop"));
    spit(path("readonly.wav"), "keep");
    fs::permissions(path("readonly.wav"), fs::perms::owner_read);
    const bool root = geteuid() == 0;  // root may write any file whatever its mode
    struct Case {
        std::string name;
        const char* why;
    };
    std::vector<Case> cases = {
        {path("pipe"), "not a regular file"},
        {path("pipelink"), "not a regular file"},
        {path("folder"), "Is a directory"},
        {"/dev/full", "not a regular file"},
        {"/dev/null", "not a regular file"},
        {path("missing/x.wav"), "No such file or directory"},
        {path("loop"), "Too many levels of symbolic links"},
        {"", "No such file or directory"},
    };
    if (!root)
        cases.push_back({path("readonly.wav"), "Permission denied"});
    const auto before = testsupport::listFolder(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fileio::SaveFile f;
        std::string why;
        bool opened = true;
        EXPECT_FALSE(testsupport::waitsOnFifo(path("pipe"), [&] { opened = f.open(c.name, &why); }));
        EXPECT_FALSE(opened);
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(f.error(), c.why);
        EXPECT_FALSE(f.write("x", 1));
        EXPECT_FALSE(f.commit());
        EXPECT_EQ(testsupport::listFolder(dir), before);
    }
    EXPECT_EQ(testsupport::readText(path("readonly.wav")), "keep");
}

// A write that fails half-way (here the file size limit, as a full disk would) leaves no partial
// file and the old content byte for byte; nothing more is written after the failure.
TEST_F(SaveFile, FailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    const std::string name = path("out.wav");
    const std::string old(3000, 'o');
    for (bool existing : {true, false}) {
        SCOPED_TRACE(existing);
        if (existing)
            spit(name, old);
        else
            fs::remove(name);
        const auto before = testsupport::listFolder(dir);
        {
            fileio::SaveFile f;
            ASSERT_TRUE(f.open(name));
            testsupport::FileSizeLimit full(1000);
            EXPECT_TRUE(f.write(std::string(800, 'n').data(), 800));
            EXPECT_FALSE(f.write(std::string(800, 'n').data(), 800));
            EXPECT_EQ(f.error(), "File too large");
            EXPECT_FALSE(f.write("n", 1));
            std::string why;
            EXPECT_FALSE(f.commit(&why));
            EXPECT_EQ(why, "File too large");
        }
        EXPECT_EQ(testsupport::listFolder(dir), before);
        if (existing) {
            EXPECT_EQ(testsupport::readText(name), old);
        }
    }
}

TEST_F(SaveFile, NoCommitNoFile)
{
    const std::string name = path("out.wav");
    spit(name, "old");
    {
        fileio::SaveFile f;
        ASSERT_TRUE(f.open(name));
        EXPECT_TRUE(f.write("new", 3));
        EXPECT_EQ(testsupport::listFolder(dir).size(), 2u);  // the temporary file beside the target
    }
    EXPECT_EQ(testsupport::listFolder(dir), std::vector<std::string>{"out.wav"});
    EXPECT_EQ(testsupport::readText(name), "old");

    // A second commit, or one without open, reports failure instead of success.
    fileio::SaveFile f;
    EXPECT_FALSE(f.commit());
    ASSERT_TRUE(f.open(name));
    EXPECT_TRUE(f.commit());
    EXPECT_EQ(testsupport::readText(name), "");
    EXPECT_FALSE(f.commit());
}
