// The outside peer: sox drawing the spectrogram of the 10-minute file into a PNG picture, started as
// a process in the same run. Wall time is the time from start to exit; the child's CPU time goes
// into the counter "child_cpu_s".
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include "benchfiles.h"

extern char** environ;

namespace {

void BM_sox10min(benchmark::State& s)
{
    const std::string file = benchfile(10);
    const std::string out = scratchfolder() + "/sox-spectrogram.png";
    std::vector<std::string> args = {"sox", file, "-n", "spectrogram", "-x", "960", "-y", "129", "-o", out};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    double childcpu = 0;
    for (auto _ : s) {
        const auto t0 = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawnp(&pid, "sox", &quiet, nullptr, argv.data(), environ) != 0) {
            s.SkipWithError("sox cannot be started");
            break;
        }
        int status = 0;
        rusage ru{};
        wait4(pid, &status, 0, &ru);
        const auto t1 = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            s.SkipWithError("sox failed");
            break;
        }
        s.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        childcpu += ru.ru_utime.tv_sec + ru.ru_utime.tv_usec * 1e-6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec * 1e-6;
    }
    posix_spawn_file_actions_destroy(&quiet);
    s.counters["child_cpu_s"] = s.iterations() > 0 ? childcpu / static_cast<double>(s.iterations()) : 0;
}
BENCHMARK(BM_sox10min)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
