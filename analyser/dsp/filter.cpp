#include "analyser/dsp/filter.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analyser/model/log.h"
#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "core/dsp/biquad.h"
#include "core/dsp/filterfile.h"
#include "core/dsp/filterio.h"
#include "core/io/openpolicy.h"
#include "core/io/paths.h"
#include "core/io/savefile.h"
#include "core/text/convert.h"
#include "core/wav/samplereader.h"
#include "core/wav/wavheader.h"
#include "platform/background.h"

namespace {

// The largest filter file read: 30 sections take a few KB, so anything bigger is not a filter file.
constexpr std::size_t maxfiltersize = 64 * 1024;

// Reads the filter file whole into `text`, or logs why it cannot: a file that cannot be opened or is
// not a regular file is "File %s not found", like a missing one, followed by the system's reason.
bool readfilterfile(const std::string& name, std::string& text)
{
    std::string why;
    const fileio::File f = fileio::openregular(name, &why);
    if (!f) {
        logprintf("File %s not found", name.c_str());
        logreason(name, why);
        return false;
    }
    text.resize(maxfiltersize + 1);  // one byte more tells a file that is too large
    errno = 0;
    const std::size_t got = std::fread(text.data(), 1, text.size(), f.get());
    if (std::ferror(f.get())) {
        logprintf("Impossible to read file %s: %s", name.c_str(), std::strerror(errno));
        return false;
    }
    if (got > maxfiltersize) {
        logprintf("Filter file %s is larger than 64 KiB", name.c_str());
        return false;
    }
    text.resize(got);
    return true;
}

// Whether the open input holds every sample of the stretch first..last, else logs why not. The file
// the reader read (the current signal under any name) must still be that file, as the views check;
// another file is read with the current signal's layout and must reach the stretch's last sample.
bool inputholds(const SampleReader& input, const std::string& infile, std::int64_t first, std::int64_t last)
{
    const AnalysisState& st = state();
    const fileio::FileIdentity id = input.identity();
    const bool current = fileio::samefile(infile, st.currentfile) ||
        (id.device == st.signalidentity.device && id.inode == st.signalidentity.inode);
    if (current) {
        if (id == st.signalidentity)
            return true;
        logchanged(infile);
        return false;
    }
    const std::int64_t b = st.bytespersample;
    const std::int64_t held = id.size > st.dataoffset ? (id.size - st.dataoffset) / b : 0;
    if (last <= held)
        return true;
    logprintf("Samples %s to %s lie outside the file %s (samples 1 to %s)",
              strings::fmtcount(static_cast<double>(first)).c_str(),
              strings::fmtcount(static_cast<double>(last)).c_str(), infile.c_str(),
              strings::fmtcount(static_cast<double>(held)).c_str());
    return false;
}

// One run of the filter, shared by the window's thread, which sets it up and reports its end, and
// the thread that filters, which alone touches it in between.
struct FilterRun {
    SampleReader input;
    fileio::SaveFile output;
    BiquadCascade cascade{{}};
    std::string infile, outfile;
    std::int64_t first = 0, last = 0;
    int b = 2;
    enum class End { saved, stopped, unreadable, cut, unwritable, changed, removed, failed };
    End end = End::failed;     // stays so when the work is left by an exception
    std::int64_t missing = 0;  // the first sample that could not be read
};

plat::Job& filterjob()
{
    static plat::Job job;
    return job;
}
bool stopasked = false;  // Stop was pressed during the current run

std::function<void(std::int64_t, const std::atomic<bool>&)>& blockhook()
{
    static std::function<void(std::int64_t, const std::atomic<bool>&)> hook;
    return hook;
}

// Samples per block: read, filtered and written at once.
constexpr std::size_t blocksamples = 32768;

// Bytes of input between two looks at whether the input is still the file read at the start: a file
// changed meanwhile ends the run after at most this much more work, not after all of it.
constexpr std::int64_t inputcheckbytes = std::int64_t{32} << 20;

// Whether the input still is what was read at the start: the same file, of the same size and time,
// under its name. A file replaced, cut, written to or removed meanwhile gives no output.
FilterRun::End inputunchanged(const FilterRun& run, const fileio::FileIdentity& atstart)
{
    if (run.input.identity() != atstart)
        return FilterRun::End::changed;
    struct stat named { };
    if (::stat(run.infile.c_str(), &named) != 0)
        return FilterRun::End::removed;
    if (static_cast<std::uint64_t>(named.st_dev) != atstart.device ||
        static_cast<std::uint64_t>(named.st_ino) != atstart.inode)
        return FilterRun::End::changed;
    return FilterRun::End::saved;
}

// The blocks of a run on their way: read and converted, filtered, converted and written. The
// filtering thread runs the cascade, whose chain from sample to sample bounds the speed; a second
// thread reads ahead and writes behind it, so that the file's input and output cost it nothing.
// Block i lives in buffer i % count. Everything but the buffers' contents is guarded by `m`; a
// buffer belongs to the reader until `filled` passes it, then to the cascade until `filtered` does,
// then to the writer until `written` does.
class Pipeline {
public:
    static constexpr int count = 4;

