#pragma once
// Work off the window's thread. A job runs a function on a thread of its own and hands its end back
// to the window's thread, where the message loop calls the job's `done`; the windows keep answering
// meanwhile. The work itself must not touch a window: it reports through post().
#include <atomic>
#include <functional>
#include <memory>

namespace plat {

// Runs fn on the window's thread once its message loop gets there, guarded like an event handler.
// Any thread may call it. Without an application, fn never runs.
void post(std::function<void()> fn);

class Job {
public:
    Job();
    // Asks a running work to stop and waits for its thread; `done` is not called then.
    ~Job();
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // Starts work(stop) on its own thread; the work polls `stop` and returns early once it is set.
    // When the work has returned, done() runs on the window's thread. An exception escaping the work
    // is shown there, as one escaping an event handler is, before done(). False, and nothing started,
    // while an earlier work is still running.
    bool start(std::function<void(const std::atomic<bool>& stop)> work, std::function<void()> done);

    // From start until done() has been called.
    bool running() const;

    // Sets the work's stop flag; done() still follows once the work has returned.
    void cancel();

    // Waits on the window's thread until the work has returned, then calls done() at once.
    void wait();

private:
    struct State;
    static std::function<void()> finish(const std::shared_ptr<State>& s);
    std::shared_ptr<State> state_;
};

// Calls a function on the window's thread at a steady pace until stopped: for what follows something
// that goes on elsewhere (a sound) without a message of its own for each step.
class Ticker {
public:
    Ticker();
    ~Ticker();
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

    // Calls tick() every `ms` milliseconds, guarded like an event handler, from the next turn of the
    // message loop on; a ticker already running takes the new pace and function.
    void start(int ms, std::function<void()> tick);
    void stop();
    bool running() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
