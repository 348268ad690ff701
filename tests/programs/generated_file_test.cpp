// A file written by the generator, read and analysed by the analyser.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/shell/viewevents.h"
#include "analyser/signal/reader.h"
#include "analyser/views/spectrum/spectrum.h"
#include "generator/window.h"
#include "support/analyserfixture.h"
#include "support/testsupport.h"

namespace {

struct GeneratedFile : AnalyserTest {
    testsupport::TempDir dir;
    std::string wav = dir.file("sample.wav");

    // Writes a file of 20000 samples at 11025 Hz with the given sweep 1 and nothing else.
    void generate(const char* start, const char* end)
    {
        Tfmain gen;
        gen.tname->setText(wav);
        gen.tsamples->setText("20000");
        gen.tstart1->setText(start);
        gen.tend1->setText(end);
        for (plat::Edit* e : {gen.tampl2, gen.tampl3, gen.tampln, gen.ttramp1, gen.ttramp2})
            e->setText("0");
        gen.bwriteClick();
        gen.finishwriting();
        ASSERT_EQ(gen.message1->lines().back(), "File " + wav + " written.");
    }

    struct Peak {
        double amplitude, hz;
    };
    // The spectrum peak of the n samples from `first` on, read from its log line.
    Peak peakAt(int first, int n)
    {
        fpspectrum->tfftsize->setText(std::to_string(n));
        fpspectrum->swindow->setItemIndex(3);
        fpfft->tfftsmin->setText(std::to_string(first));
        plotspectrum();
        const std::string& line = fmessages->tty1->lines().back();
        double amplitude = 0, hz = -1;
        unsigned long a = 0, b = 0;
        EXPECT_EQ(std::sscanf(line.c_str(), "Spectrum of samples %lu - %lu  Max. amplitude: %lg, at %lg Hz ", &a, &b,
                              &amplitude, &hz),
                  4)
            << line;
        return {amplitude, hz};
    }
};

}  // namespace

TEST_F(GeneratedFile, IsValidForTheReaderAndShowsTheToneItWasAskedFor)
{
    generate("1000", "1000");
    state().currentfile = wav;
    readsignal();
    ASSERT_EQ(fmessages->tty1->lines().back(), "The file " + wav + " is valid");
    EXPECT_EQ(state().signalok, 1);
    EXPECT_EQ(state().nsamples, 20000u);
    EXPECT_EQ(state().samplerate, 11025);
    EXPECT_EQ(fpwave->txdelta->text(), "19999");
    const Peak p = peakAt(1, 4096);
    EXPECT_NEAR(p.hz, 1000, 11025.0 / 4096);
    // The tone's amplitude 5000 through a window of mean 1, less at most the raised cosine's loss for
    // a tone half-way between two bins (about 15 %).
    EXPECT_GT(p.amplitude, 4200);
    EXPECT_LT(p.amplitude, 5050);
}

TEST_F(GeneratedFile, SweepPassesThroughTheFrequenciesTheFieldsAskFor)
{
    generate("0", "5000");
    state().currentfile = wav;
    readsignal();
    ASSERT_EQ(state().signalok, 1);
    // The instantaneous frequency at sample i is 5000 (i - 1) / 19999; a segment of 1024 samples
    // (about 256 Hz of sweep) peaks near the frequency of its middle.
    for (int first : {2001, 8001, 14001}) {
        const double centre = first + 512;
        EXPECT_NEAR(peakAt(first, 1024).hz, 5000 * (centre - 1) / 19999, 3 * 11025.0 / 1024) << first;
    }
}
