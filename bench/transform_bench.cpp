// The transform against its peers at the FFT lengths the views use: realspectrum (radix-4 Hartley
// transform and fold), FFTW's real-to-complex transform and its Hartley transform (both planned with
// FFTW_MEASURE), and KissFFT's real transform (Debian ships it in single precision only).
//
// Each case times the program's transform and one peer in alternating batches within the same
// iterations, so that a change of clock or load on this shared machine falls on both alike; the
// counters give the time per transform of each side (wall and thread CPU) and their ratio.
// Every transform copies the same block into its work array first, so the copy costs them alike and
// no transform runs on its own output.
#include <benchmark/benchmark.h>

#include <fftw3.h>
#include <kiss_fftr.h>

#include <time.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/dsp/hartley.h"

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
    explicit Ours(int n) : n(n), in(testblock(n)), work(fftw_alloc_real(n)) { }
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
    explicit FftwR2c(int n)
        : n(n), in(testblock(n)), work(fftw_alloc_real(n)), out(fftw_alloc_complex(n / 2 + 1)),
          plan(fftw_plan_dft_r2c_1d(n, work, out, FFTW_MEASURE))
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
    explicit FftwDht(int n)
        : n(n), in(testblock(n)), work(fftw_alloc_real(n)), out(fftw_alloc_real(n)),
          plan(fftw_plan_r2r_1d(n, work, out, FFTW_DHT, FFTW_MEASURE))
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
    explicit KissReal(int n) : n(n), work(n), out(n / 2 + 1), cfg(kiss_fftr_alloc(n, 0, nullptr, nullptr))
    {
        const std::vector<double> d = testblock(n);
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

#define TRANSFORM_SIZES ->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_versus_fftw_r2c) TRANSFORM_SIZES;
BENCHMARK(BM_versus_fftw_dht) TRANSFORM_SIZES;
BENCHMARK(BM_versus_kissfftr) TRANSFORM_SIZES;

}  // namespace
