#pragma once
// A gate for work on another thread: the work waits at it until the test opens it, or until its own
// stop flag is set (so that a run a test ends, or quits, never hangs there). Toolkit-free.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace testsupport {

class Gate {
public:
    // Called by the work: waits until open() or `stop`; tells whether the work waited here at all.
    void pass(const std::atomic<bool>& stop)
    {
        std::unique_lock<std::mutex> lock(m_);
        reached_ = true;
        cv_.notify_all();
        while (!open_ && !stop)
            cv_.wait_for(lock, std::chrono::milliseconds(1));
    }
    // Called by the test: waits until the work stands at the gate (at most about 10 s).
    bool reached()
    {
        std::unique_lock<std::mutex> lock(m_);
        return cv_.wait_for(lock, std::chrono::seconds(10), [this] { return reached_; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_);
        open_ = true;
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool reached_ = false, open_ = false;
};

}  // namespace testsupport
