#include "analyser/signal/readfile.h"

#include "analyser/model/log.h"
#include "core/io/openpolicy.h"
#include "core/wav/refusalhint.h"
#include "core/wav/samplerange.h"

SignalRead readsignalfile(const std::string& name, const SignalDescriptor& start)
{
    SignalRead r;
    r.descriptor = start;
    r.signal.file = name;
    // Only a regular file is read: a folder, a pipe, a device or a kernel pseudo-file is refused at
    // once, with the system's reason after the line for a file that cannot be opened.
    std::string why;
    const fileio::File file = fileio::openregular(name, &why);
    if (!file) {
        logprintf("File %s not found", name.c_str());
        logreason(name, why);
        r.reason = why;
        return r;
    }
    r.opened = true;
    // What the walk reads: every later reading checks that the file is still this one.
    r.signal.identity = fileio::identity(file.get());
    FileSource in(file.get());
    std::string last;
    r.verdict = walkwav(
        in, name,
        [&last](const std::string& l) {
            last = l;
            logprintf("%s", l.c_str());
        },
        r.descriptor, &r.facts);
    const SignalDescriptor& d = r.descriptor;
    r.signal.samplerate = d.samplerate;
    r.signal.bytespersample = d.bytespersample;
    r.signal.dataoffset = d.dataoffset;
    r.signal.nsamples = d.nsamples;
    if (r.verdict != WavVerdict::Valid) {
        r.reason = last;  // a rejection ends with the one line that says why
        if (const std::string hint = refusalhint(r.verdict, d); !hint.empty())
            logprintf("%s", hint.c_str());
        return r;
    }
    logprintf("The file %s is valid", name.c_str());
    return r;
}

ReadLimits readlimits(const SignalDesc& signal)
{
    ReadLimits l;
    // The sample size's whole range; nsamples >= 1 for an accepted file.
    const double maxv = samplemax(signal.bytespersample);
    l.first = 1;
    l.segments = static_cast<double>(signal.nsamples) - 1;
    l.ymin = -maxv - 1;
    l.ymax = maxv;
    l.amin = 0;
    l.amax = maxv;
    return l;
}