    explicit Pipeline(FilterRun& run) : run_(run)
    {
        for (auto& b : x_)
            b.resize(blocksamples);
        in_.resize(blocksamples);
        bytes_.resize(blocksamples * static_cast<std::size_t>(run.b));
        next_ = run.first;
        io_ = std::thread([this] { inout(); });
    }
    ~Pipeline()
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
    // Waits until every filtered block is written or the run has failed; false on a failure.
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
    // Whether the input ended before the stretch did (once next() has returned null and drain()).
    bool shortread()
    {
        std::lock_guard<std::mutex> lock(m_);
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
                outputbytes(x_[i % count].data(), n, run_.b, bytes_.data());
                const bool ok = run_.output.write(bytes_.data(), n * static_cast<std::size_t>(run_.b));
                lock.lock();
                if (!ok) {
                    run_.end = FilterRun::End::unwritable;
                    failed_ = true;
                }
                ++written_;
                cv_.notify_all();
                continue;
            }
            if (!readend_ && filled_ - written_ < count) {
                const std::int64_t i = filled_;
                const std::int64_t k = next_;
                lock.unlock();
                const auto want = static_cast<std::size_t>(std::min<std::int64_t>(blocksamples, run_.last - k + 1));
                const std::size_t got = run_.input.readrun(in_.data(), want);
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
                    run_.missing = next_;
                    shortread_ = true;
                }
                readend_ = got < want || next_ > run_.last;
                ++filled_;
                cv_.notify_all();
                continue;
            }
            cv_.wait(lock);
        }
    }

    FilterRun& run_;
    std::vector<double> x_[count];
    std::size_t sizes_[count] = {};
    std::vector<std::int32_t> in_;
    std::vector<std::uint8_t> bytes_;
    std::mutex m_;
    std::condition_variable cv_;
    std::int64_t filled_ = 0, filtered_ = 0, written_ = 0;
    std::int64_t next_;  // the sample the next block starts with
    bool readend_ = false, shortread_ = false, failed_ = false, quit_ = false;
    std::thread io_;
};

