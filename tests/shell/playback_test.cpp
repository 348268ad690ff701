#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "analyser/signal/reader.h"
#include "platform/sound.h"
#include "shellfixture.h"
#include "support/wavbytes.h"

using PlaybackTest = ShellTest;

TEST_F(PlaybackTest, PlayPlaysTheNamedFileStopStopsAndOnlyAFailureIsLogged)
{
    testsupport::TempDir dir;
    const std::string out = dir.file("out.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    std::vector<int> samples(8000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int>(i % 200) * 100 - 10000;
    const std::string wav = dir.file("a.wav");
    testsupport::writeFile(wav, testsupport::makeWav(samples, 8000, 16));

    fsound->tsound->setText(wav);
    fsound->mediaplayer->press(plat::MediaButton::Play);
    EXPECT_TRUE(plat::soundplaying());  // asynchronous: the click returned while it plays
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(plat::soundplaying());  // a one-second sound
    fsound->mediaplayer->press(plat::MediaButton::Stop);
    EXPECT_FALSE(plat::soundplaying());
    EXPECT_TRUE(log().empty());

    const auto raw = testsupport::readFile(out);
    size_t start = 0;
    while (start + 1 < raw.size() && raw[start] == 0 && raw[start + 1] == 0)
        start += 2;
    ASSERT_GE(raw.size(), start + 20);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(static_cast<int16_t>(raw[start + 2 * i] | (raw[start + 2 * i + 1] << 8)), samples[i]);

    fsound->tsound->setText(dir.file("missing.wav"));
    fsound->mediaplayer->press(plat::MediaButton::Play);
    EXPECT_FALSE(plat::soundplaying());
    EXPECT_EQ(log(),
              std::vector<std::string>{"Cannot play " + dir.file("missing.wav") + ": No such file or directory"});
    EXPECT_EQ(state().currentfile, "test.wav");
}

// A file the reader accepts but the player cannot play says why when Play is pressed: block align 0
// (the reader logs that field only; the player needs it to step through the frames).
TEST_F(PlaybackTest, AFileTheReaderAcceptsButThePlayerCannotPlaySaysWhy)
{
    using namespace wavbytes;
    testsupport::TempDir dir;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", dir.file("out.raw").c_str(), 1);
    Bytes fmt = fmtpayload(1, 1, 8000, 16);
    fmt[12] = fmt[13] = 0;  // block align 0
    const std::string name = dir.file("align0.wav");
    testsupport::writeFile(name, riff({chunk("fmt ", fmt), chunk("data", pcm16({1, 2, 3, 4}))}));
    state().currentfile = name;
    readsignal();
    ASSERT_EQ(state().signalok, 1);
    EXPECT_EQ(std::count(log().begin(), log().end(), "  Block align 0"), 1);

    fsound->tsound->setText(name);
    const std::size_t before = log().size();
    fsound->mediaplayer->press(plat::MediaButton::Play);
    EXPECT_FALSE(plat::soundplaying());
    EXPECT_EQ(log().size(), before + 1);
    EXPECT_EQ(log().back(), "Cannot play " + name + ": a block align of 0");
}
