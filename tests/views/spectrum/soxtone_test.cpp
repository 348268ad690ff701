// The peak report on a real file: a tone written by sox, checked against the tone's known frequency
// and against a direct Fourier sum over the same samples read from the file here.
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>

#include <optional>

#include "analyser/shell/commands.h"
#include "analyser/views/spectrum/spectrum.h"
#include "core/text/convert.h"
#include "core/text/format.h"
#include "spectrumfixture.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// 16-bit samples of a 44-byte-header WAV file.
std::vector<double> samplesof(const std::string& name)
{
    const std::vector<std::uint8_t> b = testsupport::readFile(name);
    std::vector<double> s;
    for (size_t i = 44; i + 1 < b.size(); i += 2)
        s.push_back(static_cast<std::int16_t>(b[i] | (b[i + 1] << 8)));
    return s;
}

struct Oracle {
    int bin;
    double amplitude;
};

// The largest amplitude of bins 0..n/2-1 of x[first-1 .. first+n-2] weighted by w(i), bin 0 divided
// by n and the others by n/2, by the direct sum.
template <class W> Oracle directpeak(const std::vector<double>& x, int first, int n, W w)
{
    Oracle best{0, -1};
    for (int k = 0; k < n / 2; ++k) {
        std::complex<double> sum = 0;
        for (int t = 0; t < n; ++t)
            sum += x[first - 1 + t] * w(t) * std::polar(1.0, -2 * pi * k * t / n);
        const double a = std::abs(sum) / (k == 0 ? n : n / 2);
        if (a > best.amplitude)
            best = {k, a};
    }
    return best;
}

// The way a user takes: the file read from the menu, so the whole analyser is built.
class SpectrumFromTheMenu : public SpectrumTest {
protected:
    std::vector<Window> windows() const override { return {}; }
};

TEST_F(SpectrumFromTheMenu, PeakOfASoxToneMatchesTheDirectSum)
{
    const std::string name = dir.file("tone.wav");
    const std::string cmd = "sox -n -r 8000 -b 16 -c 1 " + name + " synth 0.5 sine 1234 vol 0.5";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const std::vector<double> x = samplesof(name);
    ASSERT_EQ(x.size(), 4000u);
    // "Read signal" with the file chosen in the open dialog, then "Plot" in the spectrum parameters.
    plat::OpenDialog::setAnswer([&](const plat::OpenDialog&) { return std::optional<std::string>(name); });
    runcommand(Command::readsignal);
    plat::OpenDialog::setAnswer({});
    ASSERT_EQ(state().signalok, 1);
    ASSERT_EQ(state().nsamples, 4000u);
    ASSERT_EQ(state().dataoffset, 44u);

    settings("0", "4000", "0", "20000", 1024, 0, 0);
    fpfft->tfftsmin->setText("101");
    fpfft->bapplyfft->click();
    testsupport::settle();
    const Oracle o = directpeak(x, 101, 1024, [](int) { return 1.0; });
    // 1234 Hz lies between bins 157 and 158 (7.8125 Hz apart); the nearer one carries the peak.
    EXPECT_EQ(o.bin, 158);
    EXPECT_EQ(lastlog(),
              strings::format("Spectrum of samples 101 - 1124  Max. amplitude: %g, at %g Hz ", o.amplitude,
                              o.bin * 8000.0 / 1024));
    EXPECT_NEAR(o.bin * 8000.0 / 1024, 1234, 8000.0 / 1024 / 2);

    // The default window, the raised cosine 1 - cos(2 pi i / N) (mean 1), from sample 2001.
    fpspectrum->swindow->setItemIndex(3);
    fpfft->tfftsmin->setText("2001");
    fpfft->bapplyfft->click();
    testsupport::settle();
    const Oracle w = directpeak(x, 2001, 1024, [](int i) { return 1 - std::cos(2 * pi * i / 1024); });
    EXPECT_EQ(w.bin, 158);
    EXPECT_EQ(lastlog(),
              strings::format("Spectrum of samples 2001 - 3024  Max. amplitude: %g, at %g Hz ", w.amplitude,
                              w.bin * 8000.0 / 1024));
    // A sinusoid of amplitude 16384 (sox's volume 0.5): the window's scale keeps the reading close.
    EXPECT_NEAR(w.amplitude, 16384, 16384 * 0.2);
}

}  // namespace
