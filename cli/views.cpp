/*
 * Draws a signal file's waveform, spectrogram or spectrum to a PNG without a window, or gives the
 * spectrum as CSV or as listed lines. checkoptions judges the options with no file at hand;
 * viewfile then reads the signal, builds the view's settings from the file's limits with the
 * options laid over them, and hands a drawing function to picture, which saves the result. The
 * settings functions convert the option texts again and let a ConversionError escape, so
 * checkoptions has to pass first. A LogCapture made at the start of viewfile supplies the reason
 * for most failures.
 */
#include "cli/views.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "analyser/model/export.h"
#include "analyser/model/palette.h"
#include "analyser/signal/readfile.h"
#include "analyser/views/spectrogram/spectrogram.h"
#include "analyser/views/spectrum/spectrum.h"
#include "analyser/views/waveform/waveform.h"
#include "cli/logcapture.h"
#include "core/dsp/fftlength.h"
#include "core/dsp/segmentspectra.h"
#include "core/plot/stretch.h"
#include "core/text/convert.h"
#include "core/text/printable.h"
#include "platform/app.h"
#include "platform/canvas.h"

namespace tessik {

namespace {

// The fields by their options: the caption of the field, and whether its text is an integer.
struct FieldOption {
    const char* option;
    const char* caption;
    bool integer;
};
// The option names are the keys of ViewOptions::fields. A name that checkoptions passes to its
// below or atleast1 checks must have an entry here, since they use the caption without testing for
// null.
const FieldOption fieldoptions[] = {
    {"first", "First sample", false},     {"segments", "Segments", false},      {"ymin", "Minimum signal", false},
    {"ymax", "Maximum signal", false},    {"fft", "FFT length", true},          {"shift", "Shift step", true},
    {"fmin", "Minimum frequency", false}, {"fmax", "Maximum frequency", false}, {"amin", "Minimum amplitude", false},
    {"amax", "Maximum amplitude", false},
};

// Null for a name that is not in the table; value then converts the text as a float, and
// checkoptions shows the option's name in place of a caption.
const FieldOption* fieldoption(const std::string& name)
{
    for (const FieldOption& f : fieldoptions)
        if (name == f.option)
            return &f;
    return nullptr;
}

// A field's text as the shell converts it (strings::ConversionError for one that is no number).
double value(const ViewOptions& o, const char* name, double otherwise)
{
    const auto it = o.fields.find(name);
    if (it == o.fields.end())
        return otherwise;
    const FieldOption* f = fieldoption(name);
    return f && f->integer ? strings::strtoint(it->second) : strings::strtofloat(it->second);
}

// Tells an option that was typed from one left at its default, which value alone cannot show.
bool given(const ViewOptions& o, const char* name)
{
    return o.fields.count(name) != 0;
}

// The one application of this process, made at the first picture: the canvas's text needs the
// toolkit's fonts, and no display is needed for them.
void ensureapplication()
{
    // It lives until the process ends: the toolkit's own statics outlive none of it then.
    static plat::Application* app = nullptr;
    // An application made elsewhere in the process is used as it is, and no second one is created.
    if (app || plat::Application::exists())
        return;
    // Static, so that the name and the argument array last as long as the application built on
    // them.
    static char name[] = "tessik";
    static char* argv[] = {name, nullptr};
    app = new plat::Application(1, argv, plat::Application::Display::none);
}

Outcome failure(const std::string& input, const std::string& why)
{
    Outcome r;
    r.errors.push_back("tessik: " + strings::printable(input) + ": " + why);
    return r;
}

// Why a file could not be read, in one line: the system's reason, or the walk's verdict.
std::string readfailure(const SignalRead& s, const LogCapture& log)
{
    if (!s.reason.empty())
        return s.reason;
    return log.last();
}

bool exists(const std::string& path)
{
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0;
}

// Draws onto a picture of the options' size and saves it; the outcome names the input.
template <class Draw>
Outcome picture(const ViewOptions& o, const std::string& input, const std::string& output, const char* view,
                LogCapture& log, Draw draw)
{
    // Must come before the picture is made, as drawing text on its canvas needs the application's
    // fonts.
    ensureapplication();
    // A width of 0 stands for no size given, and the height is then ignored too.
    const Size size = o.width > 0 ? Size{o.width, o.height} : windowsize(o.view);
    plat::Picture pic(size.width, size.height, o.ratio);
    const ViewDrawing d = draw(pic.canvas());
    // An unset plotted counts as a failure, just like false, and nothing is saved; the reason is
    // the last line the drawing logged.
    if (!d.plotted.value_or(false))
        return failure(input, log.last());
    const std::vector<std::uint8_t> png = pic.png();
    if (!saveexport(output, std::string(png.begin(), png.end()), std::string("Picture of the ") + view))
        return failure(input, log.last());
    // An Outcome without errors is the success; a picture has no text to print.
    return {};
}

}  // namespace

const char* viewname(View v)
{
    switch (v) {
    case View::waveform: return "waveform";
    case View::spectrogram: return "spectrogram";
    case View::spectrum: return "spectrum";
    }
    return "";
}

Size windowsize(View v)
{
    switch (v) {
    case View::waveform: return {1028, 315};
    case View::spectrogram: return {1029, 347};
    case View::spectrum: return {545, 377};
    }
    // Reached only by a value outside the enumeration; one pixel is still a size a picture can
    // have.
    return {1, 1};
}

std::string checkoptions(const ViewOptions& o)
{
    // Each text converts as its field's does.
    for (const auto& [name, text] : o.fields) {
        const FieldOption* f = fieldoption(name);
        try {
            // Called for its exception alone; the number is dropped and converted again where it
            // is needed.
            value(o, name.c_str(), 0);
        } catch (const strings::ConversionError& e) {
            return "--" + name + " (" + (f ? f->caption : name.c_str()) + "): " + e.what();
        }
    }
    // Compares a lower and an upper limit, where lodef and hidef say whether a limit left out has
    // a default known without a file. With --fmin 9000 alone, the upper limit is 8000 and the pair
    // is refused; with --ymin alone, the other limit depends on the file and the check passes.
    // Equal limits are refused too.
    const auto below = [&](const char* lo, const char* hi, double lodefault, double hidefault, bool lodef,
                           bool hidef) -> std::string {
        if (!(given(o, lo) || lodef) || !(given(o, hi) || hidef))
            return "";
        const double a = value(o, lo, lodefault), b = value(o, hi, hidefault);
        if (a < b)
            return "";
        return std::string(fieldoption(hi)->caption) + " must lie above " + fieldoption(lo)->caption + ": --" + lo +
            " " + strings::fmtlg(a) + ", --" + hi + " " + strings::fmtlg(b);
    };
    // An option left out passes. The message quotes the text as typed, not the converted number.
    const auto atleast1 = [&](const char* name, const char* what) -> std::string {
        if (!given(o, name) || value(o, name, 1) >= 1)
            return "";
        return std::string("--") + name + " " + o.fields.at(name) + ": " + fieldoption(name)->caption + " " + what;
    };
    // Each check below assigns its line and returns it if it is not empty, so the first fault
    // found is the one reported.
    std::string why;
    if (o.view == View::waveform) {
        if (!(why = below("ymin", "ymax", 0, 0, false, false)).empty())
            return why;
    } else {
        // The frequency limits start at 0 and 8000 Hz in every file.
        const SpectrogramParams start;
        // The spectrum shares this branch and is checked against the spectrogram's starting
        // limits.
        if (!(why = below("fmin", "fmax", start.fmin, start.fmax, true, true)).empty())
            return why;
        if (!(why = below("amin", "amax", 0, 0, false, false)).empty())
            return why;
        if (!(why = atleast1("fft", "must be at least 1 (it is rounded up to a power of two from 4 to 16384)")).empty())
            return why;
        if (!(why = atleast1("shift", "must be at least 1 sample")).empty())
            return why;
    }
    if (!(why = atleast1("first", "must be at least 1: samples are numbered from 1")).empty())
        return why;
    if (!(why = atleast1("segments", "must be at least 1")).empty())
        return why;
    // 0 passes because it selects the size of the view's window.
    if (o.width < 0 || o.height < 0 || o.width > 32767 || o.height > 32767)
        return "--size must be WIDTHxHEIGHT, each 1 to 32767 pixels";
    // Written as a negated range so that a NaN, which fails every comparison, is refused as well.
    if (!(o.ratio > 0 && o.ratio <= 16))
        return "--ratio must lie above 0 and at most 16 device pixels per logical pixel";
    if (o.view != View::spectrum && (o.csv || o.list))
        return "--csv and --list belong to the spectrum";
    if (o.csv && o.list)
        return "--csv and --list cannot be combined";
    return "";
}

WaveformParams waveformsettings(const ViewOptions& o, const SignalDesc& signal)
{
    WaveformParams p;
    p.seconds = o.seconds.value_or(p.seconds);
    p.grid = o.grid.value_or(p.grid);
    p.scales = o.scales;
    // Takes the switches set so far and returns complete settings for the file. The typed fields
    // must follow it, or the file's limits would replace them; a field left out keeps the value
    // found here.
    p = waveformread(readlimits(signal), p);
    p.first = value(o, "first", p.first);
    p.segments = value(o, "segments", p.segments);
    p.ymin = value(o, "ymin", p.ymin);
    p.ymax = value(o, "ymax", p.ymax);
    return p;
}

SpectrogramParams spectrogramsettings(const ViewOptions& o, const SignalDesc& signal)
{
    SpectrogramParams p;
    p.scale = o.scale.value_or(p.scale);
    p.window = o.window.value_or(p.window);
    p.palette = o.palette.value_or(p.palette);
    p.seconds = o.seconds.value_or(p.seconds);
    p.grid = o.grid.value_or(p.grid);
    p.logfrequency = o.logfrequency.value_or(p.logfrequency);
    p.scales = o.scales;
    p = spectrogramread(readlimits(signal), p);
    // The FFT length field keeps its text rounded up to a power of two once left.
    p.fftsize = fftlengthof(static_cast<long long>(value(o, "fft", p.fftsize)));
    p.shift = static_cast<int>(value(o, "shift", p.shift));
    p.fmin = value(o, "fmin", p.fmin);
    p.fmax = value(o, "fmax", p.fmax);
    p.first = value(o, "first", p.first);
    p.segments = value(o, "segments", p.segments);
    p.amin = value(o, "amin", p.amin);
    p.amax = value(o, "amax", p.amax);
    // Depends on both the scale and the final lower limit, so it has to come after every
    // assignment to either; earlier, a typed --amin would undo it.
    if (amplituderaised(p.scale, p.amin))
        p.amin = asvalue(lowestlogamplitude);
    return p;
}

SpectrumParams spectrumsettings(const ViewOptions& o, const SignalDesc& signal)
{
    SpectrumParams p;
    p.scale = o.scale.value_or(p.scale);
    p.window = o.window.value_or(p.window);
    p.grid = o.grid.value_or(p.grid);
    p.logfrequency = o.logfrequency.value_or(p.logfrequency);
    p.scales = o.scales;
    p.mode = o.mode;
    // As in the other two views, the choices go in before this call and the typed fields come
    // after it. A stretch length and a shift step are not taken here; viewfile gets those from the
    // spectrogram's settings when it needs several segments.
    p = spectrumread(readlimits(signal), p);
    p.fftsize = fftlengthof(static_cast<long long>(value(o, "fft", p.fftsize)));
    p.fmin = value(o, "fmin", p.fmin);
    p.fmax = value(o, "fmax", p.fmax);
    p.first = value(o, "first", p.first);
    p.amin = value(o, "amin", p.amin);
    p.amax = value(o, "amax", p.amax);
    if (amplituderaised(p.scale, p.amin))
        p.amin = asvalue(lowestlogamplitude);
    return p;
}

Outcome viewfile(const ViewOptions& o, const std::string& input, const std::string& output)
{
    LogCapture log;
    const SignalRead s = readsignalfile(input);
    if (!s.ok())
        return failure(input, readfailure(s, log));
    // Tested before any drawing or computing, so a refused output costs no work. An empty output
    // means a listing, which writes no file.
    if (!output.empty() && !o.force && exists(output))
        return failure(input, "the output " + strings::printable(output) + " exists: give --force to replace it");
    switch (o.view) {
    case View::waveform:
        // picture calls this once its canvas exists. The references it captures stay valid because
        // picture has finished with it when it returns.
        return picture(o, input, output, "waveform", log, [&](plat::Canvas& c) {
            WaveformParams p = waveformsettings(o, s.signal);
            return drawwaveform(c, s.signal, p, WaveformDrawing{});
        });
    case View::spectrogram:
        return picture(o, input, output, "spectrogram", log, [&](plat::Canvas& c) {
            SpectrogramParams p = spectrogramsettings(o, s.signal);
            return drawspectrogram(c, s.signal, p);
        });
    // The spectrum goes on below the switch, since it can end as a picture, a CSV file or a
    // listing, from one segment or from many.
    case View::spectrum: break;
    }
    const SpectrumParams p = spectrumsettings(o, s.signal);
    if (o.mode != 0) {
        // The average or the peak hold over the segments of the stretch that --first and --segments
        // name, with the FFT length, window and shift step given, each corrected as the spectrogram
        // corrects its fields.
        const SpectrogramParams g = spectrogramsettings(o, s.signal);
        // The two values are adjusted together, as where the stretch may end depends on where it
        // starts.
        double first = g.first, span = g.segments;
        clampstretch(first, span, static_cast<double>(s.signal.nsamples));
        SpectrumOver over;
        over.mode = o.mode == 2 ? SpectrumMode::peakhold : SpectrumMode::average;
        over.run.first = static_cast<std::int64_t>(first);
        // The span counts steps, so a first sample of 1 and 4095 steps end at sample 4096.
        over.run.last = over.run.first + static_cast<std::int64_t>(span);
        over.run.n = g.fftsize;
        // At least 1 keeps the segments moving forward, and at most the FFT length leaves no
        // samples skipped between neighbours: a shift of 2048 with a length of 1024 becomes 1024.
        over.run.shift = std::clamp(g.shift, 1, g.fftsize);
        over.run.window = g.window;
        const StatsSource source{s.signal.file, s.signal.bytespersample, s.signal.dataoffset, s.signal.identity};
        const std::atomic<bool> stop{false};
        const SpectraResult spectra = segmentspectra(source, over.run, stop, nullptr);
        if (spectra.end != StatsResult::End::done)
            return failure(
                input, spectra.end == StatsResult::End::changed ? "the file changed while it was read" : spectra.why);
        // A pointer into the local result, which must outlive each use of over; the listing, the
        // CSV and the picture all finish inside this block.
        over.spectra = &spectra.spectra;
        if (o.list) {
            // The capture may already hold lines from the reading, so only those added after this
            // point belong to the listing.
            const std::size_t from = log.lines.size();
            listspectrum(s.signal, over);
            Outcome r;
            for (std::size_t i = from; i < log.lines.size(); ++i)
                r.out += log.lines[i] + "\n";
            return r;
        }
        if (o.csv) {
            if (!saveexport(output, spectrumcsv(s.signal, p, over), "Spectrum"))
                return failure(input, log.last());
            return {};
        }
        return picture(o, input, output, "spectrum", log, [&](plat::Canvas& c) {
            // p is const and shared by the branches, so the drawing gets a copy of its own that it
            // may change.
            SpectrumParams q = p;
            return drawspectrum(c, s.signal, q, nullptr, &over);
        });
    }
    if (o.list) {
        const std::size_t from = log.lines.size();
        listspectrum(s.signal, p);
        Outcome r;
        // No new line means there was nothing to show, and an empty success would hide that from
        // the user.
        if (log.lines.size() == from)
            return failure(input, "nothing to list");
        // A file that could not be opened again ends the listing with the reason.
        for (std::size_t i = from; i < log.lines.size(); ++i)
            r.out += log.lines[i] + "\n";
        return r;
    }
    if (o.csv) {
        // Unlike the form for several segments, which works from spectra already computed, this
        // one can come back empty, and the reason is then in the log.
        const std::optional<std::string> csv = spectrumcsv(s.signal, p);
        if (!csv)
            return failure(input, log.last());
        if (!saveexport(output, *csv, "Spectrum"))
            return failure(input, log.last());
        return {};
    }
    return picture(o, input, output, "spectrum", log, [&](plat::Canvas& c) {
        SpectrumParams q = p;
        return drawspectrum(c, s.signal, q);
    });
}

// Tries the places in order and stops at the first palette file that exists, even if it fails to
// load: a damaged file in the working folder is reported, not passed over for the installed one.
// lines is written only on failure.
bool loadcolours(int choice, const std::string& programpath, std::vector<std::string>& lines)
{
    LogCapture log;
    // The bare name is looked up in the working folder. For a choice other than 0 it is the single
    // place, and it goes to loadpalette with no test that the file exists.
    std::vector<std::string> places = {palettefile};
    if (choice == 0) {
        // Beside the program (the build's run folder), then the installed data folder.
        char self[4096];
        // readlink adds no terminating zero, so the string is built from the returned length; if
        // it fails, the path the caller passed stands in.
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        std::string exe = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : programpath;
        // For /usr/bin/tessik the folder is /usr/bin and the data folder becomes
        // /usr/bin/../share/tessik/. A path without a slash gives the working folder.
        const std::string dir = exe.find('/') == std::string::npos ? "." : exe.substr(0, exe.find_last_of('/'));
        places.push_back(dir + "/" + palettefile);
        places.push_back(dir + "/../share/tessik/" + palettefile);
    }
    for (const std::string& place : places) {
        if (choice == 0 && place != palettefile && !exists(place))
            continue;
        if (choice == 0 && place == palettefile && !exists(place))
            continue;
        // Drops earlier lines, so that the caller gets those of this attempt alone.
        log.lines.clear();
        if (loadpalette(choice, place.c_str()))
            return true;
        lines = log.lines;
        return false;
    }
    // No palette file anywhere: the window's lines for the working folder's name.
    log.lines.clear();
    // Called for the lines it logs; its result is not used. Only choice 0 gets here, as for any
    // other choice the loop returns at its first place.
    loadpalette(choice, palettefile);
    lines = log.lines;
    return false;
}

}  // namespace tessik
