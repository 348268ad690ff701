// The drawings of views_bench.cpp on a screen of 2 device pixels per logical pixel (the second
// screen of bench/screens.json): the same paint boxes, with four times the pixels and twice the
// columns of cells and trace. The summary puts each beside its figure at ratio 1.
#include <benchmark/benchmark.h>

#include <QWidget>

#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/shell/viewevents.h"
#include "analyser/views/spectrogram/spectrogram.h"
#include "analyser/views/spectrum/spectrum.h"
#include "analyser/views/waveform/waveform.h"
#include "benchviews.h"
#include "platform/app.h"
#include "platform/ui.h"

namespace {

// Shows the window on the screen of ratio 2, at its own size, and lets the box make its image there;
// false where the platform has no such screen (a display chosen for the run).
bool onratio2(plat::Form& form, plat::PaintBox& box)
{
    QWidget* w = form.widget();
    w->move(800 + 20, 20);
    form.show();
    plat::Application::processEvents();
    return box.canvas().ratio() == 2;
}

template <class Draw>
void atratio2(benchmark::State& s, plat::Form& form, plat::PaintBox& box, std::int16_t AnalysisState::*plotted,
              Draw draw)
{
    if (!onratio2(form, box)) {
        s.SkipWithError("no screen of ratio 2 (the offscreen platform of bench/screens.json)");
        return;
    }
    for (auto _ : s)
        draw();
    if (state().*plotted != 1)
        s.SkipWithError("the view was not drawn");
}

void BM_spectrogram10minRatio2(benchmark::State& s)
{
    Views v(10);
    fpspectrum->tfftsize->setText("256");
    atratio2(s, *fspectrum, *fspectrum->cspectrum, &AnalysisState::spectrogramplotted, plotspectrogram);
}
BENCHMARK(BM_spectrogram10minRatio2)->Unit(benchmark::kMillisecond);

void BM_waveform10minRatio2(benchmark::State& s)
{
    Views v(10);
    atratio2(s, *fwave, *fwave->cwave, &AnalysisState::waveplotted, plotwaveform);
}
BENCHMARK(BM_waveform10minRatio2)->Unit(benchmark::kMillisecond);

void BM_plotspectrum16384Ratio2(benchmark::State& s)
{
    Views v(10);
    fpspectrum->tfftsize->setText("16384");
    fpfft->tfftfmax->setText("22050");
    fpfft->tfftsmin->setText("13230001");
    atratio2(s, *ffft, *ffft->cfft, &AnalysisState::spectrumplotted, plotspectrum);
}
BENCHMARK(BM_plotspectrum16384Ratio2)->Unit(benchmark::kMillisecond);

}  // namespace
