// What a user waits for on the long recordings (60 and 180 minutes), from the action to the window
// being idle with the result shown: the Apply buttons and the zoom keys of the waveform and the
// spectrogram, and Read. The spectrogram's cases go from the input event, queued as the window
// system hands it over (a click on Apply, a key in the view), to the view's paint event handled: the
// picture on screen. The others run through the handler the window calls, then let the window
// handle what the action queued (its repaint above all). The outside peers, sox's statistics and
// its spectrogram of the same files, run as processes in the same run.
#include <benchmark/benchmark.h>

#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fftw3.h>
#include <string>
#include <vector>

#include "analyser/model/eventcode.h"
#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/shell/viewevents.h"
#include "analyser/signal/reader.h"
#include "analyser/signal/spectra.h"
#include "analyser/signal/stats.h"
#include "analyser/views/spectrogram/spectrogram.h"
#include "analyser/views/waveform/waveform.h"
#include "benchevents.h"
#include "benchfiles.h"
#include "benchviews.h"
#include "core/text/convert.h"
#include "core/wav/samplereader.h"
#include "platform/app.h"
#include "platform/ui.h"

namespace {

// A pointer position inside either view's plot area.
constexpr int px = 400, py = 100;

void settle()
{
    plat::Application::processEvents();
}

void BM_action_waveformapply(benchmark::State& s)
{
    Views v(static_cast<int>(s.range(0)));
    for (auto _ : s) {
        state().waveplotted = 0;
        fpwave->bapplywave->click();
        settle();
    }
    if (state().waveplotted != 1)
        s.SkipWithError("the waveform was not drawn");
}
BENCHMARK(BM_action_waveformapply)->Arg(60)->Arg(180)->Unit(benchmark::kMillisecond);

// "r" on the first half of the file: the whole file drawn again.
void BM_action_waveformkeyr(benchmark::State& s)
{
    const int minutes = static_cast<int>(s.range(0));
    Views v(minutes);
    const long n = benchsamples(minutes);
    fpwave->bapplywave->click();
    settle();
    for (auto _ : s) {
        s.PauseTiming();
        fpwave->txmin->setText("1");
        fpwave->txdelta->setText(strings::fmtcount(static_cast<double>(n / 2)));
        s.ResumeTiming();
        waveevent(typed('r'), px, py);
        settle();
    }
    if (state().waveplotted != 1 || fpwave->txdelta->text() != strings::fmtcount(static_cast<double>(n - 1)))
        s.SkipWithError("the waveform was not drawn over the whole file");
}
BENCHMARK(BM_action_waveformkeyr)->Arg(60)->Arg(180)->Unit(benchmark::kMillisecond);

// Apply of the spectrogram's parameters with the view on screen, from the click to the new picture
// shown.
void spectrogramapply(benchmark::State& s, const char* fftsize, const char* shift)
{
    Views v(static_cast<int>(s.range(0)));
    fpspectrum->tfftsize->setText(fftsize);
    fpspectrum->tshift->setText(shift);
    fpspectrum->show();
    fpspectrum->bapplyspectrum->click();  // the view shown
    settle();
    PaintWatch watch(fspectrum->cspectrum->widget());
    QWidget* apply = fpspectrum->bapplyspectrum->widget();
    for (auto _ : s) {
        state().spectrogramplotted = 0;
        const int before = watch.paints;
        postclick(apply);
        if (!untilshown(watch, before)) {
            s.SkipWithError("the spectrogram was not shown");
            return;
        }
    }
    if (state().spectrogramplotted != 1)
        s.SkipWithError("the spectrogram was not drawn");
}

void BM_action_spectrogramapply(benchmark::State& s)
{
    spectrogramapply(s, "256", "128");
}
void BM_action_spectrogramapply16384(benchmark::State& s)
{
    spectrogramapply(s, "16384", "4096");
}
BENCHMARK(BM_action_spectrogramapply)->Arg(60)->Arg(180)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_action_spectrogramapply16384)->Arg(60)->Arg(180)->Unit(benchmark::kMillisecond);

// The keys that draw the spectrogram anew, typed in the view in turn at N = 16384 (shift 4096): "a"
// (half the stretch), "." and "," (a step right and back), "r" (the whole file again), "+" and "-"
// (half the frequency range and back), each from the key to the picture shown.
void BM_action_spectrogramkeys16384(benchmark::State& s)
{
    Views v(static_cast<int>(s.range(0)));
    fpspectrum->tfftsize->setText("16384");
    fpspectrum->tshift->setText("4096");
    fpspectrum->bapplyspectrum->click();
    settle();
    PaintWatch watch(fspectrum->cspectrum->widget());
    QWidget* view = fspectrum->widget();
    const struct {
        Qt::Key key;
        const char* text;
    } keys[] = {{Qt::Key_A, "a"}, {Qt::Key_Period, "."}, {Qt::Key_Comma, ","},
                {Qt::Key_R, "r"}, {Qt::Key_Plus, "+"},   {Qt::Key_Minus, "-"}};
    std::size_t next = 0;
    for (auto _ : s) {
        const int before = watch.paints;
        postkey(view, keys[next].key, keys[next].text);
        if (!untilshown(watch, before)) {
            s.SkipWithError("the spectrogram was not shown");
            return;
        }
        next = (next + 1) % std::size(keys);
    }
    if (state().spectrogramplotted != 1)
        s.SkipWithError("the spectrogram was not drawn");
}
BENCHMARK(BM_action_spectrogramkeys16384)->Arg(60)->Arg(180)->Unit(benchmark::kMillisecond);

