/*
 * Turns a command line into one of the subcommands info, stats, the three views, filter, generate
 * or design, and returns the exit status. Options are first bound to local variables, then the
 * line is parsed, and the subcommand found there decides which code runs. info, stats and the
 * views go through runbatch, one task per file, while the others make a single call with their
 * texts. Usage errors found here give 2 before any file is processed, and failed files give 1.
 * Views take one step more: the typed texts are checked and gathered into a ViewOptions, from
 * which outputs, colours and threads are prepared ahead of the batch.
 */
#include "cli/run.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "analyser/views/params.h"
#include "analyser/views/spectrogram/spectrogram.h"
#include "cli/batch.h"
#include "cli/info.h"
#include "cli/stats.h"
#include "cli/tools.h"
#include "cli/views.h"
#include "core/io/processors.h"
#include "core/text/cmdline.h"
#include "core/text/convert.h"
#include "core/text/printable.h"
#include "generator/fieldhelp.h"
#include "generator/params.h"

namespace tessik {

namespace {

// A choice typed by one of its group's items, in any letter case, blanks and dashes alike
// ("raised-cosine" is "Raised cosine"; "bw" is "B&W").
std::optional<int> choiceof(const std::string& text, const std::vector<std::string>& items)
{
    // Keeps letters and digits only, in lower case. The casts to unsigned char are needed because
    // isalnum and tolower are undefined for negative char values, which bytes above 127 can be.
    const auto plain = [](const std::string& s) {
        std::string t;
        for (char c : s)
            if (std::isalnum(static_cast<unsigned char>(c)))
                t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    // The whole reduced text must match, not just its beginning, and the first match wins. The
    // result is the item's position, so the order of the item lists carries meaning.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (plain(text) == plain(items[i]))
            return static_cast<int>(i);
    return std::nullopt;
}

// Joins the items for help and error lines: three items A, B, C give "A, B or C", two give "A or
// B", and one stands alone.
std::string itemlist(const std::vector<std::string>& items)
{
    std::string s;
    for (std::size_t i = 0; i < items.size(); ++i)
        s += (i ? i + 1 == items.size() ? " or " : ", " : "") + items[i];
    return s;
}

// The options of many files: -j and the progress bar.
struct Many {
    // The value when -j is not typed.
    int jobs = fileio::processors();
};

// The parser keeps a reference to many.jobs and writes to it while parsing, so `many` has to
// outlive the parse. The range is checked on a typed value.
void addmany(CLI::App& sub, Many& many)
{
    sub.add_option("-j,--jobs", many.jobs, "Files at a time (default: the number of processors)")
        ->check(CLI::Range(1, 1024));
}

BatchOptions batchoptions(const Many& many, const std::vector<std::string>& files)
{
    BatchOptions b;
    b.jobs = many.jobs;
    // Standard error is the stream tested because the bar is drawn there; redirecting standard
    // output alone does not turn it off.
    b.progress = ::isatty(STDERR_FILENO) != 0;
    b.names = files;
    return b;
}

// The texts of the fields as options of a view's command, each with its field's caption and starting
// value in the help.
struct ViewCommand {
    // Set by addview together with `sub`; nothing else here may be used before that call. The
    // parser holds references to the members below, so the object must not be moved or copied in
    // place of the original between addview and the parse.
    View view;
    CLI::App* sub = nullptr;
    std::vector<std::string> files;
    // Typed texts by field name. A std::map keeps its elements in place when others are inserted,
    // so the references handed to the parser stay valid as more fields are added.
    std::map<std::string, std::string> texts;
    // Kept under the same names as `texts`, to tell a typed field from one left alone by its
    // count.
    std::map<std::string, CLI::Option*> options;
    // Empty means not typed, which leaves the view's own choice or size in force.
    std::string scale, window, palette, size;
    // Starts as a valid number because viewoptions converts it even when the option is not typed.
    std::string ratio = "1";
    // Mostly opposed pairs: both set is a usage error, neither set leaves the matching view option
    // without a value.
    bool seconds = false, samples = false, grid = false, nogrid = false, logfrequency = false, linear = false;
    std::string output;
    bool force = false, csv = false, list = false, scales = false, average = false, peakhold = false;
    Many many;
};

// The name is given without dashes and becomes the key in both maps, and later in
// ViewOptions::fields. Indexing texts[name] creates the empty string that the parser then fills.
void addfield(ViewCommand& c, const char* name, const char* help)
{
    c.options[name] = c.sub->add_option(std::string("--") + name, c.texts[name], help);
}

// Registers one view's subcommand and must run before the parse. An option that is not registered
// for a view is refused by the parser when typed, and its member keeps its starting value, so
// viewoptions can read all members whatever the view.
void addview(CLI::App& app, ViewCommand& c, View view, const char* help)
{
    c.view = view;
    c.sub = app.add_subcommand(viewname(view), help);
    c.sub->add_option("FILE", c.files, "WAV files")->required();
    c.sub->add_option("-o,--output", c.output,
                      "The picture: a file (one input), a folder (out/: out/<stem>-" + std::string(viewname(view)) +
                          ".png), or a pattern with {stem}, {view}, {name}, {dir}");
    if (view != View::spectrum) {
        addfield(c, "first", "First sample, numbered from 1 (1)");
        addfield(c, "segments", "Segments: samples from the first to the last drawn (the whole signal)");
    } else {
        addfield(c, "first", "First sample of the analysed block, or of the stretch averaged (1)");
        addfield(c, "segments",
                 "With --average or --peak-hold: samples from the first segment's start to the "
                 "last one's (the whole signal)");
        // The spectrogram registers its own "shift" further down. The two branches exclude each
        // other, which matters because the parser throws when one name is added twice to a
        // subcommand.
        addfield(c, "shift", "With --average or --peak-hold: shift step between segments, in samples (128)");
    }
    if (view == View::waveform) {
        addfield(c, "ymin", "Minimum signal, in sample units (the sample size's lowest)");
        addfield(c, "ymax", "Maximum signal, in sample units (the sample size's highest)");
    } else {
        addfield(c, "fft", "FFT length, rounded up to a power of two from 4 to 16384 (256)");
        if (view == View::spectrogram)
            addfield(c, "shift", "Shift step, in samples (128)");
        addfield(c, "fmin", "Minimum frequency, Hz (0)");
        addfield(c, "fmax", "Maximum frequency, Hz (8000)");
        addfield(c, "amin", "Minimum amplitude, in sample units (0; at least 0.01 under Sqrt and Log)");
        addfield(c, "amax", "Maximum amplitude, in sample units (the sample size's highest)");
        c.sub->add_option("--scale", c.scale, "Amplitude scale: " + itemlist(scaleitems()) + " (Log)");
        c.sub->add_option("--window", c.window, "Window: " + itemlist(windowitems()) + " (Raised cosine)");
        c.sub->add_option("--palette", c.palette, "Palette: " + itemlist(paletteitems()) + " (Color)");
        c.sub->add_flag("--log-frequency", c.logfrequency, "The frequency axis by its logarithm (key L)");
        c.sub->add_flag("--linear-frequency", c.linear, "The frequency axis linear (the default)");
    }
    // The spectrum gets no time unit, so `seconds` and `samples` both stay false for it.
    if (view != View::spectrum) {
        c.sub->add_flag("--seconds", c.seconds, "Time unit: Seconds");
        c.sub->add_flag("--samples", c.samples, "Time unit: Samples (the default)");
    }
    c.sub->add_flag("--grid", c.grid, "The dotted grid (the default)");
    c.sub->add_flag("--no-grid", c.nogrid, "No grid (key G)");
    c.sub->add_option("--size", c.size,
                      "Picture size WIDTHxHEIGHT in logical pixels (the view's window's: " +
                          std::to_string(windowsize(view).width) + "x" + std::to_string(windowsize(view).height) + ")");
    c.sub->add_option("--ratio", c.ratio, "Device pixels per logical pixel, as on a scaled screen (1)");
    c.sub->add_flag("--scales", c.scales, "Labelled scales: every grid line's value, units, a colour bar (key T)");
    c.sub->add_flag("--force", c.force, "Replace outputs that exist");
    if (view == View::spectrum) {
        c.sub->add_flag("--average", c.average,
                        "The root of the mean power of every segment of the stretch instead of one segment (key V)");
        c.sub->add_flag("--peak-hold", c.peakhold, "The largest amplitude of each bin over the segments (key V)");
        c.sub->add_flag("--csv", c.csv, "Write the spectrum as CSV (Ctrl+E) instead of a picture");
        c.sub->add_flag("--list", c.list, "Print List's lines (the samples and the spectrum) on standard output");
    }
    addmany(*c.sub, c.many);
}

// The typed options as a view's options; "" or the usage line.
std::string viewoptions(const ViewCommand& c, ViewOptions& o)
{
    // Checks run in sequence and the first failure returns its line, leaving `o` partly filled;
    // the caller must not use it then.
    o.view = c.view;
    // A field goes in only if it was typed, so one left alone is absent from the map rather than
    // present with an empty text.
    for (const auto& [name, opt] : c.options)
        if (opt->count() > 0)
            o.fields[name] = c.texts.at(name);
    // Returns "" on success and also for an empty text, in which case `into` stays without a
    // value. A text that matches no item gives a line listing the items allowed.
    const auto choose = [](const std::string& text, const char* option, const std::vector<std::string>& items,
                           std::optional<int>& into) -> std::string {
        if (text.empty())
            return "";
        into = choiceof(text, items);
        return into ? "" : std::string("--") + option + " " + strings::printable(text) + ": one of " + itemlist(items);
    };
    std::string why;
    // Each assignment is tested at once and || stops at the first line that is not empty, so `why`
    // holds the first bad choice.
    if (!(why = choose(c.scale, "scale", scaleitems(), o.scale)).empty() ||
        !(why = choose(c.window, "window", windowitems(), o.window)).empty() ||
        !(why = choose(c.palette, "palette", paletteitems(), o.palette)).empty())
        return why;
    if (c.seconds && c.samples)
        return "--seconds and --samples contradict each other";
    if (c.grid && c.nogrid)
        return "--grid and --no-grid contradict each other";
    if (c.logfrequency && c.linear)
        return "--log-frequency and --linear-frequency contradict each other";
    // The contradictory pairs are already refused, so one flag of each pair tells both cases:
    // --seconds stores true, --samples stores false, and neither leaves the option unset. The grid
    // and the frequency axis work the same way.
    if (c.seconds || c.samples)
        o.seconds = c.seconds;
    if (c.grid || c.nogrid)
        o.grid = c.grid;
    if (c.logfrequency || c.linear)
        o.logfrequency = c.logfrequency;
    if (!c.size.empty()) {
        unsigned w = 0, h = 0;
        char end = 0;
        // The extra %c catches trailing text: "640x480" converts two values and passes, "640x480p"
        // converts three and "640" only one, so both are refused. The limits also keep the casts
        // to int below in range.
        if (std::sscanf(c.size.c_str(), "%ux%u%c", &w, &h, &end) != 2 || w < 1 || h < 1 || w > 32767 || h > 32767)
            return "--size " + strings::printable(c.size) + ": WIDTHxHEIGHT, each 1 to 32767 pixels";
        o.width = static_cast<int>(w);
        o.height = static_cast<int>(h);
    }
    try {
        // Only the conversion is checked at this point; a text that is no number becomes a usage
        // line.
        o.ratio = strings::strtofloat(c.ratio);
    } catch (const strings::ConversionError& e) {
        return std::string("--ratio: ") + e.what();
    }
    if (c.average && c.peakhold)
        return "--average and --peak-hold contradict each other";
    // 0 is a single segment, 1 the average, 2 the peak hold. The two flags exist for the spectrum
    // alone, so other views get 0.
    o.mode = c.average ? 1 : c.peakhold ? 2 : 0;
    if (o.mode == 0 && (o.fields.count("segments") || o.fields.count("shift")))
        return "--segments and --shift of the spectrum need --average or --peak-hold";
    o.scales = c.scales;
    o.output = c.output;
    o.force = c.force;
    o.csv = c.csv;
    o.list = c.list;
    // Past these two tests exactly one of an output and --list is given, which runview relies on
    // when it skips the mapping of outputs for a list.
    if (o.output.empty() && !o.list)
        return "-o OUT is needed: a file, a folder or a pattern";
    if (!o.output.empty() && o.list)
        return "--list prints on standard output: it takes no -o";
    // Comes last because it needs the options complete.
    return checkoptions(o);
}

// Prepares everything the files have in common, then runs the batch. The status is 2 for a usage
// error, 1 when the colours do not load or any file fails, and 0 otherwise.
int runview(const ViewCommand& c, const char* argv0)
{
    ViewOptions o;
    if (const std::string why = viewoptions(c, o); !why.empty()) {
        sayerror(why);
        return 2;
    }
    // One empty string per file, so that the task below can index outputs[i] even with --list,
    // where no outputs are mapped.
    std::vector<std::string> outputs(c.files.size());
    if (!o.list) {
        std::string why;
        const bool folder = !o.output.empty() && o.output.back() == '/';
        outputs = mapoutputs(o.output, c.files, viewname(o.view), o.csv ? ".csv" : ".png", why);
        // At least one file is required by the parser, so an empty result can only mean a usage
        // error, explained in `why`.
        if (outputs.empty()) {
            sayerror(why);
            return 2;
        }
        // A folder named with its slash is made when it is missing.
        if (folder && !pathexists(o.output)) {
            const std::string cmd = o.output;
            std::string path;
            // Makes each level in turn, since mkdir creates only one: "a/b/" makes "a/" and then
            // "a/b/". The size test skips the lone "/" of an absolute path. For a level that
            // already exists mkdir fails and changes nothing.
            for (std::size_t i = 0; i < cmd.size(); ++i) {
                path += cmd[i];
                if (cmd[i] == '/' && path.size() > 1)
                    ::mkdir(path.c_str(), 0777);
            }
        }
    }
    // The colours of the spectrogram and of the spectrum's bar, once for every file.
    if (!o.csv && !o.list && o.view != View::waveform) {
        std::vector<std::string> lines;
        // With no palette typed the first item is loaded. A failure here ends the run with 1
        // before any file is started, rather than once per file.
        if (!loadcolours(o.palette.value_or(0), argv0, lines)) {
            for (const std::string& l : lines)
                sayerror(l);
            return 1;
        }
    }
    // The files at a time share the processors: a spectrogram draws its columns on its share of them.
    const int jobs = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(c.many.jobs), c.files.size()));
    setspectrogramthreads(std::max(1, fileio::processors() / std::max(jobs, 1)));
    const std::size_t failed = runbatch(c.files.size(), batchoptions(c.many, c.files),
                                        [&](std::size_t i) { return viewfile(o, c.files[i], outputs[i]); });
    // The count itself is no status: an exit status keeps eight bits, so 256 failures would read
    // as 0.
    return failed ? 1 : 0;
}

}  // namespace

