// The spectrum view at the largest FFT length: one drawing (target: under 5 ms) and one listing with
// its 24,578 log lines shown in the memo (target: under 0.25 s).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/app.h"
#include "platform/ui.h"
#include "shell/state.h"
#include "shell/windows.h"
#include "views/spectrum/spectrum.h"

namespace {

// A 16-bit mono WAV file of `count` samples of a tone with some noise, 44-byte header.
std::string writetone(int count)
{
    const std::string name = "/tmp/tessik-bench-spectrum.wav";
    std::FILE* f = std::fopen(name.c_str(), "wb");
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            std::fputc((v >> (8 * i)) & 0xFF, f);
    };
    std::fputs("RIFF", f);
    put(36 + 2 * count, 4);
    std::fputs("WAVEfmt ", f);
    put(16, 4), put(1, 2), put(1, 2), put(44100, 4), put(88200, 4), put(2, 2), put(16, 2);
    std::fputs("data", f);
    put(2 * count, 4);
    std::uint32_t seed = 1;
    for (int t = 0; t < count; ++t) {
        seed = seed * 1664525u + 1013904223u;
        const double v = 12000 * std::sin(2 * M_PI * 1234.5 * t / 44100) + static_cast<int>(seed >> 20) - 2048;
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v))), 2);
    }
    std::fclose(f);
    return name;
}

struct Setup {
    Setup()
    {
        state() = AnalysisState{};
        createwindows();
        AnalysisState& st = state();
        st.currentfile = writetone(40000);
        st.samplerate = 44100;
        st.nchannels = 1;
        st.bytespersample = 2;
        st.dataoffset = 44;
        st.nsamples = 40000;
        st.signalok = 1;
        fpspectrum->tfftsize->setText("16384");
        fpspectrum->swindow->setItemIndex(3);
        fpfft->tfftfmax->setText("22050");
        fpfft->tfftamax->setText("20000");
        fpfft->tfftsmin->setText("1001");
        ffft->show();
        plat::Application::processEvents();
    }
    ~Setup() { destroywindows(); }
};

void BM_plotspectrum16384(benchmark::State& s)
{
    Setup setup;
    for (auto _ : s)
        plotspectrum();
    s.counters["log lines"] = static_cast<double>(fmessages->tty1->lines().size());
}
BENCHMARK(BM_plotspectrum16384)->Unit(benchmark::kMillisecond);

void BM_listspectrum16384(benchmark::State& s)
{
    Setup setup;
    for (auto _ : s) {
        listspectrum();
        plat::Application::processEvents();  // the memo shows the new lines
    }
}
BENCHMARK(BM_listspectrum16384)->Unit(benchmark::kMillisecond);

}  // namespace
