// Sound goes to SDL's disk driver in the tests: the output file receives what was played.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/sound.h"
#include "support/testsupport.h"

namespace {

bool waitUntilDone()
{
    for (int i = 0; i < 500 && plat::soundplaying(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !plat::soundplaying();
}

}  // namespace

TEST(Sound, PlayingAFileSendsItsSamplesToTheOutputAndStopEndsIt)
{
    testsupport::TempDir dir;
    const std::string out = dir.file("out.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    std::vector<int> samples;
    for (int i = 0; i < 2000; ++i)
        samples.push_back((i * 37) % 20000 - 10000);
    const std::string wav = dir.file("tone.wav");
    testsupport::writeFile(wav, testsupport::makeWav(samples, 8000, 16));

    plat::playsound("no such file.wav");  // nothing to play, nothing happens
    EXPECT_FALSE(plat::soundplaying());

    plat::playsound(wav.c_str());
    EXPECT_TRUE(waitUntilDone());
    plat::playsound(nullptr);
    EXPECT_FALSE(plat::soundplaying());

    // The device may write silence before it is unpaused; the sound starts at the first non-zero
    // sample (the test signal's first sample is not zero).
    const auto raw = testsupport::readFile(out);
    size_t start = 0;
    while (start + 1 < raw.size() && raw[start] == 0 && raw[start + 1] == 0)
        start += 2;
    ASSERT_GE(raw.size(), start + samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        const size_t k = start + 2 * i;
        const int v = static_cast<int16_t>(raw[k] | (raw[k + 1] << 8));
        ASSERT_EQ(v, samples[i]) << "sample " << i;
    }
}