// The variables bound to options are locals of this function, and the parser writes to them
// through references, so they are declared ahead of the parse and stay alive until the chosen
// command returns.
int run(int argc, char** argv)
{
    const cmdline::Program program{"tessik", "", ""};
    CLI::App app{"tessik: the signal analyser and the test-signal generator without a window, over any number of "
                 "files.\nExit status: 0 when every file is done, 1 when any failed, 2 for a usage error.",
                 "tessik"};
    app.set_version_flag("-V,--version", cmdline::versiontext(program));
    // Exactly one subcommand: none or two are parse errors.
    app.require_subcommand(1);

    // info
    std::vector<std::string> infofiles;
    bool json = false;
    Many infomany;
    CLI::App* info = app.add_subcommand("info",
                                        "The reader's lines and verdict of each file, as Messages shows "
                                        "them after Read signal");
    info->add_option("FILE", infofiles, "WAV files")->required();
    info->add_flag("--json", json, "One JSON object per file and line");
    addmany(*info, infomany);

    // stats
    std::vector<std::string> statsfiles;
    // Kept as text, so that empty can stand for not typed; they are converted after the parse.
    std::string sfirst, ssegments;
    bool sjson = false;
    Many statsmany;
    CLI::App* stats = app.add_subcommand("stats",
                                         "Minimum, maximum, peak, RMS, DC offset, crest factor and clipped samples "
                                         "of a stretch of each file, as the m key writes them");
    stats->add_option("FILE", statsfiles, "WAV files")->required();
    stats->add_option("--first", sfirst, "First sample, numbered from 1 (1)");
    stats->add_option("--segments", ssegments, "Samples from the first to the last (the whole signal)");
    stats->add_flag("--json", sjson, "One JSON object per file and line");
    addmany(*stats, statsmany);

    // the views
    ViewCommand views[3];
    addview(app, views[0], View::waveform, "A PNG picture of the waveform of each file, as Ctrl+S saves it");
    addview(app, views[1], View::spectrogram, "A PNG picture of the spectrogram of each file, as Ctrl+S saves it");
    addview(app, views[2], View::spectrum,
            "A PNG picture of the spectrum of one segment of each file (Ctrl+S), its CSV (Ctrl+E) or List's lines");

    // filter
    std::string fin, ffilter, fout, ffirst, fsegments;
    bool fforce = false;
    CLI::App* filter = app.add_subcommand("filter",
                                          "Filters a stretch of IN through the biquads of FILTER into OUT, "
                                          "as the Filter window does; its lines on standard error");
    filter->add_option("IN", fin, "The WAV file filtered")->required();
    filter->add_option("FILTER", ffilter, "The filter file (.mul)")->required();
    filter->add_option("OUT", fout, "The WAV file written")->required();
    filter->add_option("--first", ffirst, "First sample filtered, numbered from 1 (1)");
    filter->add_option("--segments", fsegments, "Samples after the first that are filtered (the whole signal)");
    filter->add_flag("--force", fforce, "Replace OUT if it exists");

    // generate
    std::string gout;
    // Same arrangement as in ViewCommand: one map for the texts, one for the options that tell
    // which were typed.
    std::map<std::string, std::string> gtexts;
    std::map<std::string, CLI::Option*> gopts;
    bool gcorrect = false, gforce = false;
    CLI::App* generate = app.add_subcommand("generate", "Writes the test signal vobrin writes, from its fields");
    generate->add_option("OUT", gout, "The WAV file written")->required();
    // The options follow the list of fields, so a field added there gets its option here without
    // further change. Its help is looked up by control name, and a field with no entry shows only
    // its starting text in brackets.
    for (const vobrin::SynthField& f : vobrin::synthfields()) {
        std::string caption;
        for (const FieldHelp& h : fieldhelp())
            if (std::string(h.control) == f.control)
                caption = std::string(h.caption) + ": " + h.what;
        gopts[f.option] =
            generate->add_option(std::string("--") + f.option, gtexts[f.option], caption + " (" + f.text + ")");
    }
    generate->add_flag("--correct", gcorrect, "Correct stop: a stopped sweep keeps the frequency it reached");
    generate->add_flag("--force", gforce, "Replace OUT if it exists");

    // design
    std::string dkind, drate, dfreq, dq, dgain, dsections, dout;
    bool dforce = false;
    CLI::App* design =
        app.add_subcommand("design", "Writes a filter file of standard second-order sections that the filter reads");
    design->add_option("KIND", dkind, "lowpass, highpass, bandpass, notch, peak, lowshelf or highshelf")->required();
    design->add_option("--rate", drate, "Sampling rate of the signals it filters, Hz")->required();
    design->add_option("--freq", dfreq, "Cut-off, centre or shelf mid-point frequency, Hz")->required();
    design->add_option("--q", dq, "Quality (default: Butterworth for lowpass and highpass, 0.7071 for the others)");
    design->add_option("--gain", dgain, "Gain of peak and the shelves, dB per section");
    design->add_option("--sections", dsections, "Number of sections, 1 to 30 (1)");
    design->add_option("-o,--output", dout, "The filter file written")->required();
    design->add_flag("--force", dforce, "Replace it if it exists");

    // Help and version requests also arrive as a ParseError, with status 0 once exit has printed
    // their text. The parser's various codes for real errors all become 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int status = app.exit(e);
        return status == 0 ? 0 : 2;
    }

    if (info->parsed()) {
        const std::size_t failed = runbatch(infofiles.size(), batchoptions(infomany, infofiles),
                                            [&](std::size_t i) { return infofile(infofiles[i], json); });
        return failed ? 1 : 0;
    }
    if (stats->parsed()) {
        StatsOptions so;
        so.json = sjson;
        // Converted once, before the batch starts, so a bad number is a single usage error with
        // status 2 instead of a failure of every file.
        try {
            if (!sfirst.empty())
                so.first = strings::strtofloat(sfirst);
            if (!ssegments.empty())
                so.segments = strings::strtofloat(ssegments);
        } catch (const strings::ConversionError& e) {
            sayerror(std::string("stats: ") + e.what());
            return 2;
        }
        const std::size_t failed = runbatch(statsfiles.size(), batchoptions(statsmany, statsfiles),
                                            [&](std::size_t i) { return statsfile(statsfiles[i], so); });
        return failed ? 1 : 0;
    }
    // At most one view can have been parsed. The program's own path goes along because the loading
    // of the colours takes it; the fixed name stands in when argv is empty.
    for (const ViewCommand& v : views)
        if (v.sub->parsed())
            return runview(v, argc > 0 ? argv[0] : "tessik");
    if (filter->parsed())
        return filtercommand(fin, ffilter, fout, ffirst, fsegments, fforce);
    if (generate->parsed()) {
        // Only typed fields are passed on, so generatecommand can tell them from those left alone.
        std::map<std::string, std::string> given;
        for (const auto& [name, opt] : gopts)
            if (opt->count() > 0)
                given[name] = gtexts[name];
        return generatecommand(gout, given, gcorrect, gforce);
    }
    if (design->parsed())
        return designcommand(dkind, drate, dfreq, dq, dgain, dsections, dout, dforce);
    // Not reached after a successful parse, which guarantees one of the subcommands above.
    return 2;
}

}  // namespace tessik
