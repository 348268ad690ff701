// "List": samples and spectrum of the segment in the log.
#include <cmath>
#include <filesystem>

#include "platform/convert.h"
#include "views/spectrum/spectrum.h"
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
    EXPECT_EQ(log(), (Lines{"Signal at samples 1-4", "f[0]=1", "f[1]=2", "f[2]=3", "f[3]=4",
                            "Spectrum at samples 1-4", "F[0]: 2.5 0j |F|=2.5",
                            plat::format("F[1]: -0.5 -0.5j |F|=%g", std::sqrt(0.5))}));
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

TEST_F(SpectrumTest, ListingOfAMissingFileIsOneLine)
{
    usesignal({1, 2, 3, 4});
    std::filesystem::remove(state().currentfile);
    listspectrum();
    EXPECT_EQ(log(), (Lines{"File " + state().currentfile + " not found"}));
}

}  // namespace
