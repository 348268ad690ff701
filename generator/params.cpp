/*
 * Keeps the table of synthesis fields and converts their texts into the numbers the synthesis
 * takes. synthparams() does not read the table: it asks its callback for each control by name, so
 * a new field needs a row and a conversion line. starttext() searches the table for a starting
 * text.
 */
#include "generator/params.h"

#include <cstdint>

#include "core/text/convert.h"

namespace vobrin {

const std::vector<SynthField>& synthfields()
{
    static const std::vector<SynthField> rows = {
        {"tstart1", "start1", "0"},       {"tstart2", "start2", "5000"},    {"tstart3", "start3", "4000"},
        {"tend1", "end1", "5000"},        {"tend2", "end2", "1000"},        {"tend3", "end3", "0"},
        {"tampl1", "amplitude1", "5000"}, {"tampl2", "amplitude2", "5000"}, {"tampl3", "amplitude3", "5000"},
        {"tampln", "noise", "1000"},      {"ttrw1", "freq1", "500"},        {"ttrw2", "freq2", "1000"},
        {"ttramp1", "ampl1", "5000"},     {"ttramp2", "ampl2", "5000"},     {"ttrfase1", "phase1", "0"},
        {"ttrfase2", "phase2", "0"},      {"tbloco", "period", "10000"},    {"tsampling", "rate", "11025"},
        {"tsamples", "samples", "50000"}, {"tlimit", "stop", "100"},
    };
    return rows;
}

SynthParams synthparams(const std::function<std::string(const char* control)>& text, bool correct)
{
    const auto real = [&](const char* c) { return strings::strtofloat(text(c)); };
    const auto integer = [&](const char* c) { return strings::strtoint(text(c)); };
    SynthParams p;
    p.nsamples = real("tsamples");
    p.fs = real("tsampling");
    const char* const starts[3] = {"tstart1", "tstart2", "tstart3"};
    const char* const ends[3] = {"tend1", "tend2", "tend3"};
    for (int k = 0; k < 3; ++k) {
        // The end is converted before the start, so if both "tend1" and "tstart1" hold bad text,
        // the error names that of "tend1".
        p.end[k] = real(ends[k]);
        p.start[k] = real(starts[k]);
    }
    p.ampl[0] = integer("tampl1");
    p.ampl[1] = integer("tampl2");
    p.ampl[2] = integer("tampl3");
    // Keeps the low 16 bits and reads them as signed: 1000 stays 1000, 40000 becomes -25536.
    p.noiseampl = static_cast<std::int16_t>(static_cast<std::uint16_t>(integer("tampln")));
    p.trfreq[0] = real("ttrw1");
    p.trfreq[1] = real("ttrw2");
    p.trphase[0] = real("ttrfase1");
    p.trphase[1] = real("ttrfase2");
    p.period = real("tbloco");
    p.tramp[0] = integer("ttramp1");
    p.tramp[1] = integer("ttramp2");
    p.limit = real("tlimit");
    p.correct = correct;
    return p;
}

}  // namespace vobrin

const char* vobrin::starttext(const char* control)
{
    // Compares characters, not pointers, so a name built at run time matches too.
    for (const SynthField& f : synthfields())
        if (std::string(f.control) == control)
            return f.text;
    return "";
}
