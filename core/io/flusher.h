#pragma once
// Flushes a file to disk on a thread of its own, a step behind its writing: the last flush before the
// rename then has little left to do. On a virtual machine, or a disk with a large cache, the data the
// kernel has sent on still waits in a cache that only a flush empties, and a flush of a few hundred
// megabytes at the end took a tenth of a second; a flush every few tens of megabytes meanwhile takes
// that time while the file is still being made. SaveFile starts one for a large file.
#include <condition_variable>
#include <mutex>
#include <thread>

namespace fileio {

class Flusher {
public:
    // Starts the thread for the open file `fd`, which must stay open until finish() has returned.
    // Throws std::system_error when no thread can be started.
    explicit Flusher(int fd);
    ~Flusher() { finish(); }
    Flusher(const Flusher&) = delete;
    Flusher& operator=(const Flusher&) = delete;

    // Asks for a flush of everything written so far; returns at once.
    void request();

    // Ends the thread after the flush under way, if any; the error number of the first flush that
    // failed, or 0.
    int finish();

private:
    void work();

    const int fd_;
    std::mutex m_;
    std::condition_variable cv_;
    bool wanted_ = false, quit_ = false;  // a flush is asked for; the thread is to end
    int error_ = 0;                       // errno of the first flush that failed
    std::thread thread_;
};

}  // namespace fileio
