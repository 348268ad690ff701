/*
 * Computes segment spectra on a background job and keeps the last set that ended well, keyed by
 * signal and run. A start creates a shared Work, the job's thread fills its result, and the end
 * callback moves that into the kept entry, where readyspectra finds it. One job serves every
 * request, so a new run first stops the old one, and a generation count silences progress reports
 * and ends that arrive late.
 */
#include "analyser/signal/spectra.h"

#include <atomic>
#include <memory>
#include <string>

#include "analyser/model/log.h"
#include "analyser/model/state.h"
#include "platform/background.h"

namespace {

plat::Job& job()
{
    static plat::Job j;
    return j;
}

bool samerun(const SegmentRun& a, const SegmentRun& b)
{
    return a.first == b.first && a.last == b.last && a.shift == b.shift && a.n == b.n && a.window == b.window;
}

// What the spectra are of.
struct Key {
    SignalDesc signal;
    SegmentRun run;
    bool of(const SignalDesc& s, const SegmentRun& r) const
    {
        return signal.file == s.file && signal.identity == s.identity && signal.bytespersample == s.bytespersample &&
            signal.dataoffset == s.dataoffset && samerun(run, r);
    }
};

struct Kept {
    Key key;
    std::shared_ptr<const SegmentSpectra> spectra;
};

Kept& kept()
{
    static Kept k;
    return k;
}

// The run being computed, and the count of computations started: an end is handled only while it is
// the latest.
Key& going()
{
    static Key k;
    return k;
}

int& generation()
{
    static int g = 0;
    return g;
}

struct Work {
    Key key;
    SpectraResult result;
    std::atomic<std::int64_t> done{0};
};

}  // namespace

// The pointer is borrowed from the kept entry and holds only until a later computation ends well
// and replaces it.
const SegmentSpectra* readyspectra(const SegmentRun& run)
{
    const Kept& k = kept();
    if (!state().signalok || !k.spectra || !k.key.of(currentsignal(), run))
        return nullptr;
    return k.spectra.get();
}

void startspectra(const SegmentRun& run, std::function<void(int)> progress, std::function<void()> then)
{
    const SignalDesc signal = currentsignal();
    // A repeated request ends here with its own callbacks dropped; while the run is still being
    // computed, those of the first request stay in force.
    if (readyspectra(run) || (job().running() && going().of(signal, run)))
        return;
    cancelspectra();
    auto w = std::make_shared<Work>();
    w->key = {signal, run};
    going() = w->key;
    // Read after cancelspectra, which raises the count: taken earlier, this run's own end would be
    // ignored as outdated.
    const int mine = generation();
    const std::int64_t total = run.count();
    // A tenth of a second's worth of progress is plenty: a report every 1 % at most.
    auto report = [mine, total, progress, last = std::make_shared<std::atomic<int>>(-1)](std::int64_t done) {
        // With 400 segments, 3 done give 0 and 4 give 1; an empty run counts as 100 instead of
        // dividing by zero.
        const int percent = total > 0 ? static_cast<int>(100 * done / total) : 100;
        if (percent == last->exchange(percent) || !progress)
            return;
        plat::post([mine, percent, progress] {
            if (mine == generation())
                progress(percent);
        });
    };
    const StatsSource source{signal.file, signal.bytespersample, signal.dataoffset, signal.identity};
    job().start(
        [w, source, report](const std::atomic<bool>& stop) {
            w->result = segmentspectra(source, w->key.run, stop, report);
        },
        [w, mine, then] {
            if (mine != generation())
                return;
            const SignalDesc now = currentsignal();
            if (!state().signalok || now.file != w->key.signal.file || !(now.identity == w->key.signal.identity))
                return;
            const char* name = w->key.signal.file.c_str();
            switch (w->result.end) {
            case StatsResult::End::done:
                // Kept before `then` runs, so that `then` can already fetch the spectra through
                // readyspectra.
                kept() = {w->key, std::make_shared<const SegmentSpectra>(std::move(w->result.spectra))};
                if (then)
                    then();
                return;
            case StatsResult::End::stopped: return;
            case StatsResult::End::notfound:
                logprintf("File %s not found", name);
                logreason(w->key.signal.file, w->result.why);
                return;
            case StatsResult::End::changed: logchanged(w->key.signal.file); return;
            case StatsResult::End::unreadable:
                logprintf("The file %s could not be read: %s", name, w->result.why.c_str());
                return;
            }
        });
}

bool spectrarunning()
{
    return job().running();
}

void cancelspectra()
{
    // Raised before the wait, which may handle the job's end at once: that end must already find
    // itself outdated.
    ++generation();
    job().cancel();
    job().wait();
}

void waitspectra()
{
    job().wait();
}
