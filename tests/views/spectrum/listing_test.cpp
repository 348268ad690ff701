// "List": samples and spectrum of the segment in the log.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "analyser/shell/viewevents.h"
#include "analyser/views/spectrum/spectrum.h"
#include "core/text/convert.h"
#include "core/text/format.h"
#include "spectrumfixture.h"

namespace {

using Lines = std::vector<std::string>;

TEST_F(SpectrumTest, ListingOfFourSamples)
{
    // 1, 2, 3, 4: the sum 10 over 4 is 2.5; bin 1 is X[1] = 1 - 2j - 3 + 4j = -2 + 2j, listed as the
    // cosine sum -2 and the sine sum -2 (the negated imaginary part), each over 4, |F| = sqrt(8) / 4.
    usesignal({1, 2, 3, 4});
    settings("0", "4000", "0", "127", 4, 0, 0);
    fpfft->blistfft->click();
    EXPECT_EQ(log(),
              (Lines{"Signal at samples 1-4", "f[0]=1", "f[1]=2", "f[2]=3", "f[3]=4", "Spectrum at samples 1-4",
                     "F[0]: 2.5 0j |F|=2.5", strings::format("F[1]: -0.5 -0.5j |F|=%g", std::sqrt(0.5))}));
    EXPECT_EQ(log().back(), "F[1]: -0.5 -0.5j |F|=0.707107");
    EXPECT_EQ(state().spectrumplotted, 0);  // listing draws nothing and sets no flag
    EXPECT_EQ(ffft->caption(), "Spectrum");
}

TEST_F(SpectrumTest, ListingOfEightBitSamplesAndPastTheEnd)
{
    // Bytes 0 and 255 are -128 and 127; the two samples past the end of the file are 0.
    usesignal({-128, 127}, 8000, 8);
    settings("0", "4000", "0", "127", 4, 0, 0);
    listspectrum();
    ASSERT_EQ(log().size(), 8u);
    EXPECT_EQ(Lines(log().begin() + 1, log().begin() + 5), (Lines{"f[0]=-128", "f[1]=127", "f[2]=0", "f[3]=0"}));
    EXPECT_EQ(log()[6], "F[0]: -0.25 0j |F|=0.25");
}

TEST_F(SpectrumTest, ListingOfWideSamplesShowsTheirTrueValues)
{
    // The ends of the 24- and 32-bit ranges and the smallest steps, listed in full.
    struct Case {
        int bits;
        std::vector<int> samples;
        Lines listed;
        std::string mean;  // the line of bin 0
    };
    const Case cases[] = {
        {24,
         {8388607, -8388608, -1, 1},
         {"f[0]=8388607", "f[1]=-8388608", "f[2]=-1", "f[3]=1"},
         "F[0]: -0.25 0j |F|=0.25"},
        {32,
         {2147483647, -2147483647 - 1, -1, 1},
         {"f[0]=2147483647", "f[1]=-2147483648", "f[2]=-1", "f[3]=1"},
         "F[0]: -0.25 0j |F|=0.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits");
        const auto start = static_cast<std::ptrdiff_t>(log().size());
        usesignal(c.samples, 8000, c.bits);
        settings("0", "4000", "0", "127", 4, 0, 0);
        listspectrum();
        ASSERT_EQ(static_cast<std::ptrdiff_t>(log().size()), start + 8);
        EXPECT_EQ(Lines(log().begin() + start + 1, log().begin() + start + 5), c.listed);
        EXPECT_EQ(log()[static_cast<std::size_t>(start) + 6], c.mean);
    }
}

TEST_F(SpectrumTest, ListingLengthAndGuard)
{
    // N + N/2 + 2 lines, the first sample brought into the file first.
    std::vector<int> s(300, 0);
    s[299] = 500;
    usesignal(s);
    settings("0", "4000", "0", "127", 256, 0, 3);
    fpfft->tfftsmin->setText("1000");
    listspectrum();
    EXPECT_EQ(fpfft->tfftsmin->text(), "299");
    ASSERT_EQ(log().size(), 256u + 128u + 2u);
    EXPECT_EQ(log()[0], "Signal at samples 299-554");
    EXPECT_EQ(log()[1], "f[0]=0");
    EXPECT_EQ(log()[2], "f[1]=500");
    EXPECT_EQ(log()[3], "f[2]=0");
    EXPECT_EQ(log()[257], "Spectrum at samples 299-554");
    EXPECT_EQ(log()[258].rfind("F[0]: ", 0), 0u);
    EXPECT_EQ(log().back().rfind("F[127]: ", 0), 0u);
}

TEST_F(SpectrumTest, ListingListsSamplesBeforeTheWindowAndTheSpectrumAfterIt)
{
    // N = 8, samples 1..8, raised cosine weights 1 - cos(2 pi i / 8): the sample lines are the
    // samples as read, the bins the cosine and sine sums of the weighted block over 8.
    usesignal({1, 2, 3, 4, 5, 6, 7, 8});
    settings("0", "4000", "0", "127", 8, 0, 3);
    listspectrum();
    ASSERT_EQ(log().size(), 14u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(log()[1 + i], strings::format("f[%d]=%d", i, i + 1));
    const double pi = 3.14159265358979323846;
    for (int k = 0; k < 4; ++k) {
        double a = 0, b = 0;
        for (int t = 0; t < 8; ++t) {
            const double wx = (1 - std::cos(2 * pi * t / 8)) * (t + 1);
            a += wx * std::cos(2 * pi * k * t / 8);
            b += k == 0 ? 0 : wx * std::sin(2 * pi * k * t / 8);
        }
        int bin = -1;
        double fa = 0, fb = 0, fm = 0;
        ASSERT_EQ(std::sscanf(log()[10 + k].c_str(), "F[%d]: %lg %lgj |F|=%lg", &bin, &fa, &fb, &fm), 4)
            << log()[10 + k];
        EXPECT_EQ(bin, k);
        EXPECT_NEAR(fa, a / 8, 1e-5) << k;
        EXPECT_NEAR(fb, b / 8, 1e-5) << k;
        EXPECT_NEAR(fm, std::hypot(a, b) / 8, 1e-5) << k;
    }
}

TEST_F(SpectrumTest, ListingOfAMissingFileIsTheLineAndTheReason)
{
    usesignal({1, 2, 3, 4});
    std::filesystem::remove(state().currentfile);
    listspectrum();
    EXPECT_EQ(
        log(),
        (Lines{"File " + state().currentfile + " not found", state().currentfile + ": No such file or directory"}));
}

// A file cut after it was read lists nothing (not zeros in place of the missing samples): one line
// asks for a new read.
TEST_F(SpectrumTest, ListingOfAFileChangedSinceItWasReadIsOneLine)
{
    usesignal({1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(truncate(state().currentfile.c_str(), 44 + 4), 0);
    listspectrum();
    EXPECT_EQ(log(), (Lines{"The file " + state().currentfile + " has changed since it was read; read it again"}));
}

}  // namespace
