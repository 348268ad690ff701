#include "analyser/dsp/filter.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "analyser/model/log.h"
#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "core/dsp/filterfile.h"
#include "core/dsp/filterio.h"
#include "core/dsp/filterrun.h"
#include "core/io/openpolicy.h"
#include "core/io/paths.h"
#include "core/text/convert.h"
#include "platform/background.h"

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
bool stretchfits(const FilterStretch& s)
{
    const AnalysisState& st = state();
    switch (s.status) {
    case FilterStretch::Status::ok: return true;
    case FilterStretch::Status::negative: logprintf("Segments must not be negative"); return false;
    case FilterStretch::Status::outside:
        logprintf("Samples %s to %s lie outside the signal (samples 1 to %s)", strings::fmtcount(s.first).c_str(),
                  strings::fmtcount(s.last).c_str(), strings::fmtcount(st.nsamples).c_str());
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
bool inputholds(const FilterPipeline& run)
{
    const AnalysisState& st = state();
    const std::string& infile = run.params().infile;
    const fileio::FileIdentity id = run.inputidentity();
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
    if (static_cast<std::int64_t>(run.stretch().last) <= held)
        return true;
    logprintf("Samples %s to %s lie outside the file %s (samples 1 to %s)",
              strings::fmtcount(run.stretch().first).c_str(), strings::fmtcount(run.stretch().last).c_str(),
              infile.c_str(), strings::fmtcount(static_cast<double>(held)).c_str());
    return false;
}

plat::Job& filterjob()
{
    static plat::Job job;
    return job;
}
bool stopasked = false;  // Stop was pressed during the current run

std::function<void(std::int64_t, const std::atomic<bool>&)>& blockhook()
{
    static std::function<void(std::int64_t, const std::atomic<bool>&)> hook;
    return hook;
}

// The run off the window's thread, its progress posted to the window's bar at most every 100 ms.
void filterwork(FilterPipeline& run, const std::atomic<bool>& stop)
{
    const std::int64_t total = run.stretch().count();
    using clock = std::chrono::steady_clock;
    auto shown = clock::now();
    run.run(stop, [&](std::int64_t done) {
        const auto now = clock::now();
        if (now - shown >= std::chrono::milliseconds(100)) {
            shown = now;
            const int percent = static_cast<int>(100 * done / total);
            plat::post([percent] {
                if (ffilter && filterjob().running())
                    ffilter->progress->setPercent(percent);
            });
        }
        if (const auto& hook = blockhook())
            hook(done, stop);
    });
}

// The end of a run, on the window's thread: its one line, and the window ready for the next.
void filterend(const FilterPipeline& run)
{
    using End = FilterPipeline::End;
    stopasked = false;
    if (ffilter) {
        ffilter->bapplyfilter->setEnabled(true);
        ffilter->bstopfilter->setEnabled(false);
        ffilter->progress->setPercent(run.end() == End::saved ? 100 : 0);
    }
    const char* in = run.params().infile.c_str();
    const char* out = run.params().outfile.c_str();
    switch (run.end()) {
    case End::saved: logprintf("Filtered sample saved as %s", out); break;
    case End::stopped: logprintf("Filtering stopped: %s not written", out); break;
    case End::unreadable: logprintf("Impossible to read file %s: %s", in, std::strerror(run.inputerror())); break;
    case End::cut:
        logprintf("Impossible to read file %s: it ended before sample %s", in,
                  strings::fmtcount(static_cast<double>(run.missing())).c_str());
        break;
    case End::unwritable: logprintf("Impossible to write file %s: %s", out, run.outputerror().c_str()); break;
    case End::changed: logprintf("The file %s changed while it was filtered: %s not written", in, out); break;
    case End::removed: logprintf("The file %s was removed while it was filtered: %s not written", in, out); break;
    case End::failed: break;  // an exception, shown already
    }
}

}  // namespace

bool filterrunning()
{
    return filterjob().running();
}

void finishfilter()
{
    filterjob().wait();
}

void bstopfilterClick()
{
    if (!filterjob().running() || stopasked)
        return;
    stopasked = true;
    filterjob().cancel();
}

void stopfilter()
{
    filterjob().cancel();
    filterjob().wait();
}

void setfilterblockhook(std::function<void(std::int64_t filtered, const std::atomic<bool>& stop)> hook)
{
    blockhook() = std::move(hook);
}

void bapplyfilterClick()
{
    const AnalysisState& st = state();
    if (filterjob().running()) {
        logprintf("The filter is running: wait for it or press Stop");
        return;
    }
    if (!st.signalok) {
        logprintf("Read the input file first, for verification");
        return;
    }
    FilterParams params;
    params.infile = ffilter->tinfile->text();
    params.outfile = ffilter->toutfile->text();
    params.filterfile = ffilter->tfilter->text();
    if (samefile(params.infile, params.outfile)) {
        logprintf("The input and output files must be different");
        return;
    }
    // Writing over the filter file or the signal that the views describe would lose them.
    if (samefile(params.filterfile, params.outfile)) {
        logprintf("The output file must be different from the filter file");
        return;
    }
    if (samefile(st.currentfile, params.outfile)) {
        logprintf("The output file must be different from the signal currently read");
        return;
    }

    // The whole filter file is read and checked before anything is written.
    std::string text;
    if (!readfilterfile(params.filterfile, text))
        return;
    const FilterFile filter = parsefilterfile(text);
    for (const std::string& line : filterlog(filter, st.samplerate))
        logprintf("%s", line.c_str());
    if (!filter.ok())
        return;

    // The stretch: First sample .. First sample + Segments, inside the samples of the signal.
    params.first = strings::strtofloat(ffilter->tfxmin->text());
    params.segments = strings::strtofloat(ffilter->tfxdelta->text());
    const FilterSignal signal{st.bytespersample, st.dataoffset, st.samplerate, st.nsamples};
    auto run = std::make_shared<FilterPipeline>(params, signal, filter.sections);
    if (!stretchfits(run->stretch()))
        return;
    std::string why;
    if (!run->openinput(&why)) {
        logprintf("File %s not found", params.infile.c_str());
        logreason(params.infile, why);
        return;
    }
    if (!inputholds(*run))
        return;
    // The output is written to a temporary file and takes the name only when all of it is written.
    if (!run->openoutput(&why)) {
        logprintf("Impossible to open file %s", params.outfile.c_str());
        logreason(params.outfile, why);
        return;
    }
    const bool headerwritten = run->begin();
    logprintf("Filtering %s with filter %s...", params.infile.c_str(), params.filterfile.c_str());
    if (!headerwritten) {
        logprintf("Impossible to write file %s: %s", params.outfile.c_str(), run->outputerror().c_str());
        return;
    }

    // The samples are filtered on a thread of their own: the windows keep answering, the progress bar
    // follows the run and Stop ends it.
    stopasked = false;
    if (ffilter) {
        ffilter->bapplyfilter->setEnabled(false);
        ffilter->bstopfilter->setEnabled(true);
        ffilter->progress->setPercent(0);
    }
    filterjob().start([run](const std::atomic<bool>& stop) { filterwork(*run, stop); }, [run] { filterend(*run); });
}

void bpointsClick()
{
    if (ffilter->openfilter->execute())
        ffilter->tfilter->setText(ffilter->openfilter->fileName());
}
