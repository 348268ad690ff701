/*
 * Turns one signal file and an optional stretch into an Outcome that holds either the statistics
 * as one line, in text or JSON, or one error line. The stretch is clamped to the signal before the
 * samples are read, and the reader's and the statistics' failures both return early with no
 * output. The log capture stands before the read because its last line is the reason when the
 * reader gives none.
 */
#include "cli/stats.h"

#include <atomic>
#include <cmath>
#include <nlohmann/json.hpp>

#include "analyser/signal/readfile.h"
#include "cli/logcapture.h"
#include "core/dsp/stretchstats.h"
#include "core/plot/stretch.h"
#include "core/text/printable.h"

namespace tessik {

namespace {

// A level in dBFS for JSON: null where it is minus infinity (a level of 0).
nlohmann::json level(double dbfs)
{
    return std::isfinite(dbfs) ? nlohmann::json(dbfs) : nlohmann::json(nullptr);
}

}  // namespace

Outcome statsfile(const std::string& input, const StatsOptions& o)
{
    LogCapture log;
    const SignalRead s = readsignalfile(input);
    Outcome r;
    if (!s.ok()) {
        r.errors.push_back("tessik: " + strings::printable(input) + ": " + (s.reason.empty() ? log.last() : s.reason));
        return r;
    }
    const SignalDesc& signal = s.signal;
    double first = o.first.value_or(1);
    // The span counts steps between samples, so a whole signal of 1000 samples has a span of 999.
    double span = o.segments.value_or(static_cast<double>(signal.nsamples) - 1);
    clampstretch(first, span, static_cast<double>(signal.nsamples));
    const auto from = static_cast<std::int64_t>(first);
    // The end is truncated as a sum, not part by part: with 1.5 and 2.7 here, from is 1, the last
    // sample is 4 (4.2 cut) and the count is 4.
    const std::int64_t count = static_cast<std::int64_t>(first + span) - from + 1;
    const StatsSource source{signal.file, signal.bytespersample, signal.dataoffset, signal.identity};
    const std::atomic<bool> stop{false};
    const StatsResult result = stretchstats(source, from, count, stop);
    if (result.end != StatsResult::End::done) {
        const std::string why =
            result.end == StatsResult::End::changed ? "the file changed while it was read" : result.why;
        r.errors.push_back("tessik: " + strings::printable(input) + ": " + why);
        return r;
    }
    const SampleStats& st = result.stats;
    if (!o.json) {
        r.out = strings::printable(input) + ": " + statsline(st, from, signal.samplerate) + "\n";
        return r;
    }
    nlohmann::json j;
    j["name"] = strings::terminaltext(input);
    j["first"] = from;
    j["samples"] = st.count;
    j["rate"] = signal.samplerate;
    // Sample 1 lies at 0 s, so at 8000 Hz sample 8001 starts at 1 s. A rate of 0 gives 0 instead
    // of a division by it.
    j["start_seconds"] = signal.samplerate > 0 ? static_cast<double>(from - 1) / signal.samplerate : 0.0;
    j["duration"] = signal.samplerate > 0 ? static_cast<double>(st.count) / signal.samplerate : 0.0;
    j["min"] = st.min;
    j["max"] = st.max;
    j["peak"] = st.peak();
    j["rms"] = st.rms();
    j["dc"] = st.mean();
    j["crest"] = st.crest();
    j["clipped"] = st.clipped;
    j["full_scale"] = st.fullscale();
    j["peak_dbfs"] = level(st.dbfs(st.peak()));
    j["rms_dbfs"] = level(st.dbfs(st.rms()));
    // The mean may be negative, and a level needs its magnitude.
    j["dc_dbfs"] = level(st.dbfs(std::fabs(st.mean())));
    r.out = j.dump() + "\n";
    return r;
}

}  // namespace tessik
