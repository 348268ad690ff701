#pragma once
// The long recordings the benchmarks read: mono 16-bit 44100 Hz WAV files of a sweep plus noise,
// written once into a cache folder and reused by later runs.
#include <string>

// The file of `minutes` minutes (written on first use). The folder is $TESSIK_BENCH_CACHE, else
// $XDG_CACHE_HOME/tessik-bench, else ~/.cache/tessik-bench, else /tmp/tessik-bench.
std::string benchfile(int minutes);

// Samples in the file of `minutes` minutes.
long benchsamples(int minutes);

// A scratch folder for outputs (the peer's picture), created on first use.
std::string scratchfolder();
