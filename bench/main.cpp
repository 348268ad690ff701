// Benchmark entry point: the application object exists for the whole run (the views draw into real
// windows), under Qt's offscreen platform unless a display is chosen.
//
// Every case runs fifteen times by default (--benchmark_repetitions overrides it), the repetitions of
// all cases in random order; Google Benchmark prints the median of each case, then one table gives
// the median of every figure, wall-clock and CPU time, with its ratio to its peer or to its limit.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "benchsizes.h"
#include "core/dsp/hartleykernel.h"
#include "platform/app.h"

namespace {

struct Figure {
    std::vector<double> wall, cpu;                        // seconds per iteration, one entry per repetition
    std::map<std::string, std::vector<double>> counters;  // by name, one entry per repetition
    bool failed = false;
};

double seconds(benchmark::TimeUnit u)
{
    switch (u) {
    case benchmark::kNanosecond: return 1e-9;
    case benchmark::kMicrosecond: return 1e-6;
    case benchmark::kMillisecond: return 1e-3;
    default: return 1;
    }
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The console output as usual, and every repetition of every case kept for the table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration)
                continue;
            Figure& f = figures[r.run_name.str()];
            if (r.error_occurred) {
                f.failed = true;
                continue;
            }
            const double unit = seconds(r.time_unit);
            f.wall.push_back(r.GetAdjustedRealTime() * unit);
            const auto child = r.counters.find("child_cpu_s");
            f.cpu.push_back(child != r.counters.end() ? child->second.value : r.GetAdjustedCPUTime() * unit);
            for (const auto& [name, counter] : r.counters)
                f.counters[name].push_back(counter.value);
        }
        // On the console: the median of the repetitions, or the single run when there is no median.
        std::vector<Run> shown;
        for (const Run& r : runs)
            if (r.aggregate_name == "median")
                shown.push_back(r);
        ConsoleReporter::ReportRuns(shown.empty() ? runs : shown);
    }

    std::map<std::string, Figure> figures;
};

std::string showtime(double s)
{
    char b[32];
    if (s < 0)
        return "-";
    if (s < 1e-3)
        std::snprintf(b, sizeof b, "%.2f us", s * 1e6);
    else if (s < 1)
        std::snprintf(b, sizeof b, "%.2f ms", s * 1e3);
    else
        std::snprintf(b, sizeof b, "%.3f s", s);
    return b;
}

std::string showratio(double r)
{
    char t[32];
    if (r < 0)
        return "-";
    std::snprintf(t, sizeof t, "%.3f", r);
    return t;
}

std::string cpumodel()
{
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("model name", 0) == 0) {
            const auto colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(colon + 2);
        }
    return "unknown processor";
}

