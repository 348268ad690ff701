// The drawings a user waits for, on the long recordings: the whole spectrogram (default settings,
// and N = 4096, each also on the logarithmic frequency axis of key L), the whole waveform, the spectrum at N = 16384
// and its listing. Each view draws on its paint box at the window's default size, with the palette shipped in data/.
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QPlainTextEdit>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/shell/playback.h"
#include "analyser/shell/viewevents.h"
#include "analyser/shell/windows.h"
#include "analyser/views/spectrogram/spectrogram.h"
#include "analyser/views/spectrum/spectrum.h"
#include "analyser/views/waveform/waveform.h"
#include "benchevents.h"
#include "benchfiles.h"
#include "benchsizes.h"
#include "benchviews.h"
#include "platform/app.h"
#include "platform/sound.h"
#include "platform/ui.h"

namespace {

void recordsize(const char* view, plat::PaintBox& box)
{
    benchsizes()[view] = {box.width(), box.height()};
}

void spectrogram(benchmark::State& s, int minutes, const char* fftsize, bool logaxis = false)
{
    Views v(minutes);
    fpspectrum->tfftsize->setText(fftsize);
    state().spectrogramlogaxis = logaxis ? 1 : 0;
    recordsize("spectrogram", *fspectrum->cspectrum);
    for (auto _ : s)
        plotspectrogram();
    if (state().spectrogramplotted != 1)
        s.SkipWithError("the spectrogram was not drawn");
}

void BM_spectrogram10min(benchmark::State& s)
{
    spectrogram(s, 10, "256");
}
void BM_spectrogram10minN4096(benchmark::State& s)
{
    spectrogram(s, 10, "4096");
}
void BM_spectrogram60min(benchmark::State& s)
{
    spectrogram(s, 60, "256");
}
// The same on the logarithmic frequency axis: a table of rows and bins made once per drawing, no
// logarithm per cell.
void BM_spectrogram10minLog(benchmark::State& s)
{
    spectrogram(s, 10, "256", true);
}
void BM_spectrogram10minN4096Log(benchmark::State& s)
{
    spectrogram(s, 10, "4096", true);
}
BENCHMARK(BM_spectrogram10min)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_spectrogram10minLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_spectrogram10minN4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_spectrogram10minN4096Log)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_spectrogram60min)->Unit(benchmark::kMillisecond);

void waveform(benchmark::State& s, int minutes)
{
    Views v(minutes);
    recordsize("waveform", *fwave->cwave);
    for (auto _ : s)
        plotwaveform();
    if (state().waveplotted != 1)
        s.SkipWithError("the waveform was not drawn");
}

void BM_waveform10min(benchmark::State& s)
{
    waveform(s, 10);
}
void BM_waveform60min(benchmark::State& s)
{
    waveform(s, 60);
}
BENCHMARK(BM_waveform10min)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_waveform60min)->Unit(benchmark::kMillisecond);

// The spectrum of 16384 samples from the middle of the 10-minute file over the whole band.
void spectrumfields()
{
    fpspectrum->tfftsize->setText("16384");
    fpfft->tfftfmax->setText("22050");
    fpfft->tfftsmin->setText("13230001");
}

void BM_plotspectrum16384(benchmark::State& s)
{
    Views v(10);
    spectrumfields();
    ffft->show();
    plat::Application::processEvents();
    recordsize("spectrum", *ffft->cfft);
    for (auto _ : s)
        plotspectrum();
    if (state().spectrumplotted != 1)
        s.SkipWithError("the spectrum was not drawn");
}
BENCHMARK(BM_plotspectrum16384)->Unit(benchmark::kMillisecond);

