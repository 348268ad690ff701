/*
 * Carries out three commands that each write one file: filtering a signal, generating one and
 * designing a filter. Each converts its option texts into a parameter struct and returns 2 for a
 * text or value it refuses there; a file that cannot be read, an output that already exists
 * without force, or a failed run or save returns 1. The check for an existing output comes before
 * any writing, so a refused command leaves that file as it was. Errors go out through sayerror,
 * one line each.
 */
#include "cli/tools.h"

#include <atomic>
#include <cstdio>
#include <sys/stat.h>
#include <tuple>
#include <vector>

#include "analyser/dsp/filterprepare.h"
#include "analyser/model/export.h"
#include "analyser/signal/readfile.h"
#include "cli/logcapture.h"
#include "core/dsp/design.h"
#include "core/text/convert.h"
#include "core/text/printable.h"
#include "generator/fieldhelp.h"
#include "generator/params.h"
#include "generator/wavwrite.h"

namespace tessik {

void sayerror(const std::string& line)
{
    std::fprintf(stderr, "tessik: %s\n", line.c_str());
}

bool pathexists(const std::string& path)
{
    struct stat st { };
    // lstat looks at the link itself; stat would follow it and report a broken link as absent.
    return ::lstat(path.c_str(), &st) == 0;
}

namespace {

// True means the command must stop, and the line saying why is already printed, so callers just
// return 1.
bool refuseexisting(const std::string& out, bool force)
{
    if (force || !pathexists(out))
        return false;
    sayerror(strings::printable(out) + " exists: give --force to replace it");
    return true;
}

}  // namespace

int filtercommand(const std::string& in, const std::string& filter, const std::string& out, const std::string& first,
                  const std::string& segments, bool force)
{
    FilterParams params;
    params.infile = in;
    params.filterfile = filter;
    params.outfile = out;
    // The stretch's texts convert as the window's fields do, before anything is read.
    double firstvalue = 0, segmentsvalue = 0;
    // Pairs each text with the variable it fills and the name its error line uses. An empty text
    // is skipped here and gets its value from the signal's limits further down.
    for (auto [text, value, name] : {std::tuple{&first, &firstvalue, "--first (First sample)"},
                                     std::tuple{&segments, &segmentsvalue, "--segments (Segments)"}}) {
        try {
            if (!text->empty())
                *value = strings::strtofloat(*text);
        } catch (const strings::ConversionError& e) {
            sayerror(std::string(name) + ": " + e.what());
            return 2;
        }
    }
    // Declared outside the block so that it outlives the capture, which has to end before the
    // filter logs lines meant for standard error.
    SignalRead s;
    {
        // The reader's lines are the reading's own; only a refusal is said.
        LogCapture log;
        s = readsignalfile(in);
        if (!s.ok()) {
            sayerror(strings::printable(in) + ": " + (s.reason.empty() ? log.last() : s.reason));
            return 1;
        }
    }
    const ReadLimits l = readlimits(s.signal);
    // The text decides, not the number: a typed 0 is passed on as 0, and an empty text takes the
    // limit read from the signal.
    params.first = first.empty() ? l.first : firstvalue;
    params.segments = segments.empty() ? l.segments : segmentsvalue;
    if (refuseexisting(out, force))
        return 1;
    // The filter's own lines go to standard error, as Messages shows them.
    const std::optional<FilterFile> f = readfilter(params, s.signal);
    if (!f)
        return 1;
    const std::shared_ptr<FilterPipeline> run = startfilter(params, s.signal, *f);
    if (!run)
        return 1;
    // Nothing sets this flag, so the run goes on until the pipeline ends by itself.
    const std::atomic<bool> stop{false};
    run->run(stop);
    if (const std::optional<std::string> line = filterendline(*run))
        logprintf("%s", line->c_str());
    // Any end other than a saved file counts as a failure, whether or not there was a line to
    // print for it.
    return run->end() == FilterPipeline::End::saved ? 0 : 1;
}

int generatecommand(const std::string& out, const std::map<std::string, std::string>& fields, bool correct, bool force)
{
    vobrin::SynthParams p;
    std::string current;  // the option being converted, for the line of a text that does not convert
    try {
        // synthparams asks for its texts by control name; the lambda finds the field with that
        // control, then takes the text given for its option or else the field's starting text.
        p = vobrin::synthparams(
            [&](const char* control) -> std::string {
                for (const vobrin::SynthField& f : vobrin::synthfields())
                    if (std::string(f.control) == control) {
                        // Noted before the text is handed over, so that if its conversion throws,
                        // the handler names this option. That relies on synthparams converting one
                        // text before it asks for the next.
                        current = f.option;
                        const auto it = fields.find(f.option);
                        return it != fields.end() ? it->second : f.text;
                    }
                return "";
            },
            correct);
    } catch (const strings::ConversionError& e) {
        // The option leads to its control and the control to the caption in the help table;
        // without a match the caption stays empty.
        std::string caption;
        for (const vobrin::SynthField& f : vobrin::synthfields())
            if (current == f.option)
                for (const FieldHelp& h : fieldhelp())
                    if (std::string(h.control) == f.control)
                        caption = h.caption;
        sayerror("--" + current + " (" + caption + "): " + e.what());
        return 2;
    }
    if (const std::string why = vobrin::refusal(p); !why.empty()) {
        sayerror(why);
        return 2;
    }
    if (refuseexisting(out, force))
        return 1;
    vobrin::GeneratorState state;  // the state vobrin starts with: this is the first file it writes
    std::vector<std::string> failure;
    if (!vobrin::writesignal(out, p, state, &failure)) {
        // One line: vobrin's last, which names the file and the reason.
        if (!failure.empty())
            sayerror(strings::printable(failure.back()));
        return 1;
    }
    return 0;
}

int designcommand(const std::string& kind, const std::string& rate, const std::string& freq, const std::string& q,
                  const std::string& gain, const std::string& sections, const std::string& out, bool force)
{
    DesignParams p;
    if (!designkind(kind, p.kind)) {
        sayerror("unknown filter kind " + strings::printable(kind) +
                 ": lowpass, highpass, bandpass, notch, peak, lowshelf or highshelf");
        return 2;
    }
    try {
        // Rate and frequency must convert, so an empty text is not skipped for them; the other
        // three keep the defaults of DesignParams when empty.
        p.rate = strings::strtofloat(rate);
        p.freq = strings::strtofloat(freq);
        if (!q.empty())
            p.q = strings::strtofloat(q);
        if (!gain.empty())
            p.gain = strings::strtofloat(gain);
        if (!sections.empty())
            p.sections = strings::strtoint(sections);
    } catch (const strings::ConversionError& e) {
        sayerror(e.what());
        return 2;
    }
    if (!q.empty() && p.q <= 0) {
        sayerror("--q must lie above 0");
        return 2;
    }
    // This check and the next make --gain required for the kinds that have a gain and refused for
    // the rest, so a gain is not silently ignored.
    if (designhasgain(p.kind) && gain.empty()) {
        sayerror(std::string(designkindname(p.kind)) + " needs --gain, in decibels");
        return 2;
    }
    if (!designhasgain(p.kind) && !gain.empty()) {
        sayerror(std::string(designkindname(p.kind)) + " takes no --gain");
        return 2;
    }
    if (const std::string why = designrefusal(p); !why.empty()) {
        sayerror(why);
        return 2;
    }
    if (refuseexisting(out, force))
        return 1;
    // The whole text is built in memory before the output is touched.
    const std::string text = filterfiletext(p.rate, designfilter(p));
    // Captures what saveexport logs, so that a failed save is reported in one line.
    LogCapture log;
    if (!saveexport(out, text, "Filter")) {
        sayerror(log.last());
        return 1;
    }
    return 0;
}

}  // namespace tessik