std::string loadaverage()
{
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

std::string sizeof_(const char* view)
{
    const auto it = benchsizes().find(view);
    if (it == benchsizes().end())
        return "";
    return " (" + std::to_string(it->second.first) + "x" + std::to_string(it->second.second) + ")";
}

// One line of the table: a figure against a peer figure (ratio target: at most `most`, or below it
// when `strict`), or against a fixed limit in seconds, or alone. Paired: the figure and its peer
// are the two sides of one alternating case, and the ratio is the median of the repetitions' ratios.
struct Row {
    Row(std::string label_, std::string key_, std::string peerlabel_ = "", std::string peerkey_ = "", double limit_ = 0,
        double most_ = 1, bool strict_ = false, bool paired_ = false)
        : label(std::move(label_)), key(std::move(key_)), peerlabel(std::move(peerlabel_)),
          peerkey(std::move(peerkey_)), limit(limit_), most(most_), strict(strict_), paired(paired_)
    {
    }
    std::string label, key;
    std::string peerlabel, peerkey;  // empty: compared with `limit`
    double limit;                    // seconds, when there is no peer
    double most;                     // the ratio allowed
    bool strict;                     // the ratio must be strictly below `most`
    bool paired;
    bool target = true;                        // false: the ratio is shown, nothing is judged
    std::string ours = "ours", peer = "peer";  // paired: the counters <ours>_wall_s and <peer>_wall_s
    std::string note;                          // not empty: the row says only this
    std::string counter;                       // not empty: the counter's medians compared, not times
};

// Medians of one row: figure and peer (wall and CPU) and the two ratios; negative when missing.
struct Medians {
    double w = -1, c = -1, pw = -1, pc = -1, rw = -1, rc = -1;
};

std::vector<double> ratios(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> r;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (b[i] > 0)
            r.push_back(a[i] / b[i]);
    return r;
}

void printtable(const std::map<std::string, Figure>& figures, const std::string& loadbefore)
{
    auto find = [&](const std::string& key) -> const Figure* {
        const auto it = figures.find(key);
        return it == figures.end() || it->second.failed || it->second.wall.empty() ? nullptr : &it->second;
    };
    std::vector<Row> rows;
    for (const char* n : {"256", "1024", "4096", "16384"}) {
        const std::string label = std::string("realspectrum n=") + n;
        rows.push_back({label, std::string("BM_versus_fftw_r2c/") + n, "FFTW r2c", "", 0, 1.5, false, true});
        rows.push_back({label, std::string("BM_versus_fftw_dht/") + n, "FFTW DHT", "", 0, 1, true, true});
        rows.push_back({label, std::string("BM_versus_kissfftr/") + n, "KissFFT real (float)", "", 0, 1, true, true});
    }
    // Every path of the transform the build contains, against the plain loop nest (at least twice
    // as fast), FFTW r2c, and for a clone the portable path (more than 5 % faster, or it is not
    // worth its code).
    for (const char* n : {"256", "1024", "4096", "16384"}) {
        const std::string key = std::string("BM_paths/") + n;
        for (const HartleyClone& c : hartleyclones()) {
            const std::string label = std::string(c.name) + " path n=" + n;
            const std::string missing = hartleymissing(c);
            if (!missing.empty()) {
                Row r{label, key};
                r.note = "not run: this processor lacks " + missing;
                rows.push_back(r);
                continue;
            }
            Row plain{label, key, "plain loop nest", "", 0, 0.5, false, true};
            plain.ours = c.name, plain.peer = "plain";
            rows.push_back(plain);
            Row fftw{label, key, "FFTW r2c", "", 0, 1, false, true};
            fftw.target = false;
            fftw.ours = c.name, fftw.peer = "fftw_r2c";
            rows.push_back(fftw);
            if (*c.needs) {
                Row portable{label, key, "portable path", "", 0, 0.95, true, true};
                portable.ours = c.name, portable.peer = "portable";
                rows.push_back(portable);
            }
        }
    }
    // The slowest of a set of block placements against the fastest, per length: within 10 %.
    for (const char* n : {"64", "256", "1024", "4096", "16384"}) {
        Row r{std::string("placement worst/best n=") + n,
              std::string("BM_placement/") + n,
              "best placement",
              "",
              0,
              1.1,
              false,
              true};
        r.ours = "worst", r.peer = "best";
        rows.push_back(r);
    }
    rows.push_back({"spectrogram 10 min, defaults" + sizeof_("spectrogram"), "BM_spectrogram10min", "sox",
                    "BM_sox10min/manual_time", 0, 0.5, false, false});
    rows.push_back({"spectrogram 10 min, N=4096", "BM_spectrogram10minN4096", "", "", 0, 1, false, false});
    // The logarithmic frequency axis (key L) draws as fast as the linear one, within 10 %.
    rows.push_back({"spectrogram 10 min, log axis", "BM_spectrogram10minLog", "linear axis", "BM_spectrogram10min", 0,
                    1.1, false, false});
    rows.push_back({"spectrogram 10 min, N=4096, log axis", "BM_spectrogram10minN4096Log", "linear axis",
                    "BM_spectrogram10minN4096", 0, 1.1, false, false});
    rows.push_back({"spectrogram 60 min, defaults", "BM_spectrogram60min", "", "", 1.5, 1, false, false});
    rows.push_back({"waveform 10 min" + sizeof_("waveform"), "BM_waveform10min", "", "", 0.050, 1, false, false});
    rows.push_back({"waveform 60 min", "BM_waveform60min", "", "", 0.300, 1, false, false});
    rows.push_back(
        {"spectrum drawing N=16384" + sizeof_("spectrum"), "BM_plotspectrum16384", "", "", 0.005, 1, false, false});
    rows.push_back({"listing N=16384, 24578 lines", "BM_listspectrum16384", "", "", 0.100, 1, false, false});
    // The same from the click on List to the log window showing the last line: into the log as the
    // read leaves it, and into one that already holds a listing.
    rows.push_back({"List clicked, N=16384, to shown", "BM_action_list16384/0", "", "", 0.100, 1, false, false});
    rows.push_back({"List clicked, N=16384, second listing", "BM_action_list16384/1", "", "", 0.100, 1, false, false});
    rows.push_back({"play cursor step, both views", "BM_playcursorframe/iterations:40/manual_time", "", "", 0.001, 1,
                    false, false});
    // The same drawings at device pixel ratio 2, beside their figures at ratio 1 (no target: twice the
    // columns of cells and trace, four times the pixels).
    for (const char* key : {"BM_spectrogram10min", "BM_waveform10min", "BM_plotspectrum16384"}) {
        Row r{std::string(key + 3) + " at ratio 2", std::string(key) + "Ratio2", "ratio 1", key, 0, 1, false, false};
        r.target = false;
        rows.push_back(r);
    }
    // Reading by sample size: 2^23 samples through the block read, and the waveform summary's build;
    // the wider sizes against 16 bits, so the ratio is per sample (shown, not judged: the bytes to
    // read grow with the size).
    const std::string read16 = "BM_readblocks<std::int16_t>/16", build16 = "BM_summarybuild<std::int16_t>/16";
    rows.push_back({"read 2^23 samples, 8-bit", "BM_readblocks<std::int16_t>/8", "", "", 0, 1, false, false});
    rows.push_back({"read 2^23 samples, 16-bit", read16, "", "", 0, 1, false, false});
    for (const char* bits : {"24", "32"}) {
        Row r(std::string("read 2^23 samples, ") + bits + "-bit", std::string("BM_readblocks<std::int32_t>/") + bits,
              "read, 16-bit", read16);
        r.target = false;
        rows.push_back(r);
    }
    rows.push_back({"summary of 2^23 samples, 16-bit", build16, "", "", 0, 1, false, false});
    for (const char* bits : {"24", "32"}) {
        Row r(std::string("summary of 2^23 samples, ") + bits + "-bit",
              std::string("BM_summarybuild<std::int32_t>/") + bits, "summary, 16-bit", build16);
        r.target = false;
        rows.push_back(r);
    }

    // The actions a user waits for on the long recordings: within 100 ms on the 60-minute file, the
    // keys also on the 180-minute one; the ratio to sox where it does the like (statistics over the
    // whole file, a spectrogram picture of it) is shown without a target.
    auto action = [&](const std::string& label, const std::string& key, bool target) {
        Row r{label, key, "", "", 0.100, 1, false, false};
        r.target = target;
        rows.push_back(r);
    };
    auto versus = [&](const std::string& label, const std::string& key, const std::string& peer,
                      const std::string& peerkey) {
        Row r{label, key, peer, peerkey, 0, 1, false, false};
        r.target = false;
        rows.push_back(r);
    };
    const std::string soxrun = "/iterations:1/repeats:3/manual_time";
    for (const char* m : {"60", "180"}) {
        const std::string min = std::string(" ") + m + " min";
        const bool sixty = std::string(m) == "60";
        action("Waveform Apply" + min, std::string("BM_action_waveformapply/") + m, sixty);
        versus("Waveform Apply" + min, std::string("BM_action_waveformapply/") + m, "sox stat",
               std::string("BM_sox_stat/") + m + soxrun);
        action("waveform key r" + min, std::string("BM_action_waveformkeyr/") + m, true);
        action("Spectrogram Apply, defaults" + min, std::string("BM_action_spectrogramapply/") + m, sixty);
        versus("Spectrogram Apply, defaults" + min, std::string("BM_action_spectrogramapply/") + m, "sox spectrogram",
               std::string("BM_sox_spectrogram/") + m + soxrun);
        action("Spectrogram Apply, N=16384 shift 4096" + min, std::string("BM_action_spectrogramapply16384/") + m,
               true);
        action("spectrogram keys a . , r + -, N=16384" + min, std::string("BM_action_spectrogramkeys16384/") + m, true);
        // Statistics of the whole file (key m): within 100 ms and 0.05 x sox's own statistics.
        action("statistics, key m" + min, std::string("BM_action_stats/") + m, sixty);
        rows.push_back({"statistics, key m" + min, std::string("BM_action_stats/") + m, "sox stats",
                        std::string("BM_sox_stats/") + m + soxrun, 0, 0.05, false, false});
    }
    action("Read 60 min", "BM_action_read/60", true);
    // The spectrum's average of every segment (key v): 10 minutes within 150 ms; 60 minutes in the
    // background, shown without a target.
    rows.push_back({"spectrum average, 10 min, defaults", "BM_action_average/10", "", "", 0.150, 1, false, false});
    rows.push_back({"spectrum average, 10 min, defaults", "BM_action_average/10", "FFTW r2c, one thread",
                    "BM_fftw_average/10", 0, 0.3, false, false});
    action("spectrum average, 60 min, defaults (background)", "BM_action_average/60", false);
    // The long work, from the click to its end line, against its peer in the same run.
    rows.push_back({"filter 60 min, 2 sections, to disk", "BM_filter60min/process_time/real_time",
                    "sox biquad, 1 section", "BM_soxbiquad60min/manual_time", 0, 0.5, false, false});
    rows.push_back({"vobrin Write file 10 min, to disk", "BM_generator10min/process_time/real_time",
                    "sox synth, 1 sweep", "BM_soxsynth10min/manual_time", 0, 0.7, false, false});
    // tessik over many files, each against its peer in the same run.
    const std::string once = "/iterations:1/repeats:1/manual_time";
    rows.push_back({"tessik spectrogram 200x30 s, -j 1, 1000x500", "BM_cli_spectrogram200/1" + once,
                    "sox spectrogram loop", "BM_sox_spectrogram200" + once, 0, 0.5, false, false});
    // -j 2 at least 1.7 times as fast as -j 1: its time at most 1/1.7 of it.
    rows.push_back({"tessik spectrogram 200x30 s, -j 2", "BM_cli_spectrogram200/2" + once, "-j 1",
                    "BM_cli_spectrogram200/1" + once, 0, 1 / 1.7, false, false});
    rows.push_back({"tessik info --json, 2000 files", "BM_cli_info2000" + once, "soxi loop", "BM_soxi2000" + once, 0,
                    0.1, false, false});
    Row memory{"tessik peak memory, 200 files, -j 1",
               "BM_cli_spectrogram200/1" + once,
               "1 file",
               "BM_cli_spectrogram1" + once,
               0,
               1.5,
               false,
               false};
    memory.counter = "maxrss_kb";
    rows.push_back(memory);

    char date[64];
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", std::localtime(&now));
    std::printf("\nSpeed, %s, %s, %ld cores; load average before %s, after %s\n", date, cpumodel().c_str(),
                sysconf(_SC_NPROCESSORS_ONLN), loadbefore.c_str(), loadaverage().c_str());
    std::printf("Medians of the repetitions; wall = real time, CPU = CPU time of the process (sox: of the "
                "child; transforms: of the thread, alternating with the peer). Targets are judged on wall "
                "time.\n\n");
    std::printf("%-44s %11s %11s  %-22s %11s %11s  %7s %7s  %-7s %s\n", "figure", "wall", "CPU", "against", "peer wall",
                "peer CPU", "wall x", "CPU x", "target", "met");
    bool allmet = true;
    int unmeasured = 0;
    for (const Row& row : rows) {
        if (!row.note.empty()) {
            std::printf("%-44s %s\n", row.label.c_str(), row.note.c_str());
            continue;
        }
        const Figure* f = find(row.key);
        if (!f) {
            std::printf("%-44s %11s\n", row.label.c_str(), figures.count(row.key) ? "failed" : "not run");
            ++unmeasured;
            continue;
        }
        if (!row.counter.empty()) {
            const Figure* p = find(row.peerkey);
            const auto counter = [&](const Figure* g) -> double {
                if (!g)
                    return -1;
                const auto it = g->counters.find(row.counter);
                return it == g->counters.end() ? -1 : median(it->second);
            };
            const double ours = counter(f), theirs = counter(p);
            const double r = ours >= 0 && theirs > 0 ? ours / theirs : -1;
            const bool ok = r >= 0 && r <= row.most;
            allmet = allmet && ok;
            char v[32], pv[32], t[16];
            std::snprintf(v, sizeof v, "%.1f MiB", ours / 1024);
            std::snprintf(pv, sizeof pv, "%.1f MiB", theirs / 1024);
            std::snprintf(t, sizeof t, "<= %g", row.most);
            std::printf("%-44s %11s %11s  %-22s %11s %11s  %7s %7s  %-7s %s\n", row.label.c_str(), v, "-",
                        row.peerlabel.c_str(), pv, "-", showratio(r).c_str(), "-", t, ok ? "yes" : "NO");
            continue;
        }
        Medians m;
        std::string against = "-";
        if (row.paired) {
            auto counter = [&](const char* name) {
                const auto it = f->counters.find(name);
                return it == f->counters.end() ? std::vector<double>{} : it->second;
            };
            const auto ow = counter((row.ours + "_wall_s").c_str()), oc = counter((row.ours + "_cpu_s").c_str());
            const auto pw = counter((row.peer + "_wall_s").c_str()), pc = counter((row.peer + "_cpu_s").c_str());
            m = {median(ow), median(oc), median(pw), median(pc), median(ratios(ow, pw)), median(ratios(oc, pc))};
            against = row.peerlabel;
        } else {
            m.w = median(f->wall), m.c = median(f->cpu);
            if (!row.peerkey.empty()) {
                against = row.peerlabel;
                if (const Figure* p = find(row.peerkey)) {
                    m.pw = median(p->wall), m.pc = median(p->cpu);
                    m.rw = m.w / m.pw, m.rc = m.c / m.pc;
                }
            } else if (row.limit > 0) {
                against = "limit";
                m.pw = row.limit;
                m.rw = m.w / row.limit, m.rc = m.c / row.limit;
            }
        }
        std::string target = "-", met;
        if (row.target && (row.paired || !row.peerkey.empty() || row.limit > 0)) {
            char t[16];
            std::snprintf(t, sizeof t, "%s %g", row.strict ? "<" : "<=", row.most);
            target = t;
            const bool ok = m.rw >= 0 && (row.strict ? m.rw < row.most : m.rw <= row.most);
            met = ok ? "yes" : "NO";
            allmet = allmet && ok;
        }
        std::printf("%-44s %11s %11s  %-22s %11s %11s  %7s %7s  %-7s %s\n", row.label.c_str(), showtime(m.w).c_str(),
                    showtime(m.c).c_str(), against.c_str(), showtime(m.pw).c_str(),
                    showtime(row.limit > 0 ? -1 : m.pc).c_str(), showratio(m.rw).c_str(), showratio(m.rc).c_str(),
                    target.c_str(), met.c_str());
    }
    std::printf("\n%s\n",
                unmeasured   ? "Some figures were not measured (filtered out or failed)."
                    : allmet ? "Every target is met."
                             : "Some targets are NOT met.");
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" TESSIK_BENCH_SCREENS, 0);
    plat::Application app(argc, argv);

    // Fifteen short repetitions in random order, so that a change of load or clock during the run
    // falls on a figure and its peer alike, unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    auto given = [&](const char* flag) {
        for (int i = 1; i < argc; ++i)
            if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
                return true;
        return false;
    };
    std::string reps = "--benchmark_repetitions=15", interleave = "--benchmark_enable_random_interleaving=true",
                mintime = "--benchmark_min_time=0.1";
    if (!given("--benchmark_repetitions"))
        args.insert(args.begin() + 1, reps.data());
    if (!given("--benchmark_min_time"))
        args.insert(args.begin() + 1, mintime.data());
    if (!given("--benchmark_enable_random_interleaving"))
        args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);

    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    const std::string loadbefore = loadaverage();
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printtable(reporter.figures, loadbefore);
    return 0;
}
