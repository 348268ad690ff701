#pragma once
// For the filter window's tests: a fresh analyser with a current signal, the filter window's fields
// pointing at files in a folder of the test's own, and "Apply" clicked.
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "analyser/dsp/filter.h"
#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "support/analyserfixture.h"
#include "support/currentsignal.h"
#include "support/testsupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

std::string sections(int count, const char* coefficients = "A 0 C 0 F 0 L 0 B 0 H -1")
{
    std::string text = "SR=11025\nBiquads " + std::to_string(count) + "\n";
    for (int i = 0; i < count; ++i)
        text += std::string(coefficients) + "\n";
    return text;
}

class Filter : public AnalyserTest {
public:
    void SetUp() override
    {
        AnalyserTest::SetUp();
        in = dir.file("in.wav");
        out = dir.file("out.wav");
        filterfile = dir.file("f.mul");
    }

    // The current signal as a successful read leaves it, and the fields pointing at it.
    void signal(const std::vector<int>& samples, int bits, unsigned rate = 8000)
    {
        testsupport::setcurrentsignal(in, samples, bits, rate);
        ffilter->tinfile->setText(in);
        ffilter->toutfile->setText(out);
        ffilter->tfilter->setText(filterfile);
        ffilter->tfxmin->setText("1");
        ffilter->tfxdelta->setText(std::to_string(samples.size() - 1));
    }

    // Clicks "Apply", waits for the run it starts to end, and returns the log lines it added.
    Lines apply()
    {
        const std::size_t before = fmessages->tty1->lines().size();
        ffilter->bapplyfilter->click();
        finishfilter();
        const auto& all = fmessages->tty1->lines();
        return Lines(all.begin() + static_cast<long>(before), all.end());
    }

    // The samples of the written file (after its 44-byte header), as signed values: 8 bits offset
    // by 128, wider ones little-endian with their sign in the last byte.
    std::vector<int> written(int bits) const
    {
        const Bytes b = testsupport::readFile(out);
        const std::size_t n = static_cast<std::size_t>(bits / 8);
        std::vector<int> v;
        for (std::size_t i = 44; i + n <= b.size(); i += n) {
            if (bits == 8) {
                v.push_back(b[i] - 128);
                continue;
            }
            std::uint32_t u = 0;
            for (std::size_t k = 0; k < n; ++k)
                u |= std::uint32_t{b[i + k]} << (8 * (4 - n + k));
            v.push_back(static_cast<std::int32_t>(u) >> (32 - bits));
        }
        return v;
    }

    void filtertext(const std::string& text) { testsupport::writeFile(filterfile, Bytes(text.begin(), text.end())); }

    Lines successlines(const std::string& biquadline) const
    {
        return {"Filter sampling rate: 11025 Hz",
                "Sample sampling rate: 8000 Hz",
                "Reading filter coefficients",
                "The filter contains 1 biquads",
                "Biquad coefficients:",
                biquadline,
                "Filtering " + in + " with filter " + filterfile + "...",
                "Filtered sample saved as " + out};
    }

    testsupport::TempDir dir;
    std::string in, out, filterfile;
};

}  // namespace
