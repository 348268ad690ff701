// "List": the samples of the spectrum's segment and its complex spectrum, line by line in the log.
#include "analyser/views/spectrum/spectrum.h"

#include <cmath>
#include <vector>

#include "analyser/dsp/windowing.h"
#include "analyser/model/log.h"
#include "analyser/model/state.h"
#include "analyser/signal/samples.h"
#include "analyser/views/spectrum/segment.h"
#include "core/dsp/hartley.h"

void listspectrum(const SignalDesc& signal, const SpectrumOver& over)
{
    LogBlock block;
    logprintf("%s", overcaption(over).c_str());
    std::vector<double> a(static_cast<std::size_t>(over.spectra->bins()));
    over.spectra->amplitudes(over.mode, a.data());
    for (std::size_t k = 0; k < a.size(); ++k)
        logprintf("A[%zu]=%g at %g Hz", k, a[k], static_cast<double>(k) * signal.samplerate / over.run.n);
}

void listspectrum(const SignalDesc& signal, const SpectrumParams& p)
{
    if (!opensignal(signal))
        return;
    SignalCloser closer;
    const auto first = static_cast<std::int64_t>(std::trunc(p.first));
    const int n = fftlengthof(p.fftsize);
    const auto from = static_cast<unsigned long>(first), to = static_cast<unsigned long>(first + n - 1);

    // The whole listing reaches the log in one block, once it is complete (or a field has ended it).
    LogBlock block;
    logprintf("Signal at samples %lu-%lu", from, to);
    double* x = segmentbuffer();
    readsegment(first, n, x);
    // The samples as read, before the window.
    for (int i = 0; i < n; ++i)
        logprintf("f[%d]=%d", i, static_cast<int>(x[i]));

    applywindow(x, p.window, n);
    realspectrum(n, x);
    logprintf("Spectrum at samples %lu-%lu", from, to);
    // Every value divided by n, bin 0 included; b is the sine sum as it stands (the negated imaginary part).
    for (int k = 0; k < n / 2; ++k) {
        const double a = x[k];
        const double b = k == 0 ? 0 : x[n - k];
        logprintf("F[%d]: %g %gj |F|=%g", k, a / n, b / n, std::sqrt(a * a + b * b) / n);
    }
}
