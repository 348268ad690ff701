#include "analyser/dsp/filter.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analyser/dsp/filterprepare.h"
#include "analyser/model/log.h"
#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "core/dsp/filterrun.h"
#include "core/text/convert.h"
#include "platform/background.h"

namespace {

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
    if (const std::optional<std::string> line = filterendline(run))
        logprintf("%s", line->c_str());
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
    const SignalDesc current = currentsignal();
    const std::optional<FilterFile> filter = readfilter(params, current);
    if (!filter)
        return;
    // The stretch: First sample .. First sample + Segments, inside the samples of the signal.
    params.first = strings::strtofloat(ffilter->tfxmin->text());
    params.segments = strings::strtofloat(ffilter->tfxdelta->text());
    const std::shared_ptr<FilterPipeline> run = startfilter(params, current, *filter);
    if (!run)
        return;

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
