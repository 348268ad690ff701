#include "core/dsp/filterrun.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/dsp/filterio.h"
#include "core/wav/wavheader.h"

namespace {

// Samples per block: read, filtered and written at once.
constexpr std::size_t blocksamples = 32768;

// Bytes of input between two looks at whether the input is still the file read at the start: a file
// changed meanwhile ends the run after at most this much more work, not after all of it.
constexpr std::int64_t inputcheckbytes = std::int64_t{32} << 20;

// The blocks of a run on their way: read and converted, filtered, converted and written. The
// filtering thread runs the cascade; a second thread reads ahead and writes behind it, so that the
// file's input and output cost it nothing. Block i lives in buffer i % count. Everything but the
// buffers' contents is guarded by `m`; a buffer belongs to the reader until `filled` passes it, then
// to the cascade until `filtered` does, then to the writer until `written` does.
class Blocks {
public:
    static constexpr int count = 4;

    // The samples first..last of `input` (positioned at first), written to `output` in b bytes each.
    Blocks(SampleReader& input, fileio::SaveFile& output, int b, std::int64_t first, std::int64_t last)
        : input_(input), output_(output), b_(b), last_(last), next_(first)
    {
        for (auto& x : x_)
            x.resize(blocksamples);
        in_.resize(blocksamples);
        bytes_.resize(blocksamples * static_cast<std::size_t>(b));
        io_ = std::thread([this] { inout(); });
    }
    ~Blocks()
    {
        quit();
        io_.join();
    }

    // The next block read, its samples and their count, or null at the end of the input or once the
    // run has ended otherwise; waits for it (looking at `stop` meanwhile).
    double* next(std::size_t& n, const std::atomic<bool>& stop)
    {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            if (stop || quit_ || failed_)
                return nullptr;
            if (filled_ > filtered_) {
                n = sizes_[filtered_ % count];
                return x_[filtered_ % count].data();
            }
            if (readend_)
                return nullptr;
            cv_.wait_for(lock, std::chrono::milliseconds(10));
        }
    }
    // The block from next() is filtered: it goes to the writer.
    void filtered()
    {
        std::lock_guard<std::mutex> lock(m_);
        ++filtered_;
        cv_.notify_all();
    }
    // Waits until every filtered block is written, a write has failed or `stop` is set; false when a
    // write has failed.
    bool drain(const std::atomic<bool>& stop)
    {
        std::unique_lock<std::mutex> lock(m_);
        while (written_ < filtered_ && !failed_ && !stop)
            cv_.wait_for(lock, std::chrono::milliseconds(10));
        return !failed_;
    }
    void quit()
    {
        std::lock_guard<std::mutex> lock(m_);
        quit_ = true;
        cv_.notify_all();
    }
    // Whether the input ended before the stretch did, and the first sample it did not give (once
    // next() has returned null and drain()).
    bool shortread(std::int64_t& missing)
    {
        std::lock_guard<std::mutex> lock(m_);
        missing = missing_;
        return shortread_;
    }

private:
    // The second thread: writes the filtered blocks in turn, and reads ahead into free buffers.
    void inout()
    {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            if (quit_ || failed_)
                return;
            if (written_ < filtered_) {
                const std::int64_t i = written_;
                lock.unlock();
                const std::size_t n = sizes_[i % count];
                outputbytes(x_[i % count].data(), n, b_, bytes_.data());
                const bool ok = output_.write(bytes_.data(), n * static_cast<std::size_t>(b_));
                lock.lock();
                if (!ok)
                    failed_ = true;  // the output's error() says why
                ++written_;
                cv_.notify_all();
                continue;
            }
            if (!readend_ && filled_ - written_ < count) {
                const std::int64_t i = filled_;
                const std::int64_t k = next_;
                lock.unlock();
                const auto want = static_cast<std::size_t>(std::min<std::int64_t>(blocksamples, last_ - k + 1));
                const std::size_t got = input_.readrun(in_.data(), want);
                double* x = x_[i % count].data();
                for (std::size_t j = 0; j < got; ++j)
                    x[j] = in_[j];
                lock.lock();
                sizes_[i % count] = got;
                next_ = k + static_cast<std::int64_t>(got);
                // Every sample of the stretch lay in the file at the start: one that cannot be read
                // means the file was cut meanwhile or a read failed, and nothing is written rather
                // than a padded output (the samples before it are filtered and written all the same).
                if (got < want) {
                    missing_ = next_;
                    shortread_ = true;
                }
                readend_ = got < want || next_ > last_;
                ++filled_;
                cv_.notify_all();
                continue;
            }
            cv_.wait(lock);
        }
    }

    SampleReader& input_;
    fileio::SaveFile& output_;
    const int b_;
    const std::int64_t last_;
    std::vector<double> x_[count];
    std::size_t sizes_[count] = {};
    std::vector<std::int32_t> in_;
    std::vector<std::uint8_t> bytes_;
    std::mutex m_;
    std::condition_variable cv_;
    std::int64_t filled_ = 0, filtered_ = 0, written_ = 0;
    std::int64_t next_;         // the sample the next block starts with
    std::int64_t missing_ = 0;  // the first sample that could not be read
    bool readend_ = false, shortread_ = false, failed_ = false, quit_ = false;
    std::thread io_;
};

}  // namespace

