// The long work that runs off the window's thread, each against its peer in the same run: the filter
// over the whole 60-minute recording (data/lowpass44100.mul, two sections) against sox's biquad
// effect (one section) on the same file, and the generator writing 10 minutes at 44.1 kHz with its
// default signal against sox synthesising one linear sweep of the same length. Ours is timed from the
// click to the end line, the flush to disk included; the counter window_ms is the time the click
// held the window's thread, and the run's own posts are handled within the timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "analyser/dsp/filter.h"
#include "analyser/model/log.h"
#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/shell/windows.h"
#include "analyser/signal/reader.h"
#include "benchfiles.h"
#include "generator/window.h"
#include "platform/app.h"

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

}  // namespace
