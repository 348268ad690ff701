// The example filters in data/: each filter file, read by the parser and run through the cascade,
// has the response that its document states. The tables are read from the documents themselves,
// so a document and its filter cannot drift apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "core/dsp/biquad.h"
#include "core/dsp/filterfile.h"
#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;

const fs::path datadir = fs::path(TESSIK_SOURCE_DIR) / "data";

struct Row {
    double frequency;
    double gain;
};

struct Document {
    double rate = 0;        // from the heading: "... for 44100 Hz"
    std::vector<Row> rows;  // the table under "| f (Hz) | gain | dB |"
};

// Reads the heading's sampling rate and the response table of a filter's document.
Document readdocument(const fs::path& p)
{
    Document d;
    std::istringstream in(testsupport::readText(p));
    std::string line;
    std::getline(in, line);
    const auto at = line.rfind(" for ");
    if (at != std::string::npos)
        d.rate = std::strtod(line.c_str() + at + 5, nullptr);
    bool table = false;
    while (std::getline(in, line)) {
        if (line.rfind("| f (Hz) | gain |", 0) == 0) {
            table = true;
            continue;
        }
        if (!table || line.rfind("|---", 0) == 0)
            continue;
        if (line.empty() || line[0] != '|')
            break;
        Row r{};
        char bar = 0;
        std::istringstream cells(line);
        cells >> bar >> r.frequency >> bar >> r.gain;
        if (cells)
            d.rows.push_back(r);
    }
    return d;
}

// Amplitude of the cascade's steady-state answer to cos(2 pi f n / fs): the output after the
// transient has died away is fitted by least squares with a cos + b sin, which is exact for a
// sinusoid whatever the window's length. At 0 Hz and at the Nyquist frequency the sine is zero and
// the cosine alone is fitted.
double measuregain(const FilterFile& filter, double f, double fs)
{
    BiquadCascade cascade(filter.sections);
    cascade.reset();
    const double w = 2 * std::numbers::pi * f / fs;
    constexpr int settle = 4000, length = 8000;  // the slowest section decays by e^-200 in 4000 samples
    double scc = 0, sss = 0, scs = 0, syc = 0, sys = 0;
    for (int n = 0; n < settle + length; ++n) {
        const double y = cascade.run(std::cos(w * n));
        if (n < settle)
            continue;
        const double c = std::cos(w * n), s = std::sin(w * n);
        scc += c * c;
        sss += s * s;
        scs += c * s;
        syc += y * c;
        sys += y * s;
    }
    if (sss < 1e-9 * scc)
        return std::abs(syc / scc);
    const double det = scc * sss - scs * scs;
    return std::hypot((syc * sss - sys * scs) / det, (sys * scc - syc * scs) / det);
}

// The filters that come with a document: every .mul in data/ but the pass-through.
std::vector<fs::path> documentedfilters()
{
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(datadir))
        if (e.path().extension() == ".mul" && e.path().filename() != "passthrough.mul")
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(ExampleFilters, TheWindowsDefaultAndEachRatesLowAndHighPassAreShipped)
{
    for (const char* name :
         {"filter1", "lowpass", "lowpass44100", "lowpass48000", "highpass11025", "highpass44100", "highpass48000"}) {
        EXPECT_TRUE(fs::exists(datadir / (std::string(name) + ".mul"))) << name;
    }
}

// Documented gains carry six significant digits; the measurement agrees with |T| to about 1e-12.
// So a documented gain must be met within 1e-4 of itself (0.001 dB), and a documented zero within
// 1e-9 absolute.
TEST(ExampleFilters, EachFilterHasTheResponseItsDocumentStates)
{
    const auto filters = documentedfilters();
    ASSERT_GE(filters.size(), 7u);
    for (const fs::path& mul : filters) {
        SCOPED_TRACE(mul.filename().string());
        const FilterFile filter = parsefilterfile(testsupport::readText(mul));
        ASSERT_TRUE(filter.ok());
        EXPECT_EQ(filter.count, 2);
        const fs::path md = fs::path(mul).replace_extension(".md");
        ASSERT_TRUE(fs::exists(md));
        const Document doc = readdocument(md);
        EXPECT_EQ(filter.rate, doc.rate) << "the heading names the rate the file is made for";
        ASSERT_GE(doc.rows.size(), 8u);
        bool passband = false, stopband = false;
        for (const Row& r : doc.rows) {
            const double g = measuregain(filter, r.frequency, filter.rate);
            if (r.gain == 0)
                EXPECT_NEAR(g, 0, 1e-9) << r.frequency << " Hz";
            else
                EXPECT_NEAR(g, r.gain, 1e-4 * r.gain) << r.frequency << " Hz";
            passband |= r.gain > 0.99;
            stopband |= r.gain < 0.01;
        }
        EXPECT_TRUE(passband && stopband) << "the table shows both the pass band and the stop band";
    }
}

// The low-passes let 0 Hz through whole and the high-passes the Nyquist frequency, and each filter
// is at -3 dB at the cut-off its heading names.
TEST(ExampleFilters, EdgesAndCutOffMatchTheKind)
{
    for (const fs::path& mul : documentedfilters()) {
        SCOPED_TRACE(mul.filename().string());
        const FilterFile filter = parsefilterfile(testsupport::readText(mul));
        ASSERT_TRUE(filter.ok());
        std::ifstream in(fs::path(mul).replace_extension(".md"));
        std::string heading;
        std::getline(in, heading);
        const bool low = heading.find("low-pass") != std::string::npos;
        ASSERT_TRUE(low || heading.find("high-pass") != std::string::npos) << heading;
        const auto comma = heading.find("pass, ");
        ASSERT_NE(comma, std::string::npos) << heading;
        const double cutoff = std::strtod(heading.c_str() + comma + 6, nullptr);
        EXPECT_NEAR(measuregain(filter, low ? 0 : filter.rate / 2, filter.rate), 1, 1e-9);
        EXPECT_NEAR(measuregain(filter, low ? filter.rate / 2 : 0, filter.rate), 0, 1e-9);
        EXPECT_NEAR(measuregain(filter, cutoff, filter.rate), std::sqrt(0.5), 1e-6) << cutoff << " Hz";
    }
}
