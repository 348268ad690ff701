#include "analyser/dsp/filter.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/model/log.h"
#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "core/dsp/biquad.h"
#include "core/dsp/filterfile.h"
#include "core/dsp/filterio.h"
#include "core/io/files.h"
#include "core/text/convert.h"
#include "core/wav/samplereader.h"
#include "core/wav/wavheader.h"

namespace {

// The largest filter file read: 30 sections take a few KB, so anything bigger is not a filter file.
constexpr std::size_t maxfiltersize = 64 * 1024;

// Reads the filter file whole into `text`, or logs why it cannot: a file that cannot be opened or is
// not a regular file is "File %s not found", like a missing one, followed by the system's reason.
bool readfilterfile(const std::string& name, std::string& text)
{
    std::string why;
    const fileio::File f = fileio::openregular(name, &why);
    if (!f) {
        logprintf("File %s not found", name.c_str());
        logreason(name, why);
        return false;
    }
    text.resize(maxfiltersize + 1);  // one byte more tells a file that is too large
    errno = 0;
    const std::size_t got = std::fread(text.data(), 1, text.size(), f.get());
    if (std::ferror(f.get())) {
        logprintf("Impossible to read file %s: %s", name.c_str(), std::strerror(errno));
        return false;
    }
    if (got > maxfiltersize) {
        logprintf("Filter file %s is larger than 64 KiB", name.c_str());
        return false;
    }
    text.resize(got);
    return true;
}

// Output samples collected before they go to the file in blocks. Once a write has failed nothing
// more is written, and ok() says so.
class SampleWriter {
public:
    SampleWriter(fileio::SaveFile& f, int b) : file_(f), b_(b) { buffer_.reserve(blocksize); }
    bool put(int w)
    {
        buffer_.push_back(static_cast<std::uint8_t>(w));
        if (b_ == 2)
            buffer_.push_back(static_cast<std::uint8_t>(w >> 8));
        return buffer_.size() < blocksize || flush();
    }
    bool flush()
    {
        ok_ = ok_ && file_.write(buffer_.data(), buffer_.size());
        buffer_.clear();
        return ok_;
    }

private:
    static constexpr std::size_t blocksize = 64 * 1024;
    fileio::SaveFile& file_;
    int b_;
    bool ok_ = true;
    std::vector<std::uint8_t> buffer_;
};

// Whether the open input holds every sample of the stretch first..last, else logs why not. The file
// the reader read (the current signal under any name) must still be that file, as the views check;
// another file is read with the current signal's layout and must reach the stretch's last sample.
bool inputholds(const SampleReader& input, const std::string& infile, std::int64_t first, std::int64_t last)
{
    const AnalysisState& st = state();
    const fileio::FileIdentity id = input.identity();
    const bool current = fileio::samefile(infile, st.currentfile) ||
        (id.device == st.signalidentity.device && id.inode == st.signalidentity.inode);
    if (current) {
        if (id == st.signalidentity)
            return true;
        logchanged(infile);
        return false;
    }
    const std::int64_t b = st.bytespersample;
    const std::int64_t held = id.size > st.dataoffset ? (id.size - st.dataoffset) / b : 0;
    if (last <= held)
        return true;
    logprintf("Samples %s to %s lie outside the file %s (samples 1 to %s)",
              strings::fmtcount(static_cast<double>(first)).c_str(),
              strings::fmtcount(static_cast<double>(last)).c_str(), infile.c_str(),
              strings::fmtcount(static_cast<double>(held)).c_str());
    return false;
}

}  // namespace

void bapplyfilterClick()
{
    const AnalysisState& st = state();
    if (!st.signalok) {
        logprintf("Read the input file first, for verification");
        return;
    }
    const std::string infile = ffilter->tinfile->text();
    const std::string outfile = ffilter->toutfile->text();
    const std::string filtername = ffilter->tfilter->text();
    if (samefile(infile, outfile)) {
        logprintf("The input and output files must be different");
        return;
    }
    // Writing over the filter file or the signal that the views describe would lose them.
    if (samefile(filtername, outfile)) {
        logprintf("The output file must be different from the filter file");
        return;
    }
    if (samefile(st.currentfile, outfile)) {
        logprintf("The output file must be different from the signal currently read");
        return;
    }

    // The whole filter file is read and checked before anything is written.
    std::string text;
    if (!readfilterfile(filtername, text))
        return;
    const FilterFile filter = parsefilterfile(text);
    for (const std::string& line : filterlog(filter, st.samplerate))
        logprintf("%s", line.c_str());
    if (!filter.ok())
        return;

    // The stretch: First sample .. First sample + Segments, inside the samples of the signal.
    const double firstvalue = std::trunc(strings::strtofloat(ffilter->tfxmin->text()));
    const double lastvalue = std::trunc(firstvalue + strings::strtofloat(ffilter->tfxdelta->text()));
    if (lastvalue < firstvalue) {
        logprintf("Segments must not be negative");
        return;
    }
    if (firstvalue < 1 || lastvalue > st.nsamples) {
        logprintf("Samples %s to %s lie outside the signal (samples 1 to %s)", strings::fmtcount(firstvalue).c_str(),
                  strings::fmtcount(lastvalue).c_str(), strings::fmtcount(st.nsamples).c_str());
        return;
    }
    const std::int64_t first = static_cast<std::int64_t>(firstvalue);
    const std::int64_t last = static_cast<std::int64_t>(lastvalue);

    SampleReader input(st.bytespersample, st.dataoffset);
    std::string why;
    if (!input.open(infile, &why)) {
        logprintf("File %s not found", infile.c_str());
        logreason(infile, why);
        return;
    }
    if (!inputholds(input, infile, first, last))
        return;
    // The output is written to a temporary file and takes the name only when all of it is written.
    fileio::SaveFile output;
    if (!output.open(outfile, &why)) {
        logprintf("Impossible to open file %s", outfile.c_str());
        logreason(outfile, why);
        return;
    }

    const int b = st.bytespersample;
    // The header holds the integer part of the rate.
    const auto header = wavheader(st.bytespersample, static_cast<std::uint32_t>(last - first + 1),
                                  static_cast<std::uint32_t>(st.samplerate));
    bool ok = output.write(header.data(), header.size());
    input.seek(first);
    logprintf("Filtering %s with filter %s...", infile.c_str(), filtername.c_str());

    BiquadCascade cascade(filter.sections);
    cascade.reset();
    SampleWriter writer(output, b);
    // Every sample of the stretch lies in the file (inputholds): one that cannot be read means the
    // file was cut meanwhile or a read failed, and nothing is written rather than a padded output.
    std::int64_t missing = 0;  // the first sample that could not be read
    for (std::int64_t k = first; ok && k <= last; ++k) {
        std::int16_t s;
        if (!input.read(s)) {
            missing = k;
            break;
        }
        ok = writer.put(outputsample(cascade.run(s), b));
    }
    if (missing != 0) {
        if (input.error() != 0)
            logprintf("Impossible to read file %s: %s", infile.c_str(), std::strerror(input.error()));
        else
            logprintf("Impossible to read file %s: it ended before sample %s", infile.c_str(),
                      strings::fmtcount(static_cast<double>(missing)).c_str());
        return;  // the output is discarded with its temporary file
    }
    input.close();
    if (!ok || !writer.flush() || !output.commit()) {
        logprintf("Impossible to write file %s: %s", outfile.c_str(), output.error().c_str());
        return;
    }
    logprintf("Filtered sample saved as %s", outfile.c_str());
}

void bpointsClick()
{
    if (ffilter->openfilter->execute())
        ffilter->tfilter->setText(ffilter->openfilter->fileName());
}
