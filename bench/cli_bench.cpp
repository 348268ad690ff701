// tessik over many files, each figure against its peer in the same run: the spectrogram pictures of
// 200 recordings of 30 s with -j 1 against a shell loop of sox's spectrogram, -j 2 against -j 1,
// info --json over 2000 files against a loop of soxi, and the peak memory over 200 files against
// one file (the largest resident size of the program and its workers, as GNU time reports it). A run of the sox
// loop takes minutes on two cores, so each case runs once.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "benchfiles.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int rate = 44100;

// A mono 16-bit file of `seconds` s: a tone whose pitch differs from file to file, and noise.
void writewav(const fs::path& name, int seconds, int k)
{
    const std::uint32_t count = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::uint8_t> b;
    const auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put(36 + 2 * count, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(2 * rate, 4), put(2, 2), put(16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put(2 * count, 4);
    std::uint32_t seed = 777u + static_cast<std::uint32_t>(k);
    const double step = 2 * M_PI * (200.0 + 37.0 * k) / rate;
    for (std::uint32_t t = 0; t < count; ++t) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = static_cast<double>(seed >> 22) - 512;
        const long v = std::lround(12000 * std::sin(step * t) + 2 * noise);
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)), 2);
    }
    const fs::path part = name.string() + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f || std::fwrite(b.data(), 1, b.size(), f) != b.size() || std::fclose(f) != 0)
        throw std::runtime_error("cannot write " + part.string());
    fs::rename(part, name);
}

// `count` files of `seconds` s in a folder of the cache, written on first use.
std::vector<std::string> files(int count, int seconds)
{
    const fs::path dir =
        fs::path(cachedir()) / ("cli-" + std::to_string(count) + "x" + std::to_string(seconds) + "s-v1");
    fs::create_directories(dir);
    std::vector<std::string> names;
    for (int k = 0; k < count; ++k) {
        const fs::path name = dir / ("rec" + std::to_string(10000 + k).substr(1) + ".wav");
        std::error_code ec;
        if (fs::file_size(name, ec) != 44u + 2u * static_cast<std::uintmax_t>(seconds) * rate)
            writewav(name, seconds, k);
        names.push_back(name.string());
    }
    return names;
}

// A fresh empty folder of the scratch folder.
std::string outfolder(const std::string& name)
{
    const fs::path dir = fs::path(scratchfolder()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string() + "/";
}

struct Child {
    double wall = -1, cpu = 0, maxrsskb = 0;
};

// Runs args (args[0] found on PATH), its output thrown away, and waits for it: wall and CPU time,
// and the largest resident size of it and of every process it waited for. That size comes from GNU
// time, which starts the program: a process this one started directly would count, from its start,
// the pages of this whole benchmark that it shared until it ran the program.
Child spawn(std::vector<std::string> args)
{
    const std::string peak = scratchfolder() + "/peak-rss";
    args.insert(args.begin(), {"/usr/bin/time", "-f", "%M", "-o", peak});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    Child c;
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (started != 0)
        return c;
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    const auto t1 = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return c;
    c.wall = std::chrono::duration<double>(t1 - t0).count();
    c.cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
        static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
    std::FILE* f = std::fopen(peak.c_str(), "r");
    if (!f || std::fscanf(f, "%lf", &c.maxrsskb) != 1)
        c.wall = -1;
    if (f)
        std::fclose(f);
    return c;
}

void timerun(benchmark::State& s, const std::vector<std::string>& args, const std::function<void()>& before = {})
{
    double cpu = 0, rss = 0;
    for (auto _ : s) {
        if (before) {
            s.PauseTiming();
            before();
            s.ResumeTiming();
        }
        const Child c = spawn(args);
        if (c.wall < 0) {
            s.SkipWithError((args.front() + " cannot be started or failed").c_str());
            break;
        }
        s.SetIterationTime(c.wall);
        cpu += c.cpu;
        rss = std::max(rss, c.maxrsskb);
    }
    const double n = s.iterations() > 0 ? static_cast<double>(s.iterations()) : 1;
    s.counters["child_cpu_s"] = cpu / n;
    s.counters["maxrss_kb"] = rss;
}

std::vector<std::string> spectrogram(const std::vector<std::string>& in, const char* jobs, const std::string& out)
{
    std::vector<std::string> args = {TESSIK_PROGRAM, "spectrogram"};
    args.insert(args.end(), in.begin(), in.end());
    args.insert(args.end(), {"-j", jobs, "--size", "1000x500", "--force", "-o", out});
    return args;
}

void BM_cli_spectrogram200(benchmark::State& s)
{
    const std::string out = outfolder("cli-spectrogram");
    timerun(s, spectrogram(files(200, 30), s.range(0) == 1 ? "1" : "2", out));
}
BENCHMARK(BM_cli_spectrogram200)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Repetitions(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void BM_cli_spectrogram1(benchmark::State& s)
{
    const std::vector<std::string> all = files(200, 30);
    timerun(s, spectrogram({all.front()}, "1", outfolder("cli-spectrogram-one")));
}
BENCHMARK(BM_cli_spectrogram1)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kSecond);

// The peer: a shell loop of sox, one process per file, as users write it today.
void BM_sox_spectrogram200(benchmark::State& s)
{
    const std::vector<std::string> in = files(200, 30);
    const std::string out = outfolder("sox-spectrogram");
    const std::string script = "for f in \"$@\"; do b=${f##*/}; sox \"$f\" -n spectrogram -x 1000 -y 500 -o \"" + out +
        "${b%.wav}.png\" || exit 1; done";
    std::vector<std::string> args = {"sh", "-c", script, "sh"};
    args.insert(args.end(), in.begin(), in.end());
    timerun(s, args);
}
BENCHMARK(BM_sox_spectrogram200)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_cli_info2000(benchmark::State& s)
{
    std::vector<std::string> args = {TESSIK_PROGRAM, "info", "--json"};
    const std::vector<std::string> in = files(2000, 1);
    args.insert(args.end(), in.begin(), in.end());
    timerun(s, args);
}
BENCHMARK(BM_cli_info2000)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_soxi2000(benchmark::State& s)
{
    std::vector<std::string> args = {"sh", "-c", "for f in \"$@\"; do soxi \"$f\" || exit 1; done", "sh"};
    const std::vector<std::string> in = files(2000, 1);
    args.insert(args.end(), in.begin(), in.end());
    timerun(s, args);
}
BENCHMARK(BM_soxi2000)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
