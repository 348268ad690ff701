#include "analyser/dsp/filterprepare.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "analyser/model/log.h"
#include "core/dsp/filterio.h"
#include "core/io/openpolicy.h"
#include "core/io/paths.h"
#include "core/text/convert.h"
#include "core/text/format.h"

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

// Whether the stretch of the run fits the signal and a WAV file, else logs why not.
bool stretchfits(const FilterStretch& s, const SignalDesc& current)
{
    switch (s.status) {
    case FilterStretch::Status::ok: return true;
    case FilterStretch::Status::negative: logprintf("Segments must not be negative"); return false;
    case FilterStretch::Status::outside:
        logprintf("Samples %s to %s lie outside the signal (samples 1 to %s)", strings::fmtcount(s.first).c_str(),
                  strings::fmtcount(s.last).c_str(), strings::fmtcount(current.nsamples).c_str());
        return false;
    case FilterStretch::Status::toolong:
        // A WAV file's sizes are 32-bit: a longer output would need a header that lies about its data.
        logprintf("Samples %s to %s do not fit in a WAV file: at most %s samples fit (Segments %s)",
                  strings::fmtcount(s.first).c_str(), strings::fmtcount(s.last).c_str(),
                  strings::fmtcount(static_cast<double>(s.fits)).c_str(),
                  strings::fmtcount(static_cast<double>(s.fits - 1)).c_str());
        return false;
    }
    return false;
}

// Whether the open input holds every sample of the stretch, else logs why not. The file the reader
// read (the current signal under any name) must still be that file, as the views check; another file
// is read with the current signal's layout and must reach the stretch's last sample.
bool inputholds(const FilterPipeline& run, const SignalDesc& current)
{
    const std::string& infile = run.params().infile;
    const fileio::FileIdentity id = run.inputidentity();
    const bool same = fileio::samefile(infile, current.file) ||
        (id.device == current.identity.device && id.inode == current.identity.inode);
    if (same) {
        if (id == current.identity)
            return true;
        logchanged(infile);
        return false;
    }
    const std::int64_t b = current.bytespersample;
    const std::int64_t held = id.size > current.dataoffset ? (id.size - current.dataoffset) / b : 0;
    if (static_cast<std::int64_t>(run.stretch().last) <= held)
        return true;
    logprintf("Samples %s to %s lie outside the file %s (samples 1 to %s)",
              strings::fmtcount(run.stretch().first).c_str(), strings::fmtcount(run.stretch().last).c_str(),
              infile.c_str(), strings::fmtcount(static_cast<double>(held)).c_str());
    return false;
}

}  // namespace

std::optional<FilterFile> readfilter(const FilterParams& params, const SignalDesc& current)
{
    if (samefile(params.infile, params.outfile)) {
        logprintf("The input and output files must be different");
        return std::nullopt;
    }
    // Writing over the filter file or the signal that the views describe would lose them.
    if (samefile(params.filterfile, params.outfile)) {
        logprintf("The output file must be different from the filter file");
        return std::nullopt;
    }
    if (samefile(current.file, params.outfile)) {
        logprintf("The output file must be different from the signal currently read");
        return std::nullopt;
    }
    // The whole filter file is read and checked before anything is written.
    std::string text;
    if (!readfilterfile(params.filterfile, text))
        return std::nullopt;
    FilterFile filter = parsefilterfile(text);
    for (const std::string& line : filterlog(filter, current.samplerate))
        logprintf("%s", line.c_str());
    if (!filter.ok())
        return std::nullopt;
    return filter;
}

std::shared_ptr<FilterPipeline> startfilter(const FilterParams& params, const SignalDesc& current,
                                            const FilterFile& filter)
{
    const FilterSignal signal{current.bytespersample, current.dataoffset, current.samplerate, current.nsamples};
    auto run = std::make_shared<FilterPipeline>(params, signal, filter.sections);
    if (!stretchfits(run->stretch(), current))
        return nullptr;
    std::string why;
    if (!run->openinput(&why)) {
        logprintf("File %s not found", params.infile.c_str());
        logreason(params.infile, why);
        return nullptr;
    }
    if (!inputholds(*run, current))
        return nullptr;
    // The output is written to a temporary file and takes the name only when all of it is written.
    if (!run->openoutput(&why)) {
        logprintf("Impossible to open file %s", params.outfile.c_str());
        logreason(params.outfile, why);
        return nullptr;
    }
    const bool headerwritten = run->begin();
    logprintf("Filtering %s with filter %s...", params.infile.c_str(), params.filterfile.c_str());
    if (!headerwritten) {
        logprintf("Impossible to write file %s: %s", params.outfile.c_str(), run->outputerror().c_str());
        return nullptr;
    }
    return run;
}

std::optional<std::string> filterendline(const FilterPipeline& run)
{
    using End = FilterPipeline::End;
    const char* in = run.params().infile.c_str();
    const char* out = run.params().outfile.c_str();
    switch (run.end()) {
    case End::saved: return strings::format("Filtered sample saved as %s", out);
    case End::stopped: return strings::format("Filtering stopped: %s not written", out);
    case End::unreadable: return strings::format("Impossible to read file %s: %s", in, std::strerror(run.inputerror()));
    case End::cut:
        return strings::format("Impossible to read file %s: it ended before sample %s", in,
                               strings::fmtcount(static_cast<double>(run.missing())).c_str());
    case End::unwritable: return strings::format("Impossible to write file %s: %s", out, run.outputerror().c_str());
    case End::changed: return strings::format("The file %s changed while it was filtered: %s not written", in, out);
    case End::removed: return strings::format("The file %s was removed while it was filtered: %s not written", in, out);
    case End::failed: break;  // an exception, shown already
    }
    return std::nullopt;
}
