// The long work that runs off the window's thread, each against its peer in the same run: the filter
// over the whole 60-minute recording (data/lowpass44100.mul, two sections) against sox's biquad
// effect (one section) on the same file, and the generator writing 10 minutes at 44.1 kHz with its
// default signal against sox synthesising one linear sweep of the same length. Ours is timed from the
// click to the end line, the flush to disk included; the counter window_ms is the time the click
// held the window's thread, and the run's own posts are handled within the timing.
//
// The ends of long work, each as the largest gap the window's thread was held (window_gap_ms, the
// longest time between two turns of its message loop): Stop after 2 GB of a 4 GiB filter run, the
// input changed after 2 GB, and Apply of the waveform right after a 6 GiB file is read, before its
// summary is ready, up to the drawing from the summary. The inputs are sparse files.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "analyser/dsp/filter.h"
#include "analyser/model/log.h"
#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/shell/windows.h"
#include "analyser/signal/reader.h"
#include "analyser/signal/summary.h"
#include "analyser/views/waveform/waveform.h"
#include "benchfiles.h"
#include "core/wav/wavheader.h"
#include "generator/window.h"
#include "platform/app.h"
#include "platform/background.h"

namespace {

using clock_ = std::chrono::steady_clock;

double since(clock_::time_point t0)
{
    return std::chrono::duration<double>(clock_::now() - t0).count();
}

void BM_filter60min(benchmark::State& s)
{
    const std::string file = benchfile(60), out = scratchfolder() + "/filtered.wav";
    state() = AnalysisState{};
    createwindows();
    std::string last;
    setlogsink([&](const std::string& line) { last = line; });
    state().currentfile = file;
    readsignal();
    if (state().signalok != 1) {
        destroywindows();
        s.SkipWithError("the benchmark file was not accepted");
        return;
    }
    ffilter->tinfile->setText(file);
    ffilter->tfilter->setText(TESSIK_DATA_DIR "/lowpass44100.mul");
    ffilter->toutfile->setText(out);
    double window = 0;
    for (auto _ : s) {
        const auto t0 = clock_::now();
        bapplyfilterClick();
        window = std::max(window, since(t0));
        finishfilter();
        plat::Application::processEvents();
    }
    s.counters["window_ms"] = window * 1e3;
    if (last != "Filtered sample saved as " + out)
        s.SkipWithError(("the filter did not end as it should: " + last).c_str());
    destroywindows();
}
BENCHMARK(BM_filter60min)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_soxbiquad60min(benchmark::State& s)
{
    const std::string file = benchfile(60), out = scratchfolder() + "/sox-biquad.wav";
    double childcpu = 0;
    for (auto _ : s) {
        double cpu = 0;
        const double wall =
            runprogram({"sox", file, out, "biquad", "0.0046", "0.0092", "0.0046", "1", "-1.7991", "0.8175"}, cpu);
        if (wall < 0) {
            s.SkipWithError("sox biquad cannot be run");
            break;
        }
        s.SetIterationTime(wall);
        childcpu += cpu;
    }
    s.counters["child_cpu_s"] = s.iterations() > 0 ? childcpu / static_cast<double>(s.iterations()) : 0;
}
BENCHMARK(BM_soxbiquad60min)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_generator10min(benchmark::State& s)
{
    const std::string out = scratchfolder() + "/vobrin.wav";
    Tfmain window;
    window.tname->setText(out);
    window.tsampling->setText("44100");
    window.tsamples->setText(std::to_string(benchsamples(10)));
    double held = 0;
    for (auto _ : s) {
        const auto t0 = clock_::now();
        window.bwriteClick();
        held = std::max(held, since(t0));
        window.finishwriting();
        plat::Application::processEvents();
    }
    s.counters["window_ms"] = held * 1e3;
    if (window.message1->lines().back() != "File " + out + " written.")
        s.SkipWithError(("the generator did not end as it should: " + window.message1->lines().back()).c_str());
}
BENCHMARK(BM_generator10min)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_soxsynth10min(benchmark::State& s)
{
    const std::string out = scratchfolder() + "/sox-synth.wav";
    double childcpu = 0;
    for (auto _ : s) {
        double cpu = 0;
        const double wall =
            runprogram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "1", out, "synth", "600", "sine", "0:5000"}, cpu);
        if (wall < 0) {
            s.SkipWithError("sox synth cannot be run");
            break;
        }
        s.SetIterationTime(wall);
        childcpu += cpu;
    }
    s.counters["child_cpu_s"] = s.iterations() > 0 ? childcpu / static_cast<double>(s.iterations()) : 0;
}
BENCHMARK(BM_soxsynth10min)->UseManualTime()->Unit(benchmark::kMillisecond);

