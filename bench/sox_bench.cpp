// The outside peer: sox drawing the spectrogram of the 10-minute file into a PNG picture, started as
// a process in the same run. Wall time is the time from start to exit; the child's CPU time goes
// into the counter "child_cpu_s".
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "benchfiles.h"

namespace {

void BM_sox10min(benchmark::State& s)
{
    const std::string file = benchfile(10);
    const std::string out = scratchfolder() + "/sox-spectrogram.png";
    const std::vector<std::string> args = {"sox", file, "-n", "spectrogram", "-x", "960", "-y", "129", "-o", out};
    timeprogram(s, args);
}
BENCHMARK(BM_sox10min)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
