#pragma once
// The long recordings the benchmarks read: mono 16-bit 44100 Hz WAV files of a sweep plus noise,
// written once into a cache folder and reused by later runs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// The file of `minutes` minutes (written on first use). The folder is $TESSIK_BENCH_CACHE, else
// $XDG_CACHE_HOME/tessik-bench, else ~/.cache/tessik-bench, else /tmp/tessik-bench.
std::string benchfile(int minutes);

// The cache folder of the benchmarks' recordings (created on first use).
std::string cachedir();

// Samples in the file of `minutes` minutes.
long benchsamples(int minutes);

// A scratch folder for outputs (the peer's picture), created on first use.
std::string scratchfolder();

// Runs a program (found on PATH) with `args` (args[0] is its name), its output thrown away, and
// waits for it. Returns its wall time in seconds, or -1 when it cannot be started or fails; its CPU
// time (user and system) goes to `cpu`.
double runprogram(const std::vector<std::string>& args, double& cpu);

// Times one run of the program per iteration (manual time: wall time from start to exit), its CPU
// time averaged into the counter "child_cpu_s"; a run that cannot start or fails ends the case with
// that error.
void timeprogram(benchmark::State& s, const std::vector<std::string>& args);
