// The spectrum as numbers (Ctrl+E in the Spectrum window): the segment that List lists, one row per
// bin.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "analyser/dsp/windowing.h"
#include "analyser/model/state.h"
#include "analyser/signal/samples.h"
#include "analyser/views/spectrum/segment.h"
#include "analyser/views/spectrum/spectrum.h"
#include "core/dsp/amplitudes.h"
#include "core/dsp/hartley.h"
#include "core/plot/amplitudescale.h"
#include "core/text/format.h"
#include "core/wav/samplerange.h"

std::string spectrumcsv(const SignalDesc& signal, const SpectrumParams& p, const SpectrumOver& over)
{
    std::vector<double> x(static_cast<std::size_t>(over.spectra->bins()));
    over.spectra->amplitudes(over.mode, x.data());
    const int scale = amplitudescale(p.scale);
    const char* const scalename = scale == scalesqrt ? "square root" : scale == scalelog ? "logarithmic" : "linear";
    const double fullscale = samplemax(signal.bytespersample);
    const double floor = 20 * std::log10(0.01 / fullscale);
    std::string csv = "bin,frequency (Hz),amplitude (" + overcaption(over) + "),amplitude (" + scalename + " scale)," +
        strings::format("dBFS (full scale %.9g; floor %.9g)\n", fullscale, floor);
    for (std::size_t k = 0; k < x.size(); ++k) {
        const double hz = static_cast<double>(k) * signal.samplerate / over.run.n;
        const double dbfs = x[k] > 0.01 ? 20 * std::log10(x[k] / fullscale) : floor;
        csv += strings::format("%zu,%.10g,%.9g,%.9g,%.9g\n", k, hz, x[k], scaledamplitude(x[k], scale), dbfs);
    }
    return csv;
}

std::optional<std::string> spectrumcsv(const SignalDesc& signal, const SpectrumParams& p)
{
    if (!opensignal(signal))
        return std::nullopt;
    SignalCloser closer;
    const auto first = static_cast<std::int64_t>(std::trunc(p.first));
    const int n = fftlengthof(p.fftsize);
    double* x = segmentbuffer();
    readsegment(first, n, x);
    applywindow(x, p.window, n);
    realspectrum(n, x);
    // |F| as List gives it, then the amplitudes the view plots, from the same transform.
    std::vector<double> magnitude(static_cast<std::size_t>(n / 2));
    for (int k = 0; k < n / 2; ++k) {
        const double a = x[k], b = k == 0 ? 0 : x[n - k];
        magnitude[static_cast<std::size_t>(k)] = std::sqrt(a * a + b * b) / n;
    }
    const int h = spectrumamplitudes(x, n);
    const int scale = amplitudescale(p.scale);
    const char* const scalename = scale == scalesqrt ? "square root" : scale == scalelog ? "logarithmic" : "linear";
    // The amplitude in decibels relative to full scale, the largest value of the sample size. An
    // amplitude below the lowest one the logarithmic scale shows (0.01), zero among them, is written as
    // that one's level, so that the column holds numbers only.
    const double fullscale = samplemax(signal.bytespersample);
    const double floor = 20 * std::log10(0.01 / fullscale);
    std::string csv = std::string("bin,frequency (Hz),|F| (as List),amplitude,amplitude (") + scalename + " scale)," +
        strings::format("dBFS (full scale %.9g; floor %.9g)\n", fullscale, floor);
    for (int k = 0; k < h; ++k) {
        const double hz = k * signal.samplerate / n;
        const double dbfs = x[k] > 0.01 ? 20 * std::log10(x[k] / fullscale) : floor;
        csv += strings::format("%d,%.10g,%.9g,%.9g,%.9g,%.9g\n", k, hz, magnitude[static_cast<std::size_t>(k)], x[k],
                               scaledamplitude(x[k], scale), dbfs);
    }
    return csv;
}
