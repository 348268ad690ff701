/*
 * Holds the texts that explain the generator's controls and turns them into one block of plain
 * text. The rows sit in a single table that fieldhelp() hands out by reference, and
 * generatorhelp() walks that same table between a fixed introduction and a closing line about the
 * keys. A row added to the table therefore appears in the help text without further work here.
 */
#include "generator/fieldhelp.h"

#include "core/text/cmdline.h"

const std::vector<FieldHelp>& fieldhelp()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The rows point to string literals and own nothing.
    static const std::vector<FieldHelp> rows = {
        {"tstart1", "Sweep 1: Start", "frequency of sweep 1 at the first sample, in hertz"},
        {"tstart2", "Sweep 2: Start", "frequency of sweep 2 at the first sample, in hertz"},
        {"tstart3", "Sweep 3: Start", "frequency of sweep 3 at the first sample, in hertz"},
        {"tend1", "Sweep 1: End", "frequency of sweep 1 at the last sample, in hertz"},
        {"tend2", "Sweep 2: End", "frequency of sweep 2 at the last sample, in hertz"},
        {"tend3", "Sweep 3: End", "frequency of sweep 3 at the last sample, in hertz"},
        {"tampl1", "Sweep 1: Amplitude", "peak of sweep 1, in sample units (0 silences it)"},
        {"tampl2", "Sweep 2: Amplitude", "peak of sweep 2, in sample units (0 silences it)"},
        {"tampl3", "Sweep 3: Amplitude", "peak of sweep 3, in sample units (0 silences it)"},
        {"tampln", "Noise: Amplitude",
         "uniform noise between minus and plus this, in sample units; the sequence goes on from file to file"},
        {"tlimit", "Stop at %",
         "the sweeps' frequency stops changing after this share of the samples, in percent (100: never)"},
        {"scorrect", "Correct stop",
         "ticked: a stopped sweep keeps the frequency it reached; otherwise about half-way between its start and "
         "that frequency"},
        {"ttrw1", "Transition: Freq. 1", "frequency of the first alternating tone, in hertz"},
        {"ttrw2", "Freq. 2", "frequency of the second alternating tone, in hertz"},
        {"ttramp1", "Ampl. 1", "peak of the first tone, in sample units"},
        {"ttramp2", "Ampl. 2", "peak of the second tone, in sample units"},
        {"ttrfase1", "Phase 1", "starting phase of the first tone, in degrees"},
        {"ttrfase2", "Phase 2", "starting phase of the second tone, in degrees"},
        {"tbloco", "Period (samples)", "the tones take turns after this many samples"},
        {"tname", "File name (.wav)", "the file written (an existing one is replaced only once the new one is whole)"},
        {"tsampling", "Sampling rate", "samples per second of the file, in hertz"},
        {"tsamples", "Number of samples", "how many samples the file holds"},
        {"bwrite", "Write file", "reads the fields and writes the file (Return in a field does the same)"},
        {"mediaplayer", "Play / Stop", "plays the file named in File name, or stops it"},
        {"bquit", "Quit", "ends the program"},
    };
    return rows;
}

std::string generatorhelp()
{
    // Starting from a std::string makes each + a concatenation; neighbouring literals are joined
    // before any + applies.
    std::string text = std::string("vobrin ") + cmdline::programversion +
        ": the Tessik test-signal generator\nLicence: " + cmdline::programlicence +
        " (GNU General Public License, version 3 or any later version); no warranty.\n\n"
        "Each sample is the sum of three linear sweeps, uniform noise and two tones that take turns.\n"
        "Sums beyond the 16-bit range wrap around.\n\n";
    // Table order is print order, and it matters: the caption "Freq. 2" makes sense only after
    // "Transition: Freq. 1". The row "tsamples" becomes "Number of samples" indented by two
    // spaces, with its explanation indented by six on the next line.
    for (const FieldHelp& f : fieldhelp())
        text += std::string("  ") + f.caption + "\n      " + f.what + "\n";
    text += "\n  F1  this help;  Escape closes it\n";
    return text;
}
