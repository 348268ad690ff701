#include "core/io/openpolicy.h"
#include "core/io/savefile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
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

// The guard of the cases below: a plain open of a pipe without a partner waits, and so does a write
// beyond what the pipe holds; the watchdog both sees that and releases it. Waiting on another pipe is
// not waiting on this one.
TEST_F(OpenRegular, WatchdogCatchesAnOpenThatWaits)
{
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    for (const char* mode : {"rb", "wb"}) {
        EXPECT_TRUE(testsupport::waitsOnFifo(path("pipe"), [&] {
            if (std::FILE* f = std::fopen(path("pipe").c_str(), mode))
                std::fclose(f);
        })) << mode;
    }
    EXPECT_TRUE(testsupport::waitsOnFifo(path("pipe"), [&] {
        const int fd = ::open(path("pipe").c_str(), O_RDWR);  // both ends: the open itself never waits
        ASSERT_GE(fd, 0);
        const std::vector<char> more(1 << 20, 'x');  // beyond what a pipe holds
        for (std::size_t written = 0; written < more.size();) {
            const ssize_t n = ::write(fd, more.data() + written, more.size() - written);
            ASSERT_GT(n, 0);
            written += static_cast<std::size_t>(n);
        }
        ::close(fd);
    })) << "a write into a full pipe";

    // Writes that wait on another pipe, which a thread of the test drains: not a wait on this one.
    ASSERT_EQ(mkfifo(path("other").c_str(), 0600), 0);
    std::thread drain([&] {
        const int fd = ::open(path("other").c_str(), O_RDONLY);
        char sink[4096];
        while (fd >= 0 && ::read(fd, sink, sizeof sink) > 0) {
        }
        ::close(fd);
    });
    EXPECT_FALSE(testsupport::waitsOnFifo(path("pipe"), [&] {
        const int fd = ::open(path("other").c_str(), O_RDWR);  // (an open that waits counts, on any pipe)
        ASSERT_GE(fd, 0);
        const std::vector<char> more(1 << 20, 'x');
        for (std::size_t written = 0; written < more.size();) {
            const ssize_t n = ::write(fd, more.data() + written, more.size() - written);
            ASSERT_GT(n, 0);
            written += static_cast<std::size_t>(n);
        }
        ::close(fd);
    })) << "writes into another pipe";
    drain.join();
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

// A fresh folder per test, and the two kinds of temporary file: one without a name (the parameter
// false) and the hidden named one of a filesystem that cannot make those.
class SaveFile : public OpenRegular, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        OpenRegular::SetUp();
        fileio::testing::usenamedtemporaries(GetParam());
    }
    void TearDown() override
    {
        fileio::testing::usenamedtemporaries(false);
        fileio::testing::setcommithook(nullptr);
        OpenRegular::TearDown();
    }
    // What the folder holds while a file is written beside `entries` others.
    std::size_t whilewriting(std::size_t entries) const { return entries + (GetParam() ? 1 : 0); }
};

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

TEST_P(SaveFile, NewFileGetsTheUsualModeAndNothingElseIsLeft)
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

TEST_P(SaveFile, ExistingFileIsReplacedWholeAndKeepsItsMode)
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
TEST_P(SaveFile, LinksStayLinks)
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
TEST_P(SaveFile, RefusesWhatIsNotARegularFileBeforeCreatingAnything)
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
TEST_P(SaveFile, FailedWriteLeavesTheOldFileAndNoTemporaryFile)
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

