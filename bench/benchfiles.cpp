/*
 * Prepares what the benchmarks read and times the programs they are compared with. benchfile works
 * out the exact size a recording must have and calls writefile only when the cached file does not
 * match, so later runs go straight to the timing. timeprogram calls runprogram once per iteration
 * and passes on the wall time measured there, since the work happens in a child process.
 */
#include "benchfiles.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int rate = 44100;

fs::path cachefolder()
{
    fs::path dir;
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (const char* c = std::getenv("TESSIK_BENCH_CACHE"); c && *c)
        dir = c;
    else if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x)
        dir = fs::path(x) / "tessik-bench";
    else if (const char* h = std::getenv("HOME"); h && *h)
        dir = fs::path(h) / ".cache" / "tessik-bench";
    else
        dir = "/tmp/tessik-bench";
    fs::create_directories(dir);
    return dir;
}

// Appends the low `bytes` bytes of v, lowest first as WAV wants them: 44100 (0xAC44) in 4 bytes
// becomes 44 AC 00 00.
void put(std::vector<std::uint8_t>& b, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A logarithmic sweep from 50 Hz to 20 kHz over the whole file at half of full scale, plus uniform
// noise of about a fortieth of full scale. The phase is accumulated in double precision.
void writefile(const fs::path& name, long count)
{
    const fs::path part = name.string() + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + part.string());
    std::vector<std::uint8_t> b;
    b.reserve(1 << 20);
    const std::uint32_t bytes = static_cast<std::uint32_t>(2 * count);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put(b, 36 + bytes, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // With these 16 bytes of format data the header comes to 44 bytes, the figure benchfile adds
    // to its expected size.
    put(b, 16, 4), put(b, 1, 2), put(b, 1, 2), put(b, rate, 4), put(b, 2 * rate, 4), put(b, 2, 2), put(b, 16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put(b, bytes, 4);
    const double f0 = 50, f1 = 20000;
    // The frequency grows by the same factor per sample, so halfway through it is 50 * sqrt(400) =
    // 1000 Hz.
    const double growth = std::log(f1 / f0) / static_cast<double>(count);
    double phase = 0;
    std::uint32_t seed = 12345;
    for (long t = 0; t < count; ++t) {
        const double freq = f0 * std::exp(growth * static_cast<double>(t));
        phase += 2 * M_PI * freq / rate;
        // One subtraction is enough, as a step stays below 2 pi even at 20 kHz.
        if (phase > 2 * M_PI)
            phase -= 2 * M_PI;
        seed = seed * 1664525u + 1013904223u;
        const double noise = static_cast<double>(seed >> 22) - 512;  // -512 .. 511
        // The peak is about 16000 + 1.6 * 512 = 16819, so the cast to 16 bits cannot overflow.
        const long v = std::lround(16000 * std::sin(phase) + 1.6 * noise);
        put(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)), 2);
        if (b.size() >= (1u << 20)) {
            std::fwrite(b.data(), 1, b.size(), f);
            b.clear();
        }
    }
    std::fwrite(b.data(), 1, b.size(), f);
    if (std::fclose(f) != 0)
        throw std::runtime_error("cannot write " + part.string());
    // The final name appears only after the file is closed; an interrupted run leaves a .part
    // file, which benchfile does not look at.
    fs::rename(part, name);
}

}  // namespace

std::string cachedir()
{
    const fs::path dir = cachefolder();
    fs::create_directories(dir);
    return dir.string();
}

long benchsamples(int minutes)
{
    return static_cast<long>(minutes) * 60 * rate;
}

std::string benchfile(int minutes)
{
    const long count = benchsamples(minutes);
    const fs::path name = cachefolder() / ("sweep-" + std::to_string(minutes) + "min-v1.wav");
    std::error_code ec;
    // For a missing file file_size returns the largest uintmax_t, which never matches. Only the
    // size is compared (10 minutes: 52920044 bytes), so a changed signal needs a new version in
    // the name.
    if (fs::file_size(name, ec) != static_cast<std::uintmax_t>(44 + 2 * count)) {
        std::fprintf(stderr, "Writing %s ...\n", name.c_str());
        writefile(name, count);
    }
    return name.string();
}

std::string scratchfolder()
{
    const fs::path dir = fs::temp_directory_path() / "tessik-bench-scratch";
    fs::create_directories(dir);
    return dir.string();
}

extern char** environ;

double runprogram(const std::vector<std::string>& args, double& cpu)
{
    // posix_spawnp takes non-const strings; argv points into this copy, which must stay unchanged
    // until the spawn.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (started != 0)
        return -1;
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    const auto t1 = std::chrono::steady_clock::now();
    // Death by a signal counts as failure too, and `cpu` is then left as the caller set it.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
        static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
    return std::chrono::duration<double>(t1 - t0).count();
}

void timeprogram(benchmark::State& s, const std::vector<std::string>& args)
{
    double childcpu = 0;
    for (auto _ : s) {
        double cpu = 0;
        const double wall = runprogram(args, cpu);
        if (wall < 0) {
            s.SkipWithError((args.front() + " cannot be started or failed").c_str());
            break;
        }
        // The benchmark library uses this time only for cases registered with UseManualTime.
        s.SetIterationTime(wall);
        childcpu += cpu;
    }
    s.counters["child_cpu_s"] = s.iterations() > 0 ? childcpu / static_cast<double>(s.iterations()) : 0;
}
