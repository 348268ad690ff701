/*
 * A worker thread waits for flags set under a mutex and runs fdatasync with it released, so
 * request() need not wait for the disk.
 */
#include "core/io/flusher.h"

#include <cerrno>
#include <unistd.h>

namespace fileio {

Flusher::Flusher(int fd) : fd_(fd), thread_([this] { work(); })
{
}

void Flusher::request()
{
    std::lock_guard<std::mutex> lock(m_);
    wanted_ = true;
    cv_.notify_one();
}

int Flusher::finish()
{
    {
        std::lock_guard<std::mutex> lock(m_);
        quit_ = true;
        cv_.notify_one();
    }
    if (thread_.joinable())
        thread_.join();
    return error_;
}

void Flusher::work()
{
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
        cv_.wait(lock, [this] { return quit_ || wanted_; });
        // Tested before wanted_, so a flush asked for but not begun is dropped.
        if (quit_)
            return;
        // Cleared before the flush, so requests made during it merge into one more.
        wanted_ = false;
        lock.unlock();
        const int r = ::fdatasync(fd_);
        const int err = r != 0 ? errno : 0;
        lock.lock();
        if (err != 0 && error_ == 0)
            error_ = err;
    }
}

}  // namespace fileio