TEST_P(SaveFile, NoCommitNoFile)
{
    const std::string name = path("out.wav");
    spit(name, "old");
    {
        fileio::SaveFile f;
        ASSERT_TRUE(f.open(name));
        EXPECT_TRUE(f.write("new", 3));
        EXPECT_EQ(testsupport::listFolder(dir).size(), whilewriting(1));  // a named temporary file beside it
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

// sync() puts the bytes on disk ahead of commit(): the target is untouched until commit(), which then
// needs no second flush for what sync() covered but still flushes what came after; without commit()
// nothing is left.
TEST_P(SaveFile, SyncBeforeCommit)
{
    const std::string name = path("out.wav");
    spit(name, "old");
    {
        fileio::SaveFile f;
        ASSERT_TRUE(f.open(name));
        EXPECT_TRUE(f.write("new", 3));
        EXPECT_TRUE(f.sync());
        EXPECT_EQ(testsupport::readText(name), "old");
    }
    EXPECT_EQ(testsupport::listFolder(dir), std::vector<std::string>{"out.wav"});
    EXPECT_EQ(testsupport::readText(name), "old");

    fileio::SaveFile f;
    EXPECT_FALSE(f.sync());  // nothing open
    ASSERT_TRUE(f.open(name));
    EXPECT_TRUE(f.write("new", 3));
    EXPECT_TRUE(f.sync());
    EXPECT_TRUE(f.write(" and more", 9));
    EXPECT_TRUE(f.commit());
    EXPECT_EQ(testsupport::readText(name), "new and more");
    EXPECT_EQ(testsupport::listFolder(dir), std::vector<std::string>{"out.wav"});
}

// A file of tens of megabytes is flushed on the way while it is written; whether it is committed,
// synced first, or dropped (also while a flush may be under way), the result is the same as for a
// small file: every byte in order, or the old file untouched and nothing left. The same object then
// saves another file, from its first byte.
TEST_P(SaveFile, LargeFilesFlushedOnTheWayEndAsSmallOnesDo)
{
    const std::string name = path("large.wav");
    std::string bytes(60u << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 24);
    constexpr std::size_t piece = 1u << 20;
    auto writeall = [&](fileio::SaveFile& f, std::size_t upto) {
        for (std::size_t at = 0; at < upto; at += piece)
            if (!f.write(bytes.data() + at, std::min(piece, upto - at)))
                return false;
        return true;
    };
    spit(name, "old");
    fileio::SaveFile f;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            fileio::SaveFile dropped;
            ASSERT_TRUE(dropped.open(name));
            EXPECT_TRUE(writeall(dropped, bytes.size() / 2 + 12345));
        }
        EXPECT_EQ(testsupport::listFolder(dir), std::vector<std::string>{"large.wav"});
        ASSERT_TRUE(f.open(name));
        ASSERT_TRUE(writeall(f, bytes.size()));
        if (round == 1) {
            EXPECT_TRUE(f.sync());
        }
        EXPECT_TRUE(f.commit());
        EXPECT_TRUE(testsupport::readText(name) == bytes);
        EXPECT_EQ(testsupport::listFolder(dir), std::vector<std::string>{"large.wav"});
    }
    ASSERT_TRUE(f.open(name));
    EXPECT_TRUE(f.write("small", 5));
    EXPECT_TRUE(f.commit());
    EXPECT_EQ(testsupport::readText(name), "small");
}

// ---- Links, owners and the kernel's own filesystems ----