// The filtering itself, off the window's thread: blocks of samples read, passed through the
// cascade and written, until the stretch is done, a read or write fails or `stop` is set; then the
// flush to disk and, unless stopped meanwhile, the rename that gives the output its name.
void filterwork(FilterRun& run, const std::atomic<bool>& stop)
{
    const fileio::FileIdentity atstart = run.input.identity();
    const std::int64_t total = run.last - run.first + 1;
    using clock = std::chrono::steady_clock;
    auto shown = clock::now();
    bool shortread = false;
    {
        Pipeline blocks(run);
        std::int64_t done = 0, checked = 0;
        std::size_t n = 0;
        while (double* x = blocks.next(n, stop)) {
            run.cascade.run(x, n);
            blocks.filtered();
            done += static_cast<std::int64_t>(n);
            if ((done - checked) * run.b >= inputcheckbytes) {
                checked = done;
                if ((run.end = inputunchanged(run, atstart)) != FilterRun::End::saved)
                    return;
            }
            const auto now = clock::now();
            if (now - shown >= std::chrono::milliseconds(100)) {
                shown = now;
                const int percent = static_cast<int>(100 * done / total);
                plat::post([percent] {
                    if (ffilter && filterjob().running())
                        ffilter->progress->setPercent(percent);
                });
            }
            if (const auto& hook = blockhook())
                hook(done, stop);
        }
        if (stop) {
            run.end = FilterRun::End::stopped;
            return;
        }
        if (!blocks.drain(stop))
            return;  // a write failed: run.end says so
        shortread = blocks.shortread();
    }
    if (stop) {
        run.end = FilterRun::End::stopped;
        return;
    }
    if (shortread) {
        run.end = run.input.error() != 0 ? FilterRun::End::unreadable : FilterRun::End::cut;
        return;
    }
    if ((run.end = inputunchanged(run, atstart)) != FilterRun::End::saved)
        return;
    run.input.close();
    if (!run.output.sync()) {
        run.end = FilterRun::End::unwritable;
        return;
    }
    if (stop) {
        run.end = FilterRun::End::stopped;
        return;
    }
    run.end = run.output.commit() ? FilterRun::End::saved : FilterRun::End::unwritable;
}

// The end of a run, on the window's thread: its one line, and the window ready for the next.
void filterend(const FilterRun& run)
{
    stopasked = false;
    if (ffilter) {
        ffilter->bapplyfilter->setEnabled(true);
        ffilter->bstopfilter->setEnabled(false);
        ffilter->progress->setPercent(run.end == FilterRun::End::saved ? 100 : 0);
    }
    const char* in = run.infile.c_str();
    const char* out = run.outfile.c_str();
    switch (run.end) {
    case FilterRun::End::saved: logprintf("Filtered sample saved as %s", out); break;
    case FilterRun::End::stopped: logprintf("Filtering stopped: %s not written", out); break;
    case FilterRun::End::unreadable:
        logprintf("Impossible to read file %s: %s", in, std::strerror(run.input.error()));
        break;
    case FilterRun::End::cut:
        logprintf("Impossible to read file %s: it ended before sample %s", in,
                  strings::fmtcount(static_cast<double>(run.missing)).c_str());
        break;
    case FilterRun::End::unwritable:
        logprintf("Impossible to write file %s: %s", out, run.output.error().c_str());
        break;
    case FilterRun::End::changed:
        logprintf("The file %s changed while it was filtered: %s not written", in, out);
        break;
    case FilterRun::End::removed:
        logprintf("The file %s was removed while it was filtered: %s not written", in, out);
        break;
    case FilterRun::End::failed: break;  // an exception, shown already
    }
}

}  // namespace

bool filterrunning()
{
    return filterjob().running();
}

void finishfilter()
{
    filterjob().wait();
}

void bstopfilterClick()
{
    if (!filterjob().running() || stopasked)
        return;
    stopasked = true;
    filterjob().cancel();
}

void stopfilter()
{
    filterjob().cancel();
    filterjob().wait();
}

void setfilterblockhook(std::function<void(std::int64_t filtered, const std::atomic<bool>& stop)> hook)
{
    blockhook() = std::move(hook);
}

