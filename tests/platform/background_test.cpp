// Work off the window's thread: the window's events are handled while a job runs, the job's end comes
// back to the window's thread, and a job can be stopped, waited for or dropped while it runs.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/app.h"
#include "platform/background.h"
#include "support/testsupport.h"

namespace {

// A gate the test opens: the work waits at it, so the test decides when the work ends.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    void pass()
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return open; });
    }
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(m);
            open = true;
        }
        cv.notify_all();
    }
};

}  // namespace

TEST(Job, TheWindowAnswersWhileItRunsAndItsEndComesBackToTheWindowsThread)
{
    Gate gate;
    const auto window = std::this_thread::get_id();
    std::thread::id workedOn, doneOn;
    int done = 0;
    plat::Job job;
    ASSERT_TRUE(job.start(
        [&](const std::atomic<bool>&) {
            workedOn = std::this_thread::get_id();
            gate.pass();
        },
        [&] {
            doneOn = std::this_thread::get_id();
            ++done;
        }));
    EXPECT_TRUE(job.running());
    EXPECT_FALSE(job.start([](const std::atomic<bool>&) {}, [] {})) << "a second work while one runs";

    // An event posted while the work waits at its gate is handled: the window's thread is free.
    bool answered = false;
    plat::post([&] { answered = true; });
    EXPECT_TRUE(testsupport::waitUntil([&] { return answered; }));
    EXPECT_TRUE(job.running());
    EXPECT_EQ(done, 0);

    gate.release();
    EXPECT_TRUE(testsupport::waitUntil([&] { return !job.running(); }));
    EXPECT_EQ(done, 1);
    EXPECT_NE(workedOn, window);
    EXPECT_EQ(doneOn, window);
    plat::Application::processEvents();
    EXPECT_EQ(done, 1) << "done once";
}

TEST(Job, CancelStopsTheWorkAndWaitEndsItAtOnce)
{
    plat::Job job;
    bool stopped = false;
    int done = 0;
    ASSERT_TRUE(job.start(
        [&](const std::atomic<bool>& stop) {
            while (!stop)
                std::this_thread::yield();
            stopped = true;
        },
        [&] { ++done; }));
    job.cancel();
    job.cancel();  // twice: no harm
    job.wait();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(job.running());
    plat::Application::processEvents();  // the work's own message arrives late and does nothing
    EXPECT_EQ(done, 1);

    // The job takes a new work once the last has ended.
    ASSERT_TRUE(job.start([](const std::atomic<bool>&) {}, [&] { ++done; }));
    EXPECT_TRUE(testsupport::waitUntil([&] { return !job.running(); }));
    EXPECT_EQ(done, 2);
}

TEST(Job, DroppedWhileRunningStopsTheWorkWithoutItsEnd)
{
    int done = 0;
    std::atomic<bool> sawStop{false};
    {
        plat::Job job;
        ASSERT_TRUE(job.start(
            [&](const std::atomic<bool>& stop) {
                while (!stop)
                    std::this_thread::yield();
                sawStop = true;
            },
            [&] { ++done; }));
    }
    EXPECT_TRUE(sawStop);
    plat::Application::processEvents();
    EXPECT_EQ(done, 0);
}

TEST(Job, AnExceptionOfTheWorkIsShownAndTheJobEnds)
{
    testsupport::shownExceptions().clear();
    plat::Job job;
    int done = 0;
    ASSERT_TRUE(job.start([](const std::atomic<bool>&) { throw std::runtime_error("disk gone"); }, [&] { ++done; }));
    EXPECT_TRUE(testsupport::waitUntil([&] { return !job.running(); }));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(testsupport::shownExceptions(), std::vector<std::string>{"disk gone"});
}