namespace {

// Runs `body` in a child process as the user `uid` (group `gid`, no other groups) and returns the
// text it returned, "" for success by convention.
std::string asuser(uid_t uid, gid_t gid, const std::function<std::string()>& body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string r = "cannot become the user";
        if (::setgroups(0, nullptr) == 0 && ::setresgid(gid, gid, gid) == 0 && ::setresuid(uid, uid, uid) == 0)
            r = body();
        (void)!::write(fds[1], r.data(), r.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string r;
    char b[256];
    for (ssize_t n; (n = ::read(fds[0], b, sizeof b)) > 0;)
        r.append(b, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return r;
}

constexpr uid_t user = 1000;       // the one saving (cloudsdk on the test machines)
constexpr uid_t stranger = 65534;  // nobody: the one who planted the link

uid_t ownerof(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
}

// A tree for the link cases, made by root: a sticky world-writable folder like /tmp, a plain
// world-writable one, and the saving user's own folder with the file a planted link aims at.
class SharedFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to create files of other users (a sticky folder, a link of another owner)";
        char tmpl[] = "/tmp/tessik-links-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        base = tmpl;
        ::chmod(base.c_str(), 0755);
        folder("shared", 01777, 0);
        folder("plain", 0777, 0);
        folder("home", 0755, user);
        folder("theirs", 0755, stranger);        // another user's own folder
        folder("theirsticky", 01777, stranger);  // another user's shared folder, like a /tmp of theirs
        reset();
    }
    void TearDown() override
    {
        if (!base.empty())
            fs::remove_all(base);
    }
    std::string path(const std::string& name) const { return base + "/" + name; }
    void folder(const std::string& name, mode_t mode, uid_t owner)
    {
        ASSERT_EQ(::mkdir(path(name).c_str(), 0700), 0);
        ASSERT_EQ(::chown(path(name).c_str(), owner, owner), 0);
        ASSERT_EQ(::chmod(path(name).c_str(), mode), 0);
    }
    void link(const std::string& name, const std::string& target, uid_t owner)
    {
        fs::create_symlink(target, path(name));
        ASSERT_EQ(::lchown(path(name).c_str(), owner, owner), 0);
    }
    // The user's precious file, as it was before any case.
    void reset()
    {
        spit(path("home/precious.wav"), "precious");
        ASSERT_EQ(::chown(path("home/precious.wav").c_str(), user, user), 0);
        ::chmod(path("home/precious.wav").c_str(), 0644);
        fs::remove(path("home/new.wav"));
    }
    std::string base;
};

}  // namespace

// The attack: another user plants a link where the saving user will save, aiming at the victim's
// file. A link met on the way is followed only where the kernel (fs.protected_symlinks) would follow
// it; the link that stands for the file itself only in a folder of the saving user or of root, and in
// a sticky world-writable folder only when the saving user owns it. Otherwise nothing is written
// anywhere. Root is held to the same: a link of another user's own folders steers no write of root's.
TEST_F(SharedFolders, LinksAreFollowedOnlyWhereNoOtherUserCouldHavePutThem)
{
    const std::string precious = path("home/precious.wav");
    link("shared/planted.wav", precious, stranger);
    link("shared/own.wav", precious, user);
    link("shared/folderowner.wav", precious, 0);  // the folder belongs to root
    link("shared/dangling.wav", path("home/new.wav"), stranger);
    link("shared/chain.wav", "own.wav", user);  // the user's link to a link of the user: followed twice
    link("shared/tochain.wav", "planted.wav", user);
    link("shared/dir", path("home"), stranger);     // a planted link standing for a folder
    link("plain/planted.wav", precious, stranger);  // not sticky, root's: a link there is root's choice
    link("theirs/planted.wav", precious, stranger);
    link("theirs/mine.wav", precious, user);  // a link of the user, in a folder the other may change
    link("theirsticky/planted.wav", precious, stranger);
    link("home/link.wav", "precious.wav", user);
    link("home/dir", path("shared"), user);  // through the user's own link to a folder
    struct Case {
        const char* name;
        uid_t saver;
        bool followed;
    };
    const Case cases[] = {
        {"shared/planted.wav", user, false},      {"shared/own.wav", user, true},
        {"shared/folderowner.wav", user, false},  {"shared/dangling.wav", user, false},
        {"shared/chain.wav", user, true},         {"shared/tochain.wav", user, false},
        {"shared/dir/precious.wav", user, false}, {"plain/planted.wav", user, true},
        {"theirs/planted.wav", user, false},      {"theirs/mine.wav", user, false},
        {"theirsticky/planted.wav", user, false}, {"home/link.wav", user, true},
        {"home/dir/own.wav", user, true},         {"home/dir/planted.wav", user, false},
        {"theirsticky/planted.wav", 0, false},    {"theirs/planted.wav", 0, false},
        {"shared/planted.wav", 0, false},         {"shared/folderowner.wav", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " saved by " << c.saver);
        reset();
        const auto shared = testsupport::listFolder(path("shared"));
        const auto theirs = testsupport::listFolder(path("theirs"));
        const std::string why = asuser(c.saver, c.saver, [&] { return save(path(c.name), "new"); });
        if (c.followed) {
            EXPECT_EQ(why, "");
            EXPECT_EQ(testsupport::readText(precious), "new");
            EXPECT_EQ(ownerof(precious), user);
        } else {
            EXPECT_EQ(why.rfind("open: Permission denied: ", 0), 0u) << why;
            EXPECT_NE(why.find("is not followed"), std::string::npos) << why;
            EXPECT_EQ(testsupport::readText(precious), "precious");
        }
        EXPECT_TRUE(fs::is_symlink(path("shared/planted.wav")));
        EXPECT_EQ(testsupport::listFolder(path("home")), (std::vector<std::string>{"dir", "link.wav", "precious.wav"}));
        EXPECT_EQ(testsupport::listFolder(path("shared")), shared);
        EXPECT_EQ(testsupport::listFolder(path("theirs")), theirs);
    }
    // The refusal names the link that was not followed.
    EXPECT_EQ(asuser(user, user, [&] { return save(path("theirs/planted.wav"), "new"); }),
              "open: Permission denied: the link " + path("theirs/planted.wav") +
                  " lies in a folder that another user may change and is not followed");
}

