// The transform against its peers at the FFT lengths the views use: realspectrum (radix-4 Hartley
// transform and fold), FFTW's real-to-complex transform and its Hartley transform (both planned with
// FFTW_MEASURE), and KissFFT's real transform (Debian ships it in single precision only).
//
// Each case times the program's transform and one peer in alternating batches within the same
// iterations, so that a change of clock or load on this shared machine falls on both alike; the
// counters give the time per transform of each side (wall and thread CPU) and their ratio.
// Every transform copies the same block into its work array first, so the copy costs them alike and
// no transform runs on its own output.
//
// BM_paths/n times every path of the transform that the build contains (each clone and the portable
// path, at the lane width the transform uses with it), the plain loop nest and FFTW r2c, in
// alternating batches; its counters <side>_wall_s and <side>_cpu_s give each side's time per
// transform. A clone this processor cannot run is left out, and the counter <clone>_lacks names why.
//
// BM_placement/n times realspectrum (the clone this processor runs) on blocks that start at several
// offsets from a page boundary, in alternating batches; its counters worst_wall_s and best_wall_s
// (and _cpu_s) give the slowest and the fastest placement's time per transform, and worst_offset
// the offset, in doubles, of the slowest.
#include <benchmark/benchmark.h>

#include <fftw3.h>
#include <kiss_fftr.h>

#include <time.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/dsp/hartley.h"
#include "core/dsp/hartleykernel.h"
#include "core/dsp/hartleyplain.h"

