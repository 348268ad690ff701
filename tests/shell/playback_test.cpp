#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/sound.h"
#include "shellfixture.h"

using PlaybackTest = ShellTest;

TEST_F(PlaybackTest, PlayPlaysTheNamedFileStopStopsAndNothingIsLogged)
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
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(state().currentfile, "test.wav");
}
