// The program-wide segment reading over the current signal: opensignal, seeksample, readsample and
// closesignal after readsignal has described the file.
#include "analyser/signal/samples.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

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
    std::int16_t s = 0;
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
    EXPECT_EQ(fmessages->tty1->lines().back(), "File " + name + " not found");
    std::int16_t s = 0;
    EXPECT_FALSE(readsample(s));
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
        EXPECT_EQ(fmessages->tty1->lines().back(), "File " + name + " not found");
        std::filesystem::remove(name);
    }
}