// While a file is saved, another user watching the folder finds nothing to open: the new file has no
// name until it is whole, or (where the filesystem cannot do that) a hidden name that only its owner
// may open. The old file, root's alone, stays unread too.
TEST_F(SharedFolders, AnotherUserCannotOpenAFileBeingSaved)
{
    const std::string name = path("shared/secret.wav");
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporary file" : "file without a name");
        fileio::testing::usenamedtemporaries(named);
        spit(name, "old secret");
        ASSERT_EQ(::chmod(name.c_str(), 0600), 0);
        fileio::SaveFile f;
        ASSERT_TRUE(f.open(name));
        ASSERT_TRUE(f.write("new secret", 10));
        ASSERT_TRUE(f.sync());
        EXPECT_EQ(testsupport::listFolder(path("shared")).size(), named ? 2u : 1u);
        const std::string seen = asuser(stranger, stranger, [&] {
            std::string opened;
            for (const auto& e : fs::directory_iterator(path("shared"))) {
                const int fd = ::open(e.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
                if (fd >= 0) {
                    opened += e.path().filename().string() + " ";
                    ::close(fd);
                }
            }
            return opened;
        });
        EXPECT_EQ(seen, "");
        ASSERT_TRUE(f.commit());
        EXPECT_EQ(testsupport::readText(name), "new secret");
        EXPECT_EQ(modeof(name), 0600u);
        EXPECT_EQ(testsupport::listFolder(path("shared")), std::vector<std::string>{"secret.wav"});
    }
    fileio::testing::usenamedtemporaries(false);
}

// A file of another user is not replaced (the copy would change its owner), even where the folder
// and the file let the user write; root, who can keep the owner, may.
TEST_F(SharedFolders, AnotherUsersFileIsNotReplaced)
{
    const std::string other = path("home/other.wav");
    spit(other, "theirs");
    ASSERT_EQ(::chown(other.c_str(), stranger, stranger), 0);
    ::chmod(other.c_str(), 0666);
    EXPECT_EQ(asuser(user, user, [&] { return save(other, "mine"); }),
              "open: Permission denied: the file belongs to another user");
    EXPECT_EQ(testsupport::readText(other), "theirs");
    EXPECT_EQ(ownerof(other), stranger);
    EXPECT_EQ(testsupport::listFolder(path("home")), (std::vector<std::string>{"other.wav", "precious.wav"}));

    EXPECT_EQ(save(other, "root's"), "");
    EXPECT_EQ(testsupport::readText(other), "root's");
    EXPECT_EQ(ownerof(other), stranger);

    // In a sticky folder others may write, not even root replaces another user's file there (the
    // kernel's fs.protected_regular refuses to open it); a file of the folder's owner may be replaced,
    // as the kernel allows, and keeps its owner.
    const std::string planted = path("shared/other.wav");
    const std::string folders = path("theirsticky/theirs.wav");
    for (const std::string& name : {planted, folders}) {
        spit(name, "theirs");
        ASSERT_EQ(::chown(name.c_str(), stranger, stranger), 0);
        ::chmod(name.c_str(), 0666);
    }
    EXPECT_EQ(save(planted, "root's"), "open: Permission denied: the file belongs to another user");
    EXPECT_EQ(testsupport::readText(planted), "theirs");
    EXPECT_EQ(asuser(user, user, [&] { return save(planted, "mine"); }),
              "open: Permission denied: the file belongs to another user");
    EXPECT_EQ(testsupport::readText(planted), "theirs");
    EXPECT_EQ(save(folders, "root's"), "");
    EXPECT_EQ(testsupport::readText(folders), "root's");
    EXPECT_EQ(ownerof(folders), stranger);
    EXPECT_EQ(testsupport::listFolder(path("shared")), std::vector<std::string>{"other.wav"});
}