// Read of the file already read (what follows the open dialog's confirmation).
void BM_action_read(benchmark::State& s)
{
    Views v(static_cast<int>(s.range(0)));
    for (auto _ : s) {
        readsignal();
        settle();
    }
    if (state().signalok != 1)
        s.SkipWithError("the file was not accepted");
}
BENCHMARK(BM_action_read)->Arg(60)->Unit(benchmark::kMillisecond);

// "m" over the whole file: from the key to the line in Messages.
void BM_action_stats(benchmark::State& s)
{
    const int minutes = static_cast<int>(s.range(0));
    Views v(minutes);
    const long n = benchsamples(minutes);
    fpwave->bapplywave->click();
    settle();
    fpwave->txmin->setText("1");
    fpwave->txdelta->setText(strings::fmtcount(static_cast<double>(n - 1)));
    for (auto _ : s) {
        waveevent(typed('m'), px, py);
        waitstats();
        settle();
    }
    if (state().waveplotted != 1)
        s.SkipWithError("the waveform was not drawn");
}
BENCHMARK(BM_action_stats)->Arg(60)->Arg(180)->Unit(benchmark::kMillisecond);

// The spectrum's average over the spectrogram's segments of the whole file (defaults: N = 256, shift
// 128, raised cosine), from the spectra computed anew to the line drawn; the first Arg is minutes.
void BM_action_average(benchmark::State& s)
{
    const int minutes = static_cast<int>(s.range(0));
    Views v(minutes);
    const long n = benchsamples(minutes);
    fpspectrum->tsmin->setText("1");
    fpspectrum->tsdelta->setText(strings::fmtcount(static_cast<double>(n - 1)));
    state().spectrummode = 1;
    for (auto _ : s) {
        s.PauseTiming();
        cancelspectra();
        fpspectrum->tshift->setText(fpspectrum->tshift->text() == "128" ? "127" : "128");  // nothing kept
        s.ResumeTiming();
        plotspectrum();
        waitspectra();
        settle();
    }
    state().spectrummode = 0;
    if (state().spectrumplotted != 1)
        s.SkipWithError("the spectrum was not drawn");
}
BENCHMARK(BM_action_average)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);

// ---- the peers ----

// The average's peer: the same segments (N = 256 every 128 samples over the whole file), read from the
// file a block at a time, windowed with the raised cosine, transformed by FFTW's r2c (planned once,
// outside the timing, with FFTW_MEASURE) on one thread, their powers summed bin by bin and the root of
// the mean taken; the first Arg is minutes.
void BM_fftw_average(benchmark::State& s)
{
    const int minutes = static_cast<int>(s.range(0));
    const std::int64_t count = benchsamples(minutes);
    constexpr int n = 256, shift = 128;
    double* in = fftw_alloc_real(n);
    fftw_complex* out = fftw_alloc_complex(n / 2 + 1);
    const fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
    std::vector<double> weight(n), power(n / 2), amplitude(n / 2);
    for (int i = 0; i < n; ++i)
        weight[i] = 1 - std::cos(2 * M_PI * i / n);
    constexpr std::int64_t block = std::int64_t{1} << 17;  // segments starting in it are read with it
    std::vector<std::int32_t> samples(static_cast<std::size_t>(block + n));
    std::int64_t segments = 0;
    for (auto _ : s) {
        SampleReader reader(2, 44);
        if (!reader.open(benchfile(minutes))) {
            s.SkipWithError("cannot open the benchmark file");
            break;
        }
        std::fill(power.begin(), power.end(), 0.0);
        segments = 0;
        for (std::int64_t start = 1; start + n - 1 <= count; start += block) {
            const std::int64_t last = std::min(start + block - shift, count - n + 1);  // the last start read here
            const auto k = static_cast<std::size_t>(last - start + n);
            reader.readat(start, samples.data(), k, 0);
            for (std::int64_t at = start; at <= last; at += shift) {
                const std::int32_t* x = samples.data() + (at - start);
                for (int i = 0; i < n; ++i)
                    in[i] = weight[i] * x[i];
                fftw_execute(plan);
                for (int b = 0; b < n / 2; ++b)
                    power[b] += out[b][0] * out[b][0] + out[b][1] * out[b][1];
                ++segments;
            }
        }
        for (int b = 0; b < n / 2; ++b)
            amplitude[b] = std::sqrt(power[b] / static_cast<double>(segments)) / (n / 2);
        benchmark::DoNotOptimize(amplitude.data());
    }
    s.counters["segments"] = static_cast<double>(segments);
    fftw_destroy_plan(plan);
    fftw_free(out);
    fftw_free(in);
}
BENCHMARK(BM_fftw_average)->Arg(10)->Unit(benchmark::kMillisecond);

// Runs sox with `args` after the file name, its output thrown away; wall time from start to exit,
// the child's CPU time in the counter "child_cpu_s".
void sox(benchmark::State& s, const std::vector<std::string>& tail)
{
    std::vector<std::string> args = {"sox", benchfile(static_cast<int>(s.range(0)))};
    args.insert(args.end(), tail.begin(), tail.end());
    timeprogram(s, args);
}

void BM_sox_stat(benchmark::State& s)
{
    sox(s, {"-n", "stat"});
}
void BM_sox_stats(benchmark::State& s)
{
    sox(s, {"-n", "stats"});
}
void BM_sox_spectrogram(benchmark::State& s)
{
    sox(s, {"-n", "spectrogram", "-x", "960", "-y", "129", "-o", scratchfolder() + "/sox-long.png"});
}
// Seconds each: three repetitions of one run are enough to place the ratio.
BENCHMARK(BM_sox_stat)
    ->Arg(60)
    ->Arg(180)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sox_stats)
    ->Arg(60)
    ->Arg(180)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sox_spectrogram)
    ->Arg(60)
    ->Arg(180)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
