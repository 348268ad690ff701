// The fields and the views' settings: a text the fields' checks refuse never reaches a struct. Every
// kind of field the views read (a real number, a sample number or count, a whole number) refuses
// the same texts with the same line, both when the settings are read and when a view's key reads
// them, and the key then changes no field.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/shell/viewevents.h"
#include "analyser/shell/viewfields.h"
#include "core/text/convert.h"
#include "platform/ui.h"
#include "support/analyserfixture.h"

namespace {

class ViewFields : public AnalyserTest {
protected:
    std::vector<Window> windows() const override
    {
        return {Window::mainwindow,
                Window::messages,
                Window::waveformparameters,
                Window::spectrogram,
                Window::spectrogramparameters,
                Window::spectrum,
                Window::spectrumparameters};
    }
};

// All limit and size fields' texts, to see that a refused step changed none.
std::vector<std::string> alltexts()
{
    std::vector<std::string> t = waveformlimittexts();
    for (const auto& v : {spectrogramlimittexts(), spectrumlimittexts()})
        t.insert(t.end(), v.begin(), v.end());
    t.push_back(fpspectrum->tfftsize->text());
    t.push_back(fpspectrum->tshift->text());
    return t;
}

TEST_F(ViewFields, ATextTheFieldsRefuseNeverReachesTheSettings)
{
    struct Field {
        const char* name;
        plat::Edit* field;
        bool whole;                   // read as a whole number ("... is not a valid integer value")
        std::function<void()> read;   // the settings read from the fields
        std::function<void()> press;  // a key of the view that reads the field
    };
    const auto waveform = [] { waveformparams(); };
    const auto spectrogram = [] { spectrogramparams(); };
    const auto spectrum = [] { spectrumparams(); };
    const auto wavekey = [] { waveevent(EventCode::keyA, 10, 10); };
    const auto gramkey = [] { spectrogramevent(EventCode::plus, 10, 10); };
    const auto speckey = [] { spectrumevent(EventCode::keyA, 10, 10); };
    const Field fields[] = {
        {"waveform maximum (a real number)", fpwave->tymax, false, waveform, wavekey},
        {"waveform segments (a count)", fpwave->txdelta, false, waveform, wavekey},
        {"spectrogram first sample (a count)", fpspectrum->tsmin, false, spectrogram, gramkey},
        {"spectrogram minimum frequency", fpspectrum->tfmin, false, spectrogram, gramkey},
        {"FFT length (a whole number)", fpspectrum->tfftsize, true, spectrogram, gramkey},
        {"shift step (a whole number)", fpspectrum->tshift, true, spectrum, speckey},
        {"spectrum maximum amplitude", fpfft->tfftamax, false, spectrum, speckey},
        {"spectrum first sample (a count)", fpfft->tfftsmin, false, spectrum, speckey},
    };
    const char* bad[] = {"", "abc", "1,5", "12x", "inf", "nan", "1e999", "0x10"};
    const char* badwhole[] = {"2.5", "1e3", "99999999999"};  // numbers, but not whole ones in range

    AnalysisState& st = state();
    st.waveplotted = st.spectrogramplotted = st.spectrumplotted = 1;
    st.samplerate = 8000;
    st.nsamples = 1000;
    for (const Field& f : fields) {
        std::vector<std::string> texts(std::begin(bad), std::end(bad));
        if (f.whole)
            texts.insert(texts.end(), std::begin(badwhole), std::end(badwhole));
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::string(f.name) + ": '" + text + "'");
            const std::string good = f.field->text();
            f.field->setText(text);
            const std::string line =
                "'" + text + "' is not a valid " + (f.whole ? "integer" : "floating point") + " value";
            try {
                f.read();
                ADD_FAILURE() << "read";
            } catch (const strings::ConversionError& e) {
                EXPECT_EQ(e.what(), line);
            }
            const std::vector<std::string> before = alltexts();
            EXPECT_THROW(f.press(), strings::ConversionError);
            EXPECT_EQ(alltexts(), before);
            f.field->setText(good);
        }
    }
}

}  // namespace
