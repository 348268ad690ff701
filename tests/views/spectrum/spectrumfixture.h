#pragma once
// A fixture for the spectrum view's tests: fresh state and windows, and a signal file whose
// descriptor is set directly (44-byte header, samples from 1).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "platform/ui.h"
#include "support/analyserfixture.h"
#include "support/currentsignal.h"
#include "support/testsupport.h"

class SpectrumTest : public AnalyserTest {
protected:
    // The spectrum, its parameters, the spectrogram's (FFT length, window, scale), the waveform's
    // ("Plot" hides them all), and the log.
    std::vector<Window> windows() const override
    {
        return {Window::messages, Window::spectrogramparameters, Window::waveformparameters, Window::spectrumparameters,
                Window::spectrum};
    }

    // Writes the samples as a WAV file and makes it the current, validated signal.
    void usesignal(const std::vector<int>& samples, unsigned rate = 8000, int bits = 16)
    {
        const std::string name = dir.file("signal.wav");
        testsupport::setcurrentsignal(name, samples, bits, rate);
    }

    // Sets the settings the spectrum reads: limits of the view, FFT length, scale and window.
    void settings(const char* fmin, const char* fmax, const char* amin, const char* amax, int fft = 256, int scale = 0,
                  int window = 0)
    {
        fpfft->tfftfmin->setText(fmin);
        fpfft->tfftfmax->setText(fmax);
        fpfft->tfftamin->setText(amin);
        fpfft->tfftamax->setText(amax);
        fpspectrum->tfftsize->setText(std::to_string(fft));
        fpspectrum->slog->setItemIndex(scale);
        fpspectrum->swindow->setItemIndex(window);
    }

    // Shows the spectrum view at its default size and lets it paint.
    void showview()
    {
        ffft->show();
        testsupport::settle();
    }

    const std::vector<std::string>& log() const { return fmessages->tty1->lines(); }
    std::string lastlog() const { return log().empty() ? std::string() : log().back(); }

    plat::Colour pixel(int x, int y) { return ffft->cfft->canvas().pixel(x, y); }

    testsupport::TempDir dir;
};