FilterStretch filterstretch(const FilterParams& params, const FilterSignal& signal)
{
    FilterStretch s;
    s.first = std::trunc(params.first);
    s.last = std::trunc(s.first + params.segments);
    s.fits = maxwavsamples(signal.bytespersample);
    if (s.last < s.first)
        s.status = FilterStretch::Status::negative;
    else if (!(s.first >= 1) || !(s.last <= static_cast<double>(signal.nsamples)))
        s.status = FilterStretch::Status::outside;
    else if (s.count() > s.fits)
        s.status = FilterStretch::Status::toolong;
    return s;
}

FilterPipeline::FilterPipeline(const FilterParams& params, const FilterSignal& signal,
                               const std::vector<BiquadCoefficients>& sections)
    : params_(params), signal_(signal), stretch_(filterstretch(params, signal)), cascade_(sections),
      input_(signal.bytespersample, signal.dataoffset)
{
    output_.emplace();
}

bool FilterPipeline::openinput(std::string* why)
{
    return input_.open(params_.infile, why);
}

bool FilterPipeline::openoutput(std::string* why)
{
    if (!stretch_.ok()) {
        if (why)
            *why = "no stretch of samples to filter";
        return false;
    }
    return output_->open(params_.outfile, why);
}

bool FilterPipeline::begin()
{
    const auto header = wavheader(signal_.bytespersample, static_cast<std::uint32_t>(stretch_.count()),
                                  static_cast<std::uint32_t>(signal_.samplerate));
    const bool written = output_->write(header.data(), header.size());
    input_.seek(static_cast<std::int64_t>(stretch_.first));
    return written;
}

FilterPipeline::End FilterPipeline::run(const std::atomic<bool>& stop, const Progress& progress)
{
    end_ = End::failed;  // stays so when an exception leaves the run
    cascade_.reset();
    end_ = filter(stop, progress);
    if (end_ != End::saved) {
        outputerror_ = output_->error();
        output_.reset();
    }
    return end_;
}

// Whether the input still is what was read at the start: the same file, of the same size and time,
// under its name. A file replaced, cut, written to or removed meanwhile gives no output.
FilterPipeline::End FilterPipeline::inputunchanged(const fileio::FileIdentity& atstart) const
{
    if (input_.identity() != atstart)
        return End::changed;
    struct stat named { };
    if (::stat(params_.infile.c_str(), &named) != 0)
        return End::removed;
    if (static_cast<std::uint64_t>(named.st_dev) != atstart.device ||
        static_cast<std::uint64_t>(named.st_ino) != atstart.inode)
        return End::changed;
    return End::saved;
}

// Blocks of samples read, passed through the cascade and written, until the stretch is done, a read
// or write fails or `stop` is set; then the flush to disk and, unless stopped meanwhile, the rename
// that gives the output its name.
FilterPipeline::End FilterPipeline::filter(const std::atomic<bool>& stop, const Progress& progress)
{
    const fileio::FileIdentity atstart = input_.identity();
    const int b = signal_.bytespersample;
    bool shortread = false;
    {
        Blocks blocks(input_, *output_, b, static_cast<std::int64_t>(stretch_.first),
                      static_cast<std::int64_t>(stretch_.last));
        std::int64_t done = 0, checked = 0;
        std::size_t n = 0;
        while (double* x = blocks.next(n, stop)) {
            cascade_.run(x, n);
            blocks.filtered();
            done += static_cast<std::int64_t>(n);
            if ((done - checked) * b >= inputcheckbytes) {
                checked = done;
                if (const End e = inputunchanged(atstart); e != End::saved)
                    return e;
            }
            if (progress)
                progress(done);
        }
        if (stop)
            return End::stopped;
        if (!blocks.drain(stop))
            return End::unwritable;
        shortread = blocks.shortread(missing_);
    }
    if (stop)
        return End::stopped;
    if (shortread)
        return input_.error() != 0 ? End::unreadable : End::cut;
    if (const End e = inputunchanged(atstart); e != End::saved)
        return e;
    input_.close();
    if (!output_->sync())
        return End::unwritable;
    if (stop)
        return End::stopped;
    return output_->commit() ? End::saved : End::unwritable;
}
