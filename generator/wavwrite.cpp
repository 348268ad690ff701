#include "generator/wavwrite.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "core/io/savefile.h"
#include "core/text/format.h"
#include "core/wav/wavheader.h"

namespace vobrin {

namespace {

// Samples per write: the noise of a block is drawn before the block is computed and written.
constexpr std::size_t blocksamples = 8192;

// A second thread that computes one part of each block while the caller's thread computes the
// other. One task at a time: give() hands it over, take() waits until it is done.
class Helper {
public:
    Helper() : thread_([this] { loop(); }) { }
    ~Helper()
    {
        {
            std::lock_guard<std::mutex> lock(m_);
            quit_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    void give(std::function<void()> task)
    {
        {
            std::lock_guard<std::mutex> lock(m_);
            task_ = std::move(task);
            busy_ = true;
        }
        cv_.notify_all();
    }
    void take()
    {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [this] { return !busy_; });
    }

private:
    void loop()
    {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            cv_.wait(lock, [this] { return quit_ || (busy_ && task_); });
            if (quit_)
                return;
            auto task = std::move(task_);
            task_ = nullptr;
            lock.unlock();
            task();
            lock.lock();
            busy_ = false;
            cv_.notify_all();
        }
    }
    std::mutex m_;
    std::condition_variable cv_;
    std::function<void()> task_;
    bool busy_ = false, quit_ = false;
    std::thread thread_;
};

}  // namespace

bool writesignal(const std::string& name, const SynthParams& p, GeneratorState& st, std::vector<std::string>* failure,
                 const WriteControl& control)
{
    fileio::SaveFile f;
    std::string why;
    if (!f.open(name, &why)) {
        if (failure)
            *failure = {"Impossible to write output file", name + ": " + why};
        return false;
    }
    const std::int64_t n = samplecount(p);
    const auto header = wavheader(2, static_cast<std::uint32_t>(n), samplingrate(p));
    bool ok = f.write(header.data(), header.size());

    Synthesis synth(p, st);
    std::vector<std::uint32_t> draws(blocksamples);
    std::vector<std::int16_t> samples(blocksamples);
    std::vector<std::uint8_t> bytes(2 * blocksamples);
    // Both cores when there are two: the second computes the back half of every block.
    std::unique_ptr<Helper> helper;
    if (std::thread::hardware_concurrency() > 1 && n > static_cast<std::int64_t>(blocksamples))
        helper = std::make_unique<Helper>();
    bool stopped = false;
    for (std::int64_t i = 1; ok && i <= n;) {
        if (control.stop && control.stop->load()) {
            stopped = true;
            break;
        }
        const auto count = static_cast<std::size_t>(std::min<std::int64_t>(blocksamples, n - i + 1));
        synth.drawnoise(count, draws.data());
        if (helper && count > 1) {
            const std::size_t front = count / 2;
            helper->give([&, i, front, count] {
                synth.compute(i + static_cast<std::int64_t>(front), count - front, draws.data() + front,
                              samples.data() + front);
            });
            synth.compute(i, front, draws.data(), samples.data());
            helper->take();
        } else {
            synth.compute(i, count, draws.data(), samples.data());
        }
        for (std::size_t k = 0; k < count; ++k) {
            const auto s = static_cast<std::uint16_t>(samples[k]);
            bytes[2 * k] = static_cast<std::uint8_t>(s & 0xFF);
            bytes[2 * k + 1] = static_cast<std::uint8_t>(s >> 8);
        }
        i += static_cast<std::int64_t>(count);
        synth.reached(i - 1);
        ok = f.write(bytes.data(), 2 * count);
        if (control.progress)
            control.progress(i - 1, n);
    }
    helper.reset();
    // The flush to disk is the long last step of a large file; a stop during it still leaves no file.
    if (!stopped && ok)
        ok = f.sync();
    if (!stopped && ok && control.stop && control.stop->load())
        stopped = true;
    if (stopped) {
        if (failure)
            failure->clear();
        return false;  // the temporary file goes with f
    }
    if (ok && f.commit())
        return true;
    if (failure)
        *failure = {strings::format("Impossible to write file %s: %s", name.c_str(), f.error().c_str())};
    return false;
}

}  // namespace vobrin
