// Reading samples by size: the same number of samples of 8, 16, 24 and 32 bits read through the
// sample reader's block read as the waveform and its summary read them (as 16-bit values for 8 and
// 16 bits, 32-bit ones for 24 and 32), and the summary's build (the block read and the extremes of
// every sample). Items are samples, so the rows compare per sample.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "benchfiles.h"
#include "core/plot/minmaxsummary.h"
#include "core/wav/samplereader.h"
#include "core/wav/wavheader.h"

namespace {

constexpr std::uint32_t count = std::uint32_t{1} << 23;  // samples in each file (3 min at 44100 Hz)
constexpr std::size_t block = 16384;                     // samples per read, as the waveform reads them

// A file of `count` samples of `bits` bits (a ramp through the whole range, so no byte is constant),
// written into the scratch folder on first use.
std::string samplefile(int bits)
{
    const std::string name = scratchfolder() + "/samples" + std::to_string(bits) + ".wav";
    const auto b = static_cast<std::uint16_t>(bits / 8);
    if (std::filesystem::exists(name) && std::filesystem::file_size(name) == 44 + std::uintmax_t{b} * count)
        return name;
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f)
        return "";
    const auto header = wavheader(b, count, 44100);
    std::fwrite(header.data(), 1, header.size(), f);
    std::vector<std::uint8_t> bytes(std::size_t{b} * 65536);
    for (std::uint32_t n = 0; n < count; n += 65536) {
        for (std::size_t j = 0; j < 65536; ++j) {
            const std::uint32_t v = (n + static_cast<std::uint32_t>(j)) * 2654435761u;  // spread over the range
            for (std::size_t i = 0; i < b; ++i)
                bytes[j * b + i] = static_cast<std::uint8_t>(v >> (8 * (i + 4 - b)));
        }
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    }
    std::fclose(f);
    return name;
}

template <class Sample> void BM_readblocks(benchmark::State& s)
{
    const int bits = static_cast<int>(s.range(0));
    const std::string name = samplefile(bits);
    SampleReader in(static_cast<std::uint16_t>(bits / 8), 44);
    std::vector<Sample> buffer(block);
    std::int64_t sum = 0;
    for (auto _ : s) {
        if (!in.open(name)) {
            s.SkipWithError("the sample file cannot be opened");
            return;
        }
        for (std::uint32_t n = 0; n < count; n += block) {
            in.read(buffer.data(), block, 0);
            sum += buffer[block - 1];
        }
        in.close();
    }
    benchmark::DoNotOptimize(sum);
    s.SetItemsProcessed(static_cast<std::int64_t>(s.iterations()) * count);
    s.SetBytesProcessed(static_cast<std::int64_t>(s.iterations()) * count * (bits / 8));
}
BENCHMARK(BM_readblocks<std::int16_t>)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_readblocks<std::int32_t>)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

// The summary's build (as analyser/signal/summary.cpp makes it): pieces of 32768 samples read and
// folded into their blocks' extremes.
template <class Sample> void BM_summarybuild(benchmark::State& s)
{
    const int bits = static_cast<int>(s.range(0));
    const std::string name = samplefile(bits);
    SampleReader in(static_cast<std::uint16_t>(bits / 8), 44);
    std::vector<Sample> buffer(std::size_t{1} << 15);
    for (auto _ : s) {
        if (!in.open(name)) {
            s.SkipWithError("the sample file cannot be opened");
            return;
        }
        MinMaxSummary summary(count);
        while (summary.fed() < summary.covered()) {
            const auto n = static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), summary.covered() - summary.fed()));
            in.read(buffer.data(), n, 0);
            summary.add(buffer.data(), n);
        }
        summary.finish();
        benchmark::DoNotOptimize(summary.extremes(0, summary.blocks()));
        in.close();
    }
    s.SetItemsProcessed(static_cast<std::int64_t>(s.iterations()) * count);
}
BENCHMARK(BM_summarybuild<std::int16_t>)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_summarybuild<std::int32_t>)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
