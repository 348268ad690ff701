#include "analyser/signal/stats.h"

#include <memory>
#include <string>

#include "analyser/model/log.h"
#include "analyser/model/state.h"
#include "analyser/signal/samples.h"
#include "core/dsp/stretchstats.h"
#include "core/plot/stretch.h"
#include "platform/background.h"

namespace {

plat::Job& job()
{
    static plat::Job j;
    return j;
}

// Counts the passes started: a pass's end is written only while it is the latest.
int& generation()
{
    static int g = 0;
    return g;
}

struct Pass {
    StatsSource source;
    double rate = 0;
    std::int64_t first = 1, count = 0;
    StatsResult result;
};

// The pass's end, on the window's thread.
void finished(const Pass& p)
{
    const SignalDesc now = currentsignal();
    if (!state().signalok || now.file != p.source.file || !(now.identity == p.source.identity))
        return;  // another signal has been read meanwhile
    const char* name = p.source.file.c_str();
    switch (p.result.end) {
    case StatsResult::End::done: logprintf("%s", statsline(p.result.stats, p.first, p.rate).c_str()); return;
    case StatsResult::End::stopped: return;
    case StatsResult::End::notfound:
        logprintf("File %s not found", name);
        logreason(p.source.file, p.result.why);
        return;
    case StatsResult::End::changed: logchanged(p.source.file); return;
    case StatsResult::End::unreadable:
        logprintf("The file %s could not be read: %s", name, p.result.why.c_str());
        return;
    }
}

}  // namespace

void logstats(double first, double span)
{
    if (!state().signalok)
        return;
    cancelstats();
    const SignalDesc signal = currentsignal();
    clampstretch(first, span, static_cast<double>(signal.nsamples));
    // The file is checked as every view checks it, with the views' lines when it is gone or changed.
    if (!opensignal(signal))
        return;
    closesignal();
    auto p = std::make_shared<Pass>();
    p->source = {signal.file, signal.bytespersample, signal.dataoffset, signal.identity};
    p->rate = signal.samplerate;
    p->first = static_cast<std::int64_t>(first);
    p->count = static_cast<std::int64_t>(first + span) - p->first + 1;
    const int mine = generation();
    job().start([p](const std::atomic<bool>& stop) { p->result = stretchstats(p->source, p->first, p->count, stop); },
                [p, mine] {
                    if (mine == generation())
                        finished(*p);
                });
}

bool statsrunning()
{
    return job().running();
}

void cancelstats()
{
    ++generation();
    job().cancel();
    job().wait();
}

void waitstats()
{
    job().wait();
}
