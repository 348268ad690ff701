// The program-wide segment reading over the current signal: opensignal, seeksample, readsample and
// closesignal after readsignal has described the file.
#include "analyser/signal/samples.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/signal/reader.h"
#include "support/analyserfixture.h"
#include "support/testsupport.h"
#include "support/wavbytes.h"

using namespace wavbytes;

namespace {

class Samples : public AnalyserTest {
protected:
    void TearDown() override
    {
        closesignal();
        AnalyserTest::TearDown();
    }
    testsupport::TempDir dir;
};

}  // namespace

TEST_F(Samples, SegmentOfTheCurrentSignal)
{
    // A LIST chunk before the data moves the first sample to byte 56.
    const std::string name = dir.file("s.wav");
    testsupport::writeFile(name,
                           riff({fmt16(), chunk("LIST", {'I', 'N', 'F', 'O'}), chunk("data", pcm16({10, -20, 30}))}));
    state().currentfile = name;
    readsignal();
    ASSERT_EQ(state().signalok, 1);
    ASSERT_EQ(state().dataoffset, 56u);

    ASSERT_TRUE(opensignal());
    std::vector<int> got;
    std::int32_t s = 0;
    seeksample(2);
    for (int i = 0; i < 4; ++i)
        got.push_back(readsample(s) ? s : 0);
    EXPECT_EQ(got, (std::vector<int>{-20, 30, 0, 0}));  // the file ends after sample 3
    seeksample(1);
    ASSERT_TRUE(readsample(s));
    EXPECT_EQ(s, 10);
    closesignal();
    EXPECT_FALSE(readsample(s));
}

TEST_F(Samples, FileGoneAfterReadingIsReported)
{
    const std::string name = dir.file("gone.wav");
    testsupport::writeFile(name, testsupport::makeWav({1, 2}, 8000, 8));
    state().currentfile = name;
    readsignal();
    ASSERT_EQ(state().signalok, 1);
    std::remove(name.c_str());
    EXPECT_FALSE(opensignal());
    EXPECT_EQ(fmessages->tty1->lines().end()[-2], "File " + name + " not found");
    EXPECT_EQ(fmessages->tty1->lines().back(), name + ": No such file or directory");
    std::int32_t s = 0;
    EXPECT_FALSE(readsample(s));
}

// A file that is no longer the one read (cut, grown, rewritten in place, or another file under its
// name) is not read with the old layout: opensignal refuses it with one line asking for a new read.
TEST_F(Samples, FileChangedAfterReadingIsNotReadWithTheOldLayout)
{
    const std::string name = dir.file("changed.wav");
    const auto wav = [](int n, int bits) { return testsupport::makeWav(std::vector<int>(n, 7), 8000, bits); };
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"cut", [&] { ASSERT_EQ(truncate(name.c_str(), 44 + 100), 0); }},
        {"grown", [&] { testsupport::writeFile(name, wav(1500, 16)); }},
        {"replaced by another format",
         [&] {
             const std::string other = name + ".new";
             testsupport::writeFile(other, wav(2000, 8));
             std::filesystem::rename(other, name);
         }},
        {"rewritten with the same size",
         [&] {
             struct stat st;
             ASSERT_EQ(stat(name.c_str(), &st), 0);
             testsupport::writeFile(name, wav(1000, 16));
             const timespec later[2] = {st.st_atim, {st.st_mtim.tv_sec + 1, st.st_mtim.tv_nsec}};
             ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), later, 0), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeFile(name, wav(1000, 16));
        state().currentfile = name;
        readsignal();
        ASSERT_EQ(state().signalok, 1);
        ASSERT_TRUE(opensignal());  // unchanged: read as it is
        closesignal();
        c.change();
        const std::size_t lines = fmessages->tty1->lines().size();
        EXPECT_FALSE(opensignal());
        EXPECT_EQ(fmessages->tty1->lines().size(), lines + 1);
        EXPECT_EQ(fmessages->tty1->lines().back(),
                  "The file " + name + " has changed since it was read; read it again");
        std::int32_t s = 0;
        EXPECT_FALSE(readsample(s));
        closesignal();
        readsignal();  // a new read takes the file as it is now
        EXPECT_EQ(state().signalok, 1);
        EXPECT_TRUE(opensignal());
        closesignal();
    }
}

// The views and the listing reopen the current file for every drawing: a pipe or a folder that has
// taken its name since is refused at once, like a file that is gone.
TEST_F(Samples, NameTakenByAPipeOrAFolderIsNotFoundWithoutWaiting)
{
    const std::string name = dir.file("taken.wav");
    for (bool pipe : {true, false}) {
        SCOPED_TRACE(pipe);
        testsupport::writeFile(name, testsupport::makeWav({1, 2}, 8000, 8));
        state().currentfile = name;
        readsignal();
        ASSERT_EQ(state().signalok, 1);
        std::remove(name.c_str());
        if (pipe)
            ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
        else
            std::filesystem::create_directory(name);
        bool opened = true;
        EXPECT_FALSE(testsupport::waitsOnFifo(name, [&] { opened = opensignal(); }));
        EXPECT_FALSE(opened);
        EXPECT_EQ(fmessages->tty1->lines().end()[-2], "File " + name + " not found");
        EXPECT_EQ(fmessages->tty1->lines().back(), name + (pipe ? ": not a regular file" : ": Is a directory"));
        std::filesystem::remove(name);
    }
}