void bapplyfilterClick()
{
    const AnalysisState& st = state();
    if (filterjob().running()) {
        logprintf("The filter is running: wait for it or press Stop");
        return;
    }
    if (!st.signalok) {
        logprintf("Read the input file first, for verification");
        return;
    }
    const std::string infile = ffilter->tinfile->text();
    const std::string outfile = ffilter->toutfile->text();
    const std::string filtername = ffilter->tfilter->text();
    if (samefile(infile, outfile)) {
        logprintf("The input and output files must be different");
        return;
    }
    // Writing over the filter file or the signal that the views describe would lose them.
    if (samefile(filtername, outfile)) {
        logprintf("The output file must be different from the filter file");
        return;
    }
    if (samefile(st.currentfile, outfile)) {
        logprintf("The output file must be different from the signal currently read");
        return;
    }

    // The whole filter file is read and checked before anything is written.
    std::string text;
    if (!readfilterfile(filtername, text))
        return;
    const FilterFile filter = parsefilterfile(text);
    for (const std::string& line : filterlog(filter, st.samplerate))
        logprintf("%s", line.c_str());
    if (!filter.ok())
        return;

    // The stretch: First sample .. First sample + Segments, inside the samples of the signal.
    const double firstvalue = std::trunc(strings::strtofloat(ffilter->tfxmin->text()));
    const double lastvalue = std::trunc(firstvalue + strings::strtofloat(ffilter->tfxdelta->text()));
    if (lastvalue < firstvalue) {
        logprintf("Segments must not be negative");
        return;
    }
    if (firstvalue < 1 || lastvalue > st.nsamples) {
        logprintf("Samples %s to %s lie outside the signal (samples 1 to %s)", strings::fmtcount(firstvalue).c_str(),
                  strings::fmtcount(lastvalue).c_str(), strings::fmtcount(st.nsamples).c_str());
        return;
    }
    const std::int64_t first = static_cast<std::int64_t>(firstvalue);
    const std::int64_t last = static_cast<std::int64_t>(lastvalue);
    // A WAV file's sizes are 32-bit: a longer output would need a header that lies about its data.
    if (const std::int64_t fits = maxwavsamples(st.bytespersample); last - first + 1 > fits) {
        logprintf("Samples %s to %s do not fit in a WAV file: at most %s samples fit (Segments %s)",
                  strings::fmtcount(firstvalue).c_str(), strings::fmtcount(lastvalue).c_str(),
                  strings::fmtcount(static_cast<double>(fits)).c_str(),
                  strings::fmtcount(static_cast<double>(fits - 1)).c_str());
        return;
    }

    auto run = std::make_shared<FilterRun>();
    run->infile = infile;
    run->outfile = outfile;
    run->first = first;
    run->last = last;
    run->b = st.bytespersample;
    SampleReader& input = run->input;
    input.reset(st.bytespersample, st.dataoffset);
    std::string why;
    if (!input.open(infile, &why)) {
        logprintf("File %s not found", infile.c_str());
        logreason(infile, why);
        return;
    }
    if (!inputholds(input, infile, first, last))
        return;
    // The output is written to a temporary file and takes the name only when all of it is written.
    fileio::SaveFile& output = run->output;
    if (!output.open(outfile, &why)) {
        logprintf("Impossible to open file %s", outfile.c_str());
        logreason(outfile, why);
        return;
    }

    // The header holds the integer part of the rate.
    const auto header = wavheader(st.bytespersample, static_cast<std::uint32_t>(last - first + 1),
                                  static_cast<std::uint32_t>(st.samplerate));
    const bool headerwritten = output.write(header.data(), header.size());
    input.seek(first);
    logprintf("Filtering %s with filter %s...", infile.c_str(), filtername.c_str());
    if (!headerwritten) {
        logprintf("Impossible to write file %s: %s", outfile.c_str(), output.error().c_str());
        return;
    }

    run->cascade = BiquadCascade(filter.sections);
    run->cascade.reset();
    // The samples are filtered on a thread of their own: the windows keep answering, the progress bar
    // follows the run and Stop ends it.
    stopasked = false;
    if (ffilter) {
        ffilter->bapplyfilter->setEnabled(false);
        ffilter->bstopfilter->setEnabled(true);
        ffilter->progress->setPercent(0);
    }
    filterjob().start([run](const std::atomic<bool>& stop) { filterwork(*run, stop); }, [run] { filterend(*run); });
}

void bpointsClick()
{
    if (ffilter->openfilter->execute())
        ffilter->tfilter->setText(ffilter->openfilter->fileName());
}
