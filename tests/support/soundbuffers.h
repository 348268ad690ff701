#pragma once
// For tests of sound: waits on the sound output's audio threads instead of on the clock. While alive,
// it counts the buffers the audio threads fill for each sound (through the platform's sound
// observer), and a test waits until a sound has had so many.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>

#include "platform/sound.h"

namespace testsupport {

class SoundBuffers {
public:
    SoundBuffers()
    {
        plat::setsoundobserver([this](unsigned long long sound, std::int64_t) {
            std::lock_guard<std::mutex> lock(m_);
            ++count_[sound];
            cv_.notify_all();
        });
    }
    ~SoundBuffers() { plat::setsoundobserver({}); }
    SoundBuffers(const SoundBuffers&) = delete;
    SoundBuffers& operator=(const SoundBuffers&) = delete;

    // Waits until `n` buffers of sound number `sound` have been filled, its first one included. False
    // only when they have not come after a minute, a guard against a fault, so that the test fails
    // instead of hanging.
    bool waitfor(unsigned long long sound, int n)
    {
        std::unique_lock<std::mutex> lock(m_);
        return cv_.wait_for(lock, std::chrono::minutes(1), [&] { return count_[sound] >= n; });
    }

    // The number of the sound started last, while it plays (0 when none plays).
    static unsigned long long latest()
    {
        const auto now = plat::soundposition();
        return now ? now->sound : 0;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::map<unsigned long long, int> count_;
};

}  // namespace testsupport
