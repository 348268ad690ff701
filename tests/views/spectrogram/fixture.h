#pragma once
// A spectrogram window with a signal set up directly in the shared state, a palette whose red byte
// is the colour index (so a cell's pixel tells its level), and readers for the log and the image.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <string>
#include <vector>

#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/signal/reader.h"
#include "analyser/views/spectrogram/spectrogram.h"
#include "platform/qtinternal.h"
#include "support/analyserfixture.h"
#include "support/testsupport.h"

namespace spectrogramtest {

// Colour of index c in the test palette: red c, green 255 - c, blue 77. No index is black, white,
// yellow or grey, so cells stand apart from the background and the frame.
inline unsigned testcolour(int c)
{
    return static_cast<unsigned>(c) | (static_cast<unsigned>(255 - c) << 8) | (77u << 16);
}

class SpectrogramView : public AnalyserTest {
protected:
    // The spectrogram, and what reading a signal writes: the parameters of every view and the filter's
    // stretch, and the log.
    std::vector<Window> windows() const override
    {
        return {Window::messages,           Window::spectrogramparameters, Window::waveformparameters,
                Window::spectrumparameters, Window::spectrogram,           Window::filter};
    }

    void SetUp() override
    {
        AnalyserTest::SetUp();
        for (int c = 0; c < 256; ++c) {
            state().palette[c] = static_cast<std::uint8_t>(c);
            state().palette[256 + c] = static_cast<std::uint8_t>(255 - c);
            state().palette[512 + c] = 77;
        }
        fspectrum->show();
        testsupport::settle();
    }

    // Writes the samples as a WAV file and reads it as the current signal.
    void usesignal(const std::vector<int>& samples, unsigned rate, int bits = 16)
    {
        const std::string name = dir.file("signal.wav");
        testsupport::writeFile(name, testsupport::makeWav(samples, rate, bits));
        state().currentfile = name;
        readsignal();
        ASSERT_EQ(state().signalok, 1);
        ASSERT_EQ(state().nsamples, samples.size());
    }

    void setfields(const char* fftsize, const char* shift, const char* tsmin, const char* tsdelta, const char* tfmin,
                   const char* tfmax, const char* tamin, const char* tamax)
    {
        fpspectrum->tfftsize->setText(fftsize);
        fpspectrum->tshift->setText(shift);
        fpspectrum->tsmin->setText(tsmin);
        fpspectrum->tsdelta->setText(tsdelta);
        fpspectrum->tfmin->setText(tfmin);
        fpspectrum->tfmax->setText(tfmax);
        fpspectrum->tamin->setText(tamin);
        fpspectrum->tamax->setText(tamax);
    }

    plat::PaintBox& box() { return *fspectrum->cspectrum; }
    QImage image() { return plat::paintBoxImage(box()).copy(); }
    unsigned pixel(int x, int y) { return box().canvas().pixel(x, y); }
    // The level of the cell at (x, y), or -1 when the pixel is not a cell colour.
    int level(int x, int y)
    {
        const unsigned p = pixel(x, y);
        const int c = static_cast<int>(p & 0xFF);
        return p == testcolour(c) ? c : -1;
    }
    const std::vector<std::string>& loglines() { return fmessages->tty1->lines(); }

    testsupport::TempDir dir;
};

// n samples of a sum of sines: amplitude a[i] at bin bins[i] of an FFT of length fft, rounded.
inline std::vector<int> sines(int n, int fft, const std::vector<int>& bins, const std::vector<double>& a, int dc = 0)
{
    std::vector<int> s(n);
    for (int t = 0; t < n; ++t) {
        double v = dc;
        for (size_t i = 0; i < bins.size(); ++i)
            v += a[i] * std::sin(2 * M_PI * bins[i] * t / fft);
        s[t] = static_cast<int>(std::lround(v));
    }
    return s;
}

}  // namespace spectrogramtest