// Nothing is read from or written into the kernel's own filesystems, directly or through a link;
// /proc/self/fd/N would be whatever the program has open (its own output, say).
TEST_P(SaveFile, KernelPseudoFilesystemsAreNeitherWrittenNorRead)
{
    spit(path("victim.wav"), "victim");
    const int fd = ::open(path("victim.wav").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    fs::create_symlink(self, path("out.wav"));
    fs::create_symlink("/proc/self", path("procdir"));
    for (const std::string& name : {self, path("out.wav"), path("procdir/comm"), std::string("/sys/tessik.wav"),
                                    std::string("/proc/tessik.wav")}) {
        SCOPED_TRACE(name);
        fileio::SaveFile f;
        std::string why;
        EXPECT_FALSE(f.open(name, &why));
        EXPECT_EQ(why, fileio::pseudofilereason);
    }
    ::close(fd);
    EXPECT_EQ(testsupport::readText(path("victim.wav")), "victim");
    EXPECT_EQ(testsupport::listFolder(dir), (std::vector<std::string>{"out.wav", "procdir", "victim.wav"}));
    for (const char* name : {"/proc/self/status", "/proc/version"}) {
        std::string why;
        EXPECT_EQ(fileio::openregular(name, &why), nullptr) << name;
        EXPECT_EQ(why, fileio::pseudofilereason) << name;
    }
}

// The program ended while a file is being written, at its first write, after its flush, or just
// before it gets its name: nothing but the old file remains. A file without a name goes with any end,
// a kill included; a named temporary file with the signals that end the program by default.
TEST_P(SaveFile, AnEndOfTheProgramLeavesOnlyTheOldFile)
{
    const std::string name = path("out.wav");
    enum Point { firstwrite, flushed, beforename };
    std::vector<int> signals{SIGTERM, SIGINT, SIGHUP};
    if (!GetParam())
        signals.push_back(SIGKILL);
    for (const int sig : signals)
        for (const Point at : {firstwrite, flushed, beforename}) {
            SCOPED_TRACE(testing::Message() << "signal " << sig << " at " << at);
            spit(name, "old");
            int ready[2];
            ASSERT_EQ(::pipe(ready), 0);
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::signal(sig, SIG_DFL);  // as in a program started from a terminal
                fileio::SaveFile f;
                if (!f.open(name))
                    ::_exit(2);
                const auto signalready = [&] {
                    (void)!::write(ready[1], "r", 1);
                    for (;;)
                        ::pause();  // until the signal ends the process
                };
                const std::string block(4096, 'n');
                f.write(block.data(), block.size());
                if (at == firstwrite)
                    signalready();
                f.write(block.data(), block.size());
                f.sync();
                if (at == flushed)
                    signalready();
                fileio::testing::setcommithook(signalready);
                f.commit();
                ::_exit(3);
            }
            ::close(ready[1]);
            char r = 0;
            ASSERT_EQ(::read(ready[0], &r, 1), 1);
            ::close(ready[0]);
            EXPECT_EQ(testsupport::listFolder(dir).size(), whilewriting(1));
            ::kill(pid, sig);
            int status = 0;
            ::waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
            EXPECT_EQ(testsupport::listFolder(dir), std::vector<std::string>{"out.wav"});
            EXPECT_EQ(testsupport::readText(name), "old");
        }
}

INSTANTIATE_TEST_SUITE_P(Temporaries, SaveFile, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Named" : "Unnamed"; });