namespace {

std::vector<double> testblock(int n)
{
    std::mt19937 rng(static_cast<unsigned>(n));
    std::uniform_real_distribution<double> value(-30000, 30000);
    std::vector<double> x(n);
    for (double& v : x)
        v = value(rng);
    return x;
}

struct Ours {
    explicit Ours(int length) : n(length), in(testblock(length)), work(fftw_alloc_real(length)) { }
    ~Ours() { fftw_free(work); }
    void run()
    {
        std::memcpy(work, in.data(), n * sizeof(double));
        realspectrum(n, work);
        benchmark::DoNotOptimize(work);
        benchmark::ClobberMemory();
    }
    int n;
    std::vector<double> in;
    double* work;  // aligned as FFTW's arrays are
};

struct FftwR2c {
    explicit FftwR2c(int length)
        : n(length), in(testblock(length)), work(fftw_alloc_real(length)), out(fftw_alloc_complex(length / 2 + 1)),
          plan(fftw_plan_dft_r2c_1d(length, work, out, FFTW_MEASURE))
    {
    }
    ~FftwR2c()
    {
        fftw_destroy_plan(plan);
        fftw_free(out);
        fftw_free(work);
    }
    void run()
    {
        std::memcpy(work, in.data(), n * sizeof(double));
        fftw_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    int n;
    std::vector<double> in;
    double* work;
    fftw_complex* out;
    fftw_plan plan;
};

struct FftwDht {
    explicit FftwDht(int length)
        : n(length), in(testblock(length)), work(fftw_alloc_real(length)), out(fftw_alloc_real(length)),
          plan(fftw_plan_r2r_1d(length, work, out, FFTW_DHT, FFTW_MEASURE))
    {
    }
    ~FftwDht()
    {
        fftw_destroy_plan(plan);
        fftw_free(out);
        fftw_free(work);
    }
    void run()
    {
        std::memcpy(work, in.data(), n * sizeof(double));
        fftw_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    int n;
    std::vector<double> in;
    double* work;
    double* out;
    fftw_plan plan;
};

struct KissReal {
    explicit KissReal(int length)
        : n(length), work(length), out(length / 2 + 1), cfg(kiss_fftr_alloc(length, 0, nullptr, nullptr))
    {
        const std::vector<double> d = testblock(length);
        in.assign(d.begin(), d.end());
    }
    ~KissReal() { kiss_fftr_free(cfg); }
    void run()
    {
        std::memcpy(work.data(), in.data(), n * sizeof(kiss_fft_scalar));
        kiss_fftr(cfg, work.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    int n;
    std::vector<kiss_fft_scalar> in, work;
    std::vector<kiss_fft_cpx> out;
    kiss_fftr_cfg cfg;
};

double now(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// One iteration: a batch of the program's transforms, then a batch of the peer's.
template <class Peer> void versus(benchmark::State& s)
{
    const int n = static_cast<int>(s.range(0));
    const int batch = n >= 16384 ? 4 : 65536 / n;
    Ours ours(n);
    Peer peer(n);
    ours.run();  // both warm before the timing
    peer.run();
    double ourwall = 0, ourcpu = 0, peerwall = 0, peercpu = 0;
    for (auto _ : s) {
        const double w0 = now(CLOCK_MONOTONIC), c0 = now(CLOCK_THREAD_CPUTIME_ID);
        for (int k = 0; k < batch; ++k)
            ours.run();
        const double w1 = now(CLOCK_MONOTONIC), c1 = now(CLOCK_THREAD_CPUTIME_ID);
        for (int k = 0; k < batch; ++k)
            peer.run();
        const double w2 = now(CLOCK_MONOTONIC), c2 = now(CLOCK_THREAD_CPUTIME_ID);
        ourwall += w1 - w0, ourcpu += c1 - c0;
        peerwall += w2 - w1, peercpu += c2 - c1;
    }
    const double count = static_cast<double>(s.iterations()) * batch;
    s.counters["ours_wall_s"] = ourwall / count;
    s.counters["ours_cpu_s"] = ourcpu / count;
    s.counters["peer_wall_s"] = peerwall / count;
    s.counters["peer_cpu_s"] = peercpu / count;
}

void BM_versus_fftw_r2c(benchmark::State& s)
{
    versus<FftwR2c>(s);
}
void BM_versus_fftw_dht(benchmark::State& s)
{
    versus<FftwDht>(s);
}
void BM_versus_kissfftr(benchmark::State& s)
{
    versus<KissReal>(s);
}

// One side of BM_paths: a transform of the block, as realspectrum's layout or as FFTW's r2c output.
struct Side {
    std::string name;
    std::function<void(double*)> transform;
};

void BM_paths(benchmark::State& s)
{
    const int n = static_cast<int>(s.range(0));
    const int batch = n >= 16384 ? 4 : 65536 / n;
    const std::vector<double> in = testblock(n);
    double* work = fftw_alloc_real(n);
    FftwR2c fftw(n);
    std::vector<Side> sides;
    for (const HartleyClone& c : hartleyclones()) {
        const std::string missing = hartleymissing(c);
        if (!missing.empty()) {
            s.SetLabel(std::string(c.name) + " not run: this processor lacks " + missing);
            continue;
        }
        sides.push_back({c.name, [&c, n](double* x) { c.realspectrum(n, x, c.lanes); }});
    }
    sides.push_back({"plain", [n](double* x) { plainrealspectrum(n, x); }});
    std::vector<double> wall(sides.size() + 1), cpu(sides.size() + 1);
    auto runside = [&](std::size_t k) {
        if (k == sides.size()) {
            fftw.run();
            return;
        }
        std::memcpy(work, in.data(), n * sizeof(double));
        sides[k].transform(work);
        benchmark::DoNotOptimize(work);
        benchmark::ClobberMemory();
    };
    for (std::size_t k = 0; k <= sides.size(); ++k)  // all warm before the timing
        runside(k);
    for (auto _ : s) {
        for (std::size_t k = 0; k <= sides.size(); ++k) {
            const double w0 = now(CLOCK_MONOTONIC), c0 = now(CLOCK_THREAD_CPUTIME_ID);
            for (int b = 0; b < batch; ++b)
                runside(k);
            wall[k] += now(CLOCK_MONOTONIC) - w0;
            cpu[k] += now(CLOCK_THREAD_CPUTIME_ID) - c0;
        }
    }
    const double count = static_cast<double>(s.iterations()) * batch;
    for (std::size_t k = 0; k <= sides.size(); ++k) {
        const std::string name = k == sides.size() ? "fftw_r2c" : sides[k].name;
        s.counters[name + "_wall_s"] = wall[k] / count;
        s.counters[name + "_cpu_s"] = cpu[k] / count;
    }
    fftw_free(work);
}

// The offsets, in doubles from a page boundary, that BM_placement tries: on a cache line, inside one
// (each lane position of the widest vector), on further lines, and half a page away.
constexpr int placements[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 64, 256, 512, 1023};

void BM_placement(benchmark::State& s)
{
    const int n = static_cast<int>(s.range(0));
    const int batch = n >= 16384 ? 4 : 65536 / n;
    const std::vector<double> in = testblock(n);
    constexpr std::size_t count = sizeof placements / sizeof placements[0];
    double* page = fftw_alloc_real(static_cast<std::size_t>(n) + 4096);
    // fftw_alloc_real aligns to 16 or 32 bytes at least; step to the next page boundary.
    const auto at = reinterpret_cast<std::uintptr_t>(page);
    double* base = page + (4096 - at % 4096) % 4096 / sizeof(double);
    std::vector<double> wall(count), cpu(count);
    auto run = [&](double* work) {
        std::memcpy(work, in.data(), n * sizeof(double));
        realspectrum(n, work);
        benchmark::DoNotOptimize(work);
        benchmark::ClobberMemory();
    };
    for (int offset : placements)
        run(base + offset);
    for (auto _ : s) {
        for (std::size_t k = 0; k < count; ++k) {
            const double w0 = now(CLOCK_MONOTONIC), c0 = now(CLOCK_THREAD_CPUTIME_ID);
            for (int b = 0; b < batch; ++b)
                run(base + placements[k]);
            wall[k] += now(CLOCK_MONOTONIC) - w0;
            cpu[k] += now(CLOCK_THREAD_CPUTIME_ID) - c0;
        }
    }
    const double transforms = static_cast<double>(s.iterations()) * batch;
    std::size_t worst = 0, best = 0;
    for (std::size_t k = 1; k < count; ++k) {
        if (wall[k] > wall[worst])
            worst = k;
        if (wall[k] < wall[best])
            best = k;
    }
    s.counters["worst_wall_s"] = wall[worst] / transforms;
    s.counters["worst_cpu_s"] = cpu[worst] / transforms;
    s.counters["best_wall_s"] = wall[best] / transforms;
    s.counters["best_cpu_s"] = cpu[best] / transforms;
    s.counters["worst_offset"] = placements[worst];
    fftw_free(page);
}

#define TRANSFORM_SIZES ->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_versus_fftw_r2c) TRANSFORM_SIZES;
BENCHMARK(BM_versus_fftw_dht) TRANSFORM_SIZES;
BENCHMARK(BM_versus_kissfftr) TRANSFORM_SIZES;
BENCHMARK(BM_paths) TRANSFORM_SIZES;
BENCHMARK(BM_placement)->Arg(64)->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);

}  // namespace
