// The filter design: each kind's response, computed from the coefficients as the filter file holds
// them, at its frequency and in its stop band; the file it writes read back by the filter file's
// parser to the same sections; and the refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "core/dsp/design.h"
#include "core/dsp/filterfile.h"

namespace {

double db(std::complex<double> t)
{
    return 20 * std::log10(std::abs(t));
}

}  // namespace

TEST(Design, EachKindsResponseAtItsFrequencyAndInItsStopBand)
{
    struct Case {
        DesignKind kind;
        double rate, freq, q, gain;
        int sections;
        double atfreq;  // dB at the frequency
        double stopf;   // a frequency of the stop band (or of the far pass band for notch, peak, shelves)
        double atstop;  // dB there at most (the stop band), or about (the others)
        bool stopband;
    };
    // Why each value: a Butterworth filter of any order is 3.0103 dB down at its cut-off; a
    // bilinear low-pass has its zeros at half the rate, a high-pass at 0 Hz, a band-pass at both; the
    // band-pass of constant peak gain passes its centre at 0 dB; a notch has its zero at the centre;
    // a peak adds its gain at the centre, a shelf half of it at its mid-point, per section.
    const Case cases[] = {
        {DesignKind::lowpass, 44100, 1000, 0, 0, 1, -3.0103, 22050, -200, true},
        {DesignKind::lowpass, 44100, 1000, 0, 0, 3, -3.0103, 8000, -100, true},
        {DesignKind::highpass, 48000, 500, 0, 0, 2, -3.0103, 50, -75, true},
        {DesignKind::bandpass, 11025, 2000, 2, 0, 1, 0, 0, -200, true},
        {DesignKind::notch, 8000, 1000, 4, 0, 1, -200, 100, 0, false},
        {DesignKind::peak, 44100, 3000, 1, 6, 2, 12, 20, 0, false},
        {DesignKind::lowshelf, 44100, 300, 0, -10, 1, -5, 20, -10, false},
        {DesignKind::highshelf, 44100, 5000, 0, 8, 1, 4, 20000, 8, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(designkindname(k.kind)) + " at " + std::to_string(k.freq));
        DesignParams p{k.kind, k.rate, k.freq, k.q, k.gain, k.sections};
        ASSERT_EQ(designrefusal(p), "");
        const std::vector<BiquadCoefficients> s = designfilter(p);
        ASSERT_EQ(s.size(), static_cast<std::size_t>(k.sections));
        const double at = db(cascaderesponse(s, k.freq, k.rate));
        if (k.atfreq <= -200) {
            EXPECT_LT(at, -100);
        } else {
            EXPECT_NEAR(at, k.atfreq, 1e-6);
        }
        const double stop = db(cascaderesponse(s, k.stopf, k.rate));
        if (k.stopband) {
            EXPECT_LT(stop, k.atstop);
        } else {
            EXPECT_NEAR(stop, k.atstop, 0.5);
        }
        // The pass band of the low-pass is flat: 0 dB far below the cut-off.
        if (k.kind == DesignKind::lowpass) {
            EXPECT_NEAR(db(cascaderesponse(s, 10, k.rate)), 0, 1e-3);
        }
    }
}

TEST(Design, TheFileItWritesIsReadBackToTheSameSections)
{
    const DesignParams p{DesignKind::peak, 44100, 1234.5, 0.9, -4.5, 3};
    const std::vector<BiquadCoefficients> s = designfilter(p);
    const FilterFile f = parsefilterfile(filterfiletext(p.rate, s));
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.rate, 44100);
    ASSERT_EQ(f.sections.size(), s.size());
    for (std::size_t j = 0; j < s.size(); ++j) {
        EXPECT_EQ(f.sections[j].a, s[j].a);
        EXPECT_EQ(f.sections[j].c, s[j].c);
        EXPECT_EQ(f.sections[j].f, s[j].f);
        EXPECT_EQ(f.sections[j].l, s[j].l);
        EXPECT_EQ(f.sections[j].b, s[j].b);
        EXPECT_EQ(f.sections[j].h, s[j].h);
    }
}

TEST(Design, ParametersThatDesignNoFilterAreRefused)
{
    const DesignParams ok{DesignKind::lowpass, 8000, 1000, 0, 0, 1};
    EXPECT_EQ(designrefusal(ok), "");
    for (DesignParams p :
         {DesignParams{DesignKind::lowpass, 0, 1000, 0, 0, 1}, DesignParams{DesignKind::lowpass, 8000, 4000, 0, 0, 1},
          DesignParams{DesignKind::lowpass, 8000, 0, 0, 0, 1}, DesignParams{DesignKind::lowpass, 8000, 1000, -1, 0, 1},
          DesignParams{DesignKind::peak, 8000, 1000, 0, NAN, 1}, DesignParams{DesignKind::lowpass, 8000, 1000, 0, 0, 0},
          DesignParams{DesignKind::lowpass, 8000, 1000, 0, 0, 31}})
        EXPECT_NE(designrefusal(p), "");
}
