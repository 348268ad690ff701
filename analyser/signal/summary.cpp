#include "analyser/signal/summary.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analyser/model/log.h"
#include "analyser/model/state.h"
#include "core/io/openpolicy.h"
#include "core/plot/minmaxsummary.h"
#include "core/wav/samplereader.h"
#include "platform/background.h"

namespace {

// What a summary is of: the file and the layout the reader found in it.
struct Source {
    std::string file;
    std::uint16_t bytespersample = 0;
    std::uint32_t dataoffset = 0;
    std::uint32_t nsamples = 0;
    fileio::FileIdentity identity;
    bool operator==(const Source&) const = default;
};

Source currentsource()
{
    const AnalysisState& st = state();
    return {st.currentfile, st.bytespersample, st.dataoffset, st.nsamples, st.signalidentity};
}

struct Ready {
    Source source;
    std::shared_ptr<const MinMaxSummary> summary;
};

Ready& ready()
{
    static Ready r;
    return r;
}

plat::Job& job()
{
    static plat::Job j;
    return j;
}

// Counts the builds started and stopped: a build's end is handled only while it is the latest.
int& generation()
{
    static int g = 0;
    return g;
}

// What waits for the end of the build going on.
std::vector<std::function<void()>>& waiting()
{
    static std::vector<std::function<void()>> w;
    return w;
}

std::function<void(std::int64_t)>& probe()
{
    static std::function<void(std::int64_t)> p;
    return p;
}

enum class Outcome { stopped, built, changed, failed };

struct Build {
    Source source;
    Outcome outcome = Outcome::stopped;
    std::string why;  // failed: the system's reason
    std::shared_ptr<const MinMaxSummary> summary;
};

constexpr std::size_t stretch = std::size_t{1} << 20;  // samples read between two looks at the stop flag
constexpr std::size_t piece = std::size_t{1} << 15;    // samples read and folded at once: they stay in the cache

// Feeds every covered sample of `in` into the summary, read as values of type T (16 bits for
// signals of 8 and 16 bits: half the bytes to move and fold); false when stopped before the end.
template <class T>
bool feed(SampleReader& in, MinMaxSummary& summary, const std::atomic<bool>& stop,
          const std::function<void(std::int64_t)>& look)
{
    std::vector<T> samples(piece);
    while (summary.fed() < summary.covered()) {
        if (stop)
            return false;
        const std::int64_t end =
            std::min<std::int64_t>(summary.fed() + static_cast<std::int64_t>(stretch), summary.covered());
        while (summary.fed() < end) {
            const auto n =
                static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(piece), end - summary.fed()));
            in.read(samples.data(), n, 0);
            summary.add(samples.data(), n);
        }
        if (look)
            look(summary.fed());
    }
    return true;
}

// The build's work, on its own thread: touches nothing but `b` and its own reader.
void summarise(Build& b, const std::atomic<bool>& stop, const std::function<void(std::int64_t)>& look)
{
    SampleReader in(b.source.bytespersample, b.source.dataoffset);
    if (!in.open(b.source.file, &b.why)) {
        b.outcome = Outcome::failed;
        return;
    }
    if (in.identity() != b.source.identity) {
        b.outcome = Outcome::changed;
        return;
    }
    auto summary = std::make_shared<MinMaxSummary>(b.source.nsamples);
    const bool fed = b.source.bytespersample <= 2 ? feed<std::int16_t>(in, *summary, stop, look)
                                                  : feed<std::int32_t>(in, *summary, stop, look);
    if (!fed)
        return;
    summary->finish();
    // A file cut, grown or rewritten while it was read gave samples that are not its own.
    if (in.error() != 0) {
        b.outcome = Outcome::failed;
        b.why = std::strerror(in.error());
    } else if (in.identity() != b.source.identity) {
        b.outcome = Outcome::changed;
    } else {
        b.outcome = Outcome::built;
        b.summary = std::move(summary);
    }
}

// The build's end, on the window's thread.
void finished(const Build& b)
{
    if (b.outcome == Outcome::stopped || !state().signalok || !(b.source == currentsource()))
        return;
    const char* name = b.source.file.c_str();
    switch (b.outcome) {
    case Outcome::built: ready() = {b.source, b.summary}; break;
    case Outcome::changed:
        logprintf("The waveform summary of %s was discarded: the file changed while it was read", name);
        break;
    case Outcome::failed: logprintf("The waveform summary of %s was discarded: %s", name, b.why.c_str()); break;
    case Outcome::stopped: break;
    }
}

}  // namespace

void cancelsummary()
{
    ++generation();
    waiting().clear();
    job().cancel();
    job().wait();
}

void startsummary()
{
    cancelsummary();
    ready() = {};
    auto b = std::make_shared<Build>();
    b->source = currentsource();
    if (b->source.nsamples / MinMaxSummary::blocksizefor(b->source.nsamples) == 0)
        return;  // not one whole block: every drawing reads its few samples
    const int mine = generation();
    job().start([b, look = probe()](const std::atomic<bool>& stop) { summarise(*b, stop, look); },
                [b, mine] {
                    if (mine != generation())
                        return;
                    finished(*b);
                    for (const auto& then : std::exchange(waiting(), {}))
                        then();
                });
}

bool summarybuilding()
{
    return job().running() && !(ready().source == currentsource() && ready().summary);
}

void aftersummary(std::function<void()> then)
{
    if (job().running())
        waiting().push_back(std::move(then));
    else
        then();
}

const MinMaxSummary* signalsummary()
{
    const Ready& r = ready();
    if (!r.summary || !state().signalok || !(r.source == currentsource()))
        return nullptr;
    return r.summary.get();
}

void waitsummary()
{
    job().wait();
}

void setsummaryprobe(std::function<void(std::int64_t)> p)
{
    probe() = std::move(p);
}