// One listing into an empty log shown on screen: the log lines are written and the memo shows them
// (its pending lines flushed and the events they cause handled) within the timing.
void BM_listspectrum16384(benchmark::State& s)
{
    std::size_t lines = 0;
    double logtime = 0, memotime = 0;
    for (auto _ : s) {
        s.PauseTiming();
        {
            Views v(10);
            spectrumfields();
            fmessages->show();
            plat::Application::processEvents();
            const std::size_t before = fmessages->tty1->lines().size();
            s.ResumeTiming();
            const auto t0 = std::chrono::steady_clock::now();
            listspectrum();
            const auto t1 = std::chrono::steady_clock::now();
            fmessages->tty1->flush();
            plat::Application::processEvents();
            const auto t2 = std::chrono::steady_clock::now();
            s.PauseTiming();
            lines = fmessages->tty1->lines().size() - before;
            logtime += std::chrono::duration<double, std::milli>(t1 - t0).count();
            memotime += std::chrono::duration<double, std::milli>(t2 - t1).count();
        }
        s.ResumeTiming();
    }
    s.counters["lines"] = static_cast<double>(lines);
    // Where the time goes: writing the lines into the log, and the memo showing them.
    s.counters["log_ms"] = logtime / static_cast<double>(s.iterations());
    s.counters["memo_ms"] = memotime / static_cast<double>(s.iterations());
    if (lines != 16384 + 8192 + 2)
        s.SkipWithError("the listing did not write 24,578 lines");
}
BENCHMARK(BM_listspectrum16384)->Unit(benchmark::kMillisecond);

// List as the user meets it: from the click on List to the log window's paint that shows the
// listing's last line, end to end. Arg 0: into the log as reading the file left it; 1: into a log
// that already holds one such listing.
void BM_action_list16384(benchmark::State& s)
{
    for (auto _ : s) {
        s.PauseTiming();
        {
            Views v(10);
            spectrumfields();
            fmessages->show();
            fpfft->show();
            plat::Application::processEvents();
            if (s.range(0) == 1) {
                listspectrum();
                fmessages->tty1->flush();
                plat::Application::processEvents();
            }
            auto* edit = static_cast<QPlainTextEdit*>(fmessages->tty1->widget());
            const int want = edit->document()->blockCount() + 16384 + 8192 + 2;
            PaintWatch watch(edit->viewport(), [edit, want] { return edit->document()->blockCount() >= want; });
            s.ResumeTiming();
            postclick(fpfft->blistfft->widget());
            const bool shown = untilshown(watch, 0);
            s.PauseTiming();
            if (!shown) {
                s.SkipWithError("the listing was not shown");
                break;
            }
        }
        s.ResumeTiming();
    }
}
BENCHMARK(BM_action_list16384)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One step of the play cursor while P plays one second of the 10-minute file from its middle: the
// position from the player, the line moved over the waveform (some twenty pixels a step) and the
// spectrogram, and the message loop showing both. The steps come at the cursor's pace, 25 ms apart
// (not timed: the clock runs for the step alone). No picture may be drawn again for them.
void BM_playcursorframe(benchmark::State& s)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    Views v(10);
    fpwave->txmin->setText(std::to_string(benchsamples(10) / 2));
    fpwave->txdelta->setText("44099");
    fwave->show();
    fspectrum->show();
    plotwaveform();
    plat::Application::processEvents();
    int draws = 0, moves = 0;
    for (plat::PaintBox* box : {fwave->cwave, fspectrum->cspectrum})
        box->onPaint = [&draws, paint = box->onPaint] {
            ++draws;
            paint();
        };
    playshown(ShownView::waveform);
    int x = fwave->cwave->markerX();
    for (auto _ : s) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        if (!plat::soundplaying())
            playshown(ShownView::waveform);
        const auto t0 = std::chrono::steady_clock::now();
        cursorframe();
        plat::Application::processEvents();
        s.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        moves += fwave->cwave->markerX() != x;
        x = fwave->cwave->markerX();
    }
    if (moves < static_cast<int>(s.iterations()) / 2)
        s.SkipWithError("the cursor did not move at most steps");
    if (draws != 0)
        s.SkipWithError("a picture was drawn again");
    stopplaying();
}
BENCHMARK(BM_playcursorframe)->Iterations(40)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