// The longest time between two turns of the window thread's message loop while it runs.
class LoopGaps {
public:
    LoopGaps()
    {
        last_ = clock_::now();
        ticker_.start(1, [this] {
            const auto now = clock_::now();
            largest_ = std::max(largest_, std::chrono::duration<double>(now - last_).count());
            last_ = now;
        });
    }
    // Runs the message loop until `done` holds; the largest gap in milliseconds, the last one included.
    template <class Done> double until(Done done)
    {
        while (!done())
            plat::Application::processEvents();
        largest_ = std::max(largest_, std::chrono::duration<double>(clock_::now() - last_).count());
        ticker_.stop();
        return largest_ * 1e3;
    }
    // Counts a call on the window's thread as held from the last turn.
    template <class Call> void held(Call call)
    {
        plat::Application::processEvents();
        last_ = clock_::now();
        call();
    }

private:
    plat::Ticker ticker_;
    clock_::time_point last_;
    double largest_ = 0;
};

// A 16-bit file of `bytes` bytes of silence, sparse, with a streamed header (its sizes 0xFFFFFFFF).
std::string sparsefile(const std::string& name, std::uint64_t bytes)
{
    const std::string path = scratchfolder() + "/" + name;
    auto header = wavheader(2, 0, 44100);
    for (const int at : {4, 5, 6, 7, 40, 41, 42, 43})
        header[static_cast<std::size_t>(at)] = 0xFF;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    std::filesystem::resize_file(path, 44 + bytes);
    return path;
}

// The filter over a 4 GiB stretch of a sparse file, ended after 2 GB written by Stop (change = 0) or by
// the input growing (change = 1).
void BM_filterend(benchmark::State& s)
{
    const bool change = s.range(0) == 1;
    const std::string file = sparsefile("sparse-filter.wav", 5ull << 30), out = scratchfolder() + "/filtered.wav";
    state() = AnalysisState{};
    createwindows();
    std::string last;
    setlogsink([&](const std::string& line) { last = line; });
    state().currentfile = file;
    readsignal();
    cancelsummary();
    if (state().signalok != 1) {
        destroywindows();
        s.SkipWithError("the sparse file was not accepted");
        return;
    }
    ffilter->tinfile->setText(file);
    ffilter->tfilter->setText(TESSIK_DATA_DIR "/lowpass44100.mul");
    ffilter->toutfile->setText(out);
    ffilter->tfxmin->setText("1");
    ffilter->tfxdelta->setText(std::to_string(maxwavsamples(2) - 1));
    std::atomic<std::int64_t> filtered{0};
    setfilterblockhook([&](std::int64_t done, const std::atomic<bool>&) { filtered = done; });
    double gap = 0;
    for (auto _ : s) {
        filtered = 0;
        bapplyfilterClick();
        while (filtered < (std::int64_t{1000} << 20))  // 2 GB of 16-bit samples
            plat::Application::processEvents();
        LoopGaps gaps;
        if (change) {
            const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND);
            if (fd >= 0 && ::write(fd, "xx", 2) == 2)
                ::ftruncate(fd, static_cast<off_t>(44 + (5ull << 30)));
            if (fd >= 0)
                ::close(fd);
        } else {
            gaps.held([] { bstopfilterClick(); });
        }
        gap = std::max(gap, gaps.until([] { return !filterrunning(); }));
    }
    setfilterblockhook(nullptr);
    s.counters["window_gap_ms"] = gap;
    const std::string want = change ? "changed while it was filtered" : "Filtering stopped";
    if (last.find(want) == std::string::npos)
        s.SkipWithError(("the filter did not end as it should: " + last).c_str());
    destroywindows();
}
BENCHMARK(BM_filterend)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Apply of the waveform over the whole of a 6 GiB file right after it is read: the window is held by
// the click, and at most by any turn until the waveform is drawn from the summary.
void BM_applybeforesummary(benchmark::State& s)
{
    const std::string file = sparsefile("sparse-6g.wav", 6ull << 30);
    state() = AnalysisState{};
    createwindows();
    setlogsink([](const std::string&) {});
    double gap = 0, click = 0;
    for (auto _ : s) {
        state().currentfile = file;
        readsignal();
        if (state().signalok != 1) {
            s.SkipWithError("the sparse file was not accepted");
            break;
        }
        fwave->show();
        LoopGaps gaps;
        const auto t0 = clock_::now();
        gaps.held([] {
            applywaveform();
            fwave->cwave->repaintNow();
        });
        click = std::max(click, since(t0) * 1e3);
        gap = std::max(gap, gaps.until([] { return state().waveplotted == 1 && !summarybuilding(); }));
    }
    s.counters["click_ms"] = click;
    s.counters["window_gap_ms"] = gap;
    destroywindows();
}
BENCHMARK(BM_applybeforesummary)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
