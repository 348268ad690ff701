#pragma once
// The filter file (".mul"): a text read as a stream of whitespace-separated items.
//   1. "SR": a word of at most two characters, compared case-sensitively;
//   2. exactly one character of any kind (a separator such as '=' or a blank), then the filter's
//      sampling rate as a real number ("SR8000" gives 0: the separator step takes the 8);
//   3. a label word, then the number of biquads as a 16-bit signed integer;
//   4. per biquad six pairs of a label word and a real number: A, C, F, L, B and H.
// A word runs to the next blank, so a label must be separated from its number.
#include <string>
#include <string_view>
#include <vector>

#include "core/dsp/biquad.h"

struct FilterFile {
    enum class Status {
        ok,
        notsr,          // the first word is not "SR"
        norate,         // no sampling rate after SR and the separator
        nocount,        // no label and number of biquads, or a number out of the 16-bit range
        toomany,        // more than BiquadCascade::maxsections biquads
        nocoefficient,  // a label or a number of a biquad is missing
    };
    Status status = Status::ok;
    double rate = 0;                           // filter sampling rate (read once status is past norate)
    long count = 0;                            // announced number of biquads (read once status is past nocount)
    std::vector<BiquadCoefficients> sections;  // the biquads read whole, in file order
    int missingsection = 0;                    // nocoefficient: 1-based biquad
    char missingletter = 0;                    // nocoefficient: 'A', 'C', 'F', 'L', 'B' or 'H'

    bool ok() const { return status == Status::ok; }
};

// Reads a filter file's text. A count of 0 or below gives no sections.
FilterFile parsefilterfile(std::string_view text);

// The log lines of reading the filter, in order, for a signal of the given sampling rate: the
// rates, the count, the coefficients, and for a refused file the one line that says why, last.
std::vector<std::string> filterlog(const FilterFile& filter, double samplerate);
