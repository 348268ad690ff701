#pragma once
// What must hold for any text read as a filter file: the parser ends with a status that agrees with
// what it read, its log is one line per entry and bounded by the sections it holds, a file it accepts
// reads back the same when written out again, and the filter it describes produces only samples
// inside the output range. Shared by the libFuzzer target and the test that replays its corpus and
// regression inputs.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/dsp/biquad.h"
#include "core/dsp/filterfile.h"
#include "core/dsp/filterio.h"

namespace fuzzcheck {

// The accepted filter written out as a filter file, every number with all its digits.
inline std::string filtertext(const FilterFile& f)
{
    char buffer[64];
    auto number = [&](double v) {
        std::snprintf(buffer, sizeof buffer, "%.17g", v);
        return std::string(buffer);
    };
    std::string text = "SR=" + number(f.rate) + "\nBiquads " + std::to_string(f.count) + "\n";
    for (const BiquadCoefficients& k : f.sections)
        text += "A " + number(k.a) + " C " + number(k.c) + " F " + number(k.f) + " L " + number(k.l) + " B " +
            number(k.b) + " H " + number(k.h) + "\n";
    return text;
}

inline bool samesections(const std::vector<BiquadCoefficients>& x, const std::vector<BiquadCoefficients>& y)
{
    if (x.size() != y.size())
        return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i].a != y[i].a || x[i].c != y[i].c || x[i].f != y[i].f || x[i].l != y[i].l || x[i].b != y[i].b ||
            x[i].h != y[i].h)
            return false;
    return true;
}

// Reads the bytes as a filter file; returns what broke, or "" when every invariant holds.
inline std::string filterfile(const std::uint8_t* data, std::size_t size)
{
    using Status = FilterFile::Status;
    const FilterFile f = parsefilterfile(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::size_t held = f.sections.size();
    const long wanted = f.count > 0 ? f.count : 0;
    switch (f.status) {
    case Status::ok:
        if (f.count > BiquadCascade::maxsections || static_cast<long>(held) != wanted)
            return "accepted with a count that differs from the sections read";
        break;
    case Status::toomany:
        if (f.count <= BiquadCascade::maxsections || held != 0)
            return "too many biquads with a count that is not too many";
        break;
    case Status::nocoefficient:
        if (f.missingsection < 1 || f.missingsection > wanted || static_cast<int>(held) != f.missingsection - 1 ||
            std::string_view("ACFLBH").find(f.missingletter) == std::string_view::npos)
            return "missing coefficient that does not fit the sections read";
        break;
    default:
        if (held != 0)
            return "sections kept from a file refused before its count";
        break;
    }

    const std::vector<std::string> lines = filterlog(f, 8000);
    if (lines.empty() || lines.size() > 6 + held)
        return "log length does not follow the sections";
    for (const std::string& l : lines)
        if (l.find('\n') != std::string::npos || l.find('\r') != std::string::npos)
            return "a log entry spans lines";
    if (!f.ok())
        return "";

    const FilterFile again = parsefilterfile(filtertext(f));
    if (!again.ok() || again.rate != f.rate || again.count != f.count || !samesections(again.sections, f.sections))
        return "the accepted filter does not read back the same";

    // Whatever the coefficients (huge, or leading to infinities), the written samples stay in range.
    for (int b : {1, 2}) {
        BiquadCascade cascade(f.sections);
        cascade.reset();
        for (int k = 0; k < 64; ++k) {
            const double x = k == 0 ? 32767 : (k % 7) * 1000 - 3000;
            const int w = outputsample(cascade.run(x), b);
            if (b == 1 ? w < 1 || w > 255 : w < -32767 || w > 32767)
                return "a written sample outside the output range";
        }
    }
    return "";
}

}  // namespace fuzzcheck
