/*
 * Checks what plat::openregular accepts: a regular file, named directly or through a symbolic
 * link, gives a readable handle, while anything else gives null and a reason in the caller's
 * string. Each test works in its own temporary directory, removed afterwards.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class OpenRegular : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so this must be a writable array.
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
    // The temporary stream closes as the statement ends, so the bytes are written out before the
    // file is opened.
    std::ofstream(path("a.wav"), std::ios::binary) << "RIFF";
    fs::create_symlink(path("a.wav"), path("link.wav"));
    for (const char* name : {"a.wav", "link.wav"}) {
        // A marker value: success must leave the caller's string untouched.
        std::string why = "unchanged";
        const plat::File f = plat::openregular(path(name), &why);
        ASSERT_NE(f, nullptr) << name;
        // Four bytes are read; the fifth stays zero and terminates the string for EXPECT_STREQ.
        char b[5] = {};
        EXPECT_EQ(std::fread(b, 1, 4, f.get()), 4u);
        EXPECT_STREQ(b, "RIFF");
        EXPECT_EQ(why, "unchanged");
    }
}

// Every case answers at once with the reason; a FIFO without a writer would block a plain open.
TEST_F(OpenRegular, RefusesWhatIsNotARegularFileWithoutWaiting)
{
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    fs::create_directory(path("folder"));
    std::ofstream(path("secret")) << "x";
    // Deleting needs rights on the directory, not the file, so TearDown still works.
    fs::permissions(path("secret"), fs::perms::none);
    const bool root = geteuid() == 0;  // root reads any file whatever its mode
    struct Case {
        std::string name;
        const char* why;
    };
    std::vector<Case> cases = {
        {path("pipe"), "not a regular file"},
        {path("folder"), "Is a directory"},
        {"/dev/zero", "not a regular file"},
        {path("missing.wav"), "No such file or directory"},
        {"", "No such file or directory"},
    };
    if (!root)
        cases.push_back({path("secret"), "Permission denied"});
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(plat::openregular(c.name, &why), nullptr) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
}

}  // namespace
