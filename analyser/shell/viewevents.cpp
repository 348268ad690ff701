#include "analyser/shell/viewevents.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "analyser/dsp/windowing.h"
#include "analyser/model/log.h"
#include "analyser/model/state.h"
#include "analyser/model/upcalls.h"
#include "analyser/model/windows.h"
#include "analyser/shell/viewfields.h"
#include "analyser/signal/spectra.h"
#include "analyser/signal/stats.h"
#include "analyser/signal/summary.h"
#include "analyser/views/band.h"
#include "analyser/views/fields.h"
#include "analyser/views/plotframe.h"
#include "analyser/views/spectrogram/interact.h"
#include "analyser/views/spectrogram/spectrogram.h"
#include "analyser/views/spectrum/interact.h"
#include "analyser/views/spectrum/spectrum.h"
#include "analyser/views/viewevent.h"
#include "analyser/views/waveform/interact.h"
#include "analyser/views/waveform/waveform.h"
#include "core/plot/stretch.h"
#include "core/text/convert.h"
#include "core/text/format.h"
#include "platform/canvas.h"
#include "platform/ui.h"

namespace {

// ---- the paint actions' corrections of the fields ----

// The waveform's stretch brought into the file, each correction written back into its field. A file
// of one sample leaves txdelta 0: no range to draw.
void clampsegment(double nsamples)
{
    clampstretch(CountField{*fpwave->txmin}, CountField{*fpwave->txdelta}, nsamples);
}

// The spectrogram's shift step within 1..n and its stretch within the file, each correction written
// back into its field.
void correctfields(int n)
{
    Tfpspectrum& p = *fpspectrum;
    const int shift = strings::strtoint(p.tshift->text());
    if (shift > n)
        p.tshift->setText(strings::fmtd(n));
    else if (shift < 1)  // the segment loop steps by the shift: zero would never end
        p.tshift->setText(strings::fmtd(1));
    clampstretch(CountField{*p.tsmin}, CountField{*p.tsdelta}, state().nsamples);
}

// Brings the spectrum's "First sample" into the signal: a number below 1 becomes "1"; then one above
// nsamples becomes nsamples - 1, but never less than 1 (a one-sample file keeps its only sample
// instead of moving before the data). Written in full, not rounded to six digits.
void guardfirstsample()
{
    plat::Edit* field = fpfft->tfftsmin;
    if (strings::strtofloat(field->text()) < 1)
        field->setText(strings::fmtcount(1));
    const double nsamples = state().nsamples;
    if (strings::strtofloat(field->text()) > nsamples)
        field->setText(strings::fmtcount(nsamples - 1 >= 1 ? nsamples - 1 : 1));
}

// The spectrum's average or peak hold (key V): over the segments the spectrogram's fields name, with
// its FFT length, window and shift step, each field first corrected as the spectrogram's drawing
// corrects it; the spectra when they are ready. Nothing in the mode of one segment.
std::optional<SpectrumOver> spectrumover(int mode)
{
    if (mode != 1 && mode != 2)
        return std::nullopt;
    correctfields(fftlength());
    const SpectrogramParams g = spectrogramparams();
    SpectrumOver o;
    o.mode = mode == 2 ? SpectrumMode::peakhold : SpectrumMode::average;
    o.run.first = static_cast<std::uint32_t>(g.first);
    o.run.last = o.run.first + static_cast<std::uint32_t>(g.segments);
    o.run.shift = g.shift;
    o.run.n = fftlength();
    o.run.window = g.window;
    o.spectra = readyspectra(o.run);
    return o;
}

// ---- the interactions: settings read from the fields, changed ones written back ----

// Writes the limits that changed from `before` to `after` as one change: true when it stood, false
// when a value was refused and every field is as it was.
template <class P> bool setlimits(const P& before, const P& after)
{
    FieldChange change;
    writelimits(before, after);
    return !change.refused();
}

// What a view's interaction is made of, for the handlers below.
template <class P> struct Kit {
    P (*read)();           // the settings from the fields
    P (*choices)();        // the choices and switches alone (the read-out reads no field's text)
    ViewPlace (*place)();  // where the view's last drawing put the signal
    std::optional<P> (*key)(const P&, EventCode, const ViewPlace&);
    P (*zoom)(const P&, const Band&, const ViewPlace&);
    P (*home)(const P&, const ViewPlace&);
    P (*wheel)(const P&, const ViewPlace&, int, int, double, bool);
    std::string (*readout)(const P&, const ViewPlace&, int, int);
};

template <const auto& K> bool zoomglue(const Band& b)
{
    const auto p = K.read();
    return setlimits(p, K.zoom(p, b, K.place()));
}

template <const auto& K> bool homeglue()
{
    const auto p = K.read();
    return setlimits(p, K.home(p, K.place()));
}

template <const auto& K> std::string readoutglue(std::int16_t px, std::int16_t py)
{
    return K.readout(K.choices(), K.place(), px, py);
}

// A key of the view's own: redraw when its change stood. A code that is no key of the view reads no
// field.
template <const auto& K> ViewAfter keyglue(EventCode code)
{
    const ViewPlace at = K.place();
    if (!K.key({}, code, at))
        return ViewAfter::nothing;
    const auto p = K.read();
    const auto r = K.key(p, code, at);
    return setlimits(p, *r) ? ViewAfter::redraw : ViewAfter::nothing;
}

// Each step away from the user halves the range, each toward the user doubles it; Shift pans by a
// quarter per step, as "<" and ">" do.
template <const auto& K> bool wheelglue(int px, int py, int steps, bool shift, bool ctrl)
{
    const auto p = K.read();
    const ViewPlace at = K.place();
    auto r = p;
    if (shift) {
        const EventCode code = steps > 0 ? EventCode::less : EventCode::greater;
        for (int i = 0; i < std::abs(steps); ++i)
            r = K.key(r, code, at).value_or(r);
    } else {
        r = K.wheel(p, at, px, py, std::pow(steps > 0 ? 0.5 : 2.0, std::abs(steps)), ctrl);
    }
    return setlimits(p, r);
}

// ---- the waveform ----

const Kit<WaveformParams> wavekit{waveformparams, waveformchoices, waveformplace, wavekey,
                                  wavezoom,       wavehome,        wavewheel,     wavereadout};

ViewAfter wavecommand(EventCode code, std::int16_t px, std::int16_t)
{
    if (code == EventCode::middledown || code == EventCode::keyS) {
        // The segment under the pointer goes to the spectrum view.
        const SpectrumParams q = spectrumparams();
        setlimits(q, wavesegment(q, waveformplace(), px));
        showspectrum();
        return ViewAfter::nothing;
    }
    if (code == EventCode::keyM) {
        const WaveformParams p = waveformparams();
        logstats(p.first, p.segments);
        return ViewAfter::nothing;
    }
    return keyglue<wavekit>(code);
}

const ViewEvents waveview{&AnalysisState::waveplotted,
                          &AnalysisState::wavedrawn,
                          "the waveform",
                          "press Apply in Waveform parameters",
                          &AnalysisState::waveinput,
                          []() -> plat::Canvas& { return fwave->cwave->canvas(); },
                          plotwaveform,
                          zoomglue<wavekit>,
                          readoutglue<wavekit>,
                          &AnalysisState::wavemap,
                          2,
                          wavecommand,
                          waveformlimittexts,
                          restorewaveformlimits,
                          homeglue<wavekit>,
                          wheelglue<wavekit>};

// ---- the spectrogram ----

const Kit<SpectrogramParams> spectrogramkit{spectrogramparams, spectrogramchoices, spectrogramplace,
                                            spectrogramkey,    spectrogramzoom,    spectrogramhome,
                                            spectrogramwheel,  spectrogramreadout};

ViewAfter spectrogramcommand(EventCode code, std::int16_t px, std::int16_t)
{
    if (code == EventCode::middledown || code == EventCode::keyS) {
        // The segment under the pointer, with the spectrogram's limits, goes to the spectrum view.
        const SpectrumParams q = spectrumparams();
        setlimits(q, spectrogramsegment(q, spectrogramparams(), spectrogramplace(), px));
        showspectrum();
        return ViewAfter::nothing;
    }
    if (code == EventCode::keyM) {
        const SpectrogramParams p = spectrogramparams();
        logstats(p.first, p.segments);
        return ViewAfter::nothing;
    }
    return keyglue<spectrogramkit>(code);
}

const ViewEvents spectrogramview{&AnalysisState::spectrogramplotted,
                                 &AnalysisState::spectrogramdrawn,
                                 "the spectrogram",
                                 "press Apply in Spectrogram parameters",
                                 &AnalysisState::spectrograminput,
                                 []() -> plat::Canvas& { return fspectrum->cspectrum->canvas(); },
                                 plotspectrogram,
                                 zoomglue<spectrogramkit>,
                                 readoutglue<spectrogramkit>,
                                 &AnalysisState::spectrogrammap,
                                 1,
                                 spectrogramcommand,
                                 spectrogramlimittexts,
                                 restorespectrogramlimits,
                                 homeglue<spectrogramkit>,
                                 wheelglue<spectrogramkit>};

// ---- the spectrum ----

const Kit<SpectrumParams> spectrumkit{spectrumparams, spectrumchoices, spectrumplace, spectrumkey,
                                      spectrumzoom,   spectrumhome,    spectrumwheel, spectrumreadout};

ViewAfter spectrumcommand(EventCode code, std::int16_t px, std::int16_t py)
{
    if (code == EventCode::middledown) {
        // A second read-out key here.
        showreadout(ffft->cfft->canvas(), state().spectrummap, 1, readoutglue<spectrumkit>(px, py));
        return ViewAfter::nothing;
    }
    if (code == typed('\x1b') && spectrarunning()) {
        // Escape stops an average or a peak hold being computed: the one segment is shown again.
        cancelspectra();
        state().spectrummode = 0;
        logprintf("The spectrum over the segments was stopped; it shows one segment again");
        return ViewAfter::redraw;
    }
    return keyglue<spectrumkit>(code);
}

const ViewEvents spectrumview{&AnalysisState::spectrumplotted,
                              &AnalysisState::spectrumdrawn,
                              "the spectrum",
                              "press Plot in Spectrum parameters (or s over another view)",
                              &AnalysisState::spectruminput,
                              []() -> plat::Canvas& { return ffft->cfft->canvas(); },
                              plotspectrum,
                              zoomglue<spectrumkit>,
                              readoutglue<spectrumkit>,
                              &AnalysisState::spectrummap,
                              1,
                              spectrumcommand,
                              spectrumlimittexts,
                              restorespectrumlimits,
                              homeglue<spectrumkit>,
                              wheelglue<spectrumkit>};

}  // namespace

void plotwaveform()
{
    AnalysisState& st = state();
    if (st.signalok == 0)
        return;
    // The fields' own corrections first, each written back, as the drawing's steps read them.
    clampsegment(static_cast<double>(st.nsamples));
    WaveformParams p = waveformparams();

    WaveformDrawing how;
    how.band = &st.waveinput.band;
    how.summary = signalsummary();
    // Right after a read the summary is still being built: a stretch longer than the window can read
    // at once is drawn when it is ready (the frame meanwhile), so the window never waits on the file.
    const auto first = static_cast<std::int64_t>(p.first);
    const auto last = first + static_cast<std::int64_t>(p.segments);
    if (last - first + 1 > directsamples && summarybuilding()) {
        how.frameonly = true;
        aftersummary([] {
            if (fwave)
                fwave->cwave->invalidate();
        });
    }
    const ViewDrawing d = drawwaveform(fwave->cwave->canvas(), currentsignal(), p, how);
    if (d.map)
        st.wavemap = *d.map;
    if (d.plotted)
        st.waveplotted = *d.plotted ? 1 : 0;
    if (st.waveplotted)
        st.wavedrawn = st.signalidentity;
}

void plotspectrogram()
{
    AnalysisState& st = state();
    if (!st.signalok)
        return;
    // The fields' own corrections first, each written back, as the drawing's steps read them.
    correctfields(fftlength());
    SpectrogramParams p = spectrogramparams();
    const ViewDrawing d =
        drawspectrogram(fspectrum->cspectrum->canvas(), currentsignal(), p, &st.spectrograminput.band);
    if (d.map)
        st.spectrogrammap = *d.map;
    if (d.levelscale) {
        st.levelscale = *d.levelscale;
        st.leveloffset = *d.leveloffset;
    }
    if (d.plotted)
        st.spectrogramplotted = *d.plotted ? 1 : 0;
    if (st.spectrogramplotted)
        st.spectrogramdrawn = st.signalidentity;
}

void plotspectrum()
{
    AnalysisState& st = state();
    if (!st.signalok)
        return;
    // The field's own guard first, written back, as the drawing's steps read it.
    guardfirstsample();
    SpectrumParams p = spectrumparams();
    const std::optional<SpectrumOver> over = spectrumover(p.mode);
    if (over && !over->spectra) {
        // Computed in the background, the caption saying how far it came; drawn when ready.
        startspectra(
            over->run,
            [o = *over, log = p.logfrequency](int percent) {
                if (ffft)
                    ffft->setCaption(withaxisnote(overcaption(o) + strings::format(": %d %%", percent), log));
            },
            [] {
                if (ffft)
                    ffft->cfft->invalidate();
            });
    }
    const ViewDrawing d =
        drawspectrum(ffft->cfft->canvas(), currentsignal(), p, &st.spectruminput.band, over ? &*over : nullptr);
    if (d.caption)
        ffft->setCaption(*d.caption);
    if (d.map)
        st.spectrummap = *d.map;
    if (d.plotted)
        st.spectrumplotted = *d.plotted ? 1 : 0;
    if (st.spectrumplotted)
        st.spectrumdrawn = st.signalidentity;
}

// The spectrum over the segments as it is drawn, ready; nothing in the mode of one segment. Spectra
// not yet ready are computed as a drawing computes them, and one line says so.
std::optional<SpectrumOver> readyover(const char* action)
{
    const std::optional<SpectrumOver> over = spectrumover(state().spectrummode);
    if (!over || over->spectra)
        return over;
    logprintf("%s: the %s is being computed; try again once it is drawn", action, overcaption(*over).c_str());
    if (ffft)
        ffft->cfft->invalidate();  // its drawing starts the computation
    return over;
}

void listspectrum()
{
    if (!state().signalok)
        return;
    guardfirstsample();
    if (const std::optional<SpectrumOver> over = readyover("List")) {
        if (over->spectra)
            listspectrum(currentsignal(), *over);
        return;
    }
    listspectrum(currentsignal(), spectrumsegmentparams());
}

std::optional<std::string> spectrumcsv()
{
    if (!state().signalok)
        return std::nullopt;
    guardfirstsample();
    if (const std::optional<SpectrumOver> over = readyover("Save as CSV")) {
        if (!over->spectra)
            return std::nullopt;
        return spectrumcsv(currentsignal(), spectrumparams(), *over);
    }
    return spectrumcsv(currentsignal(), spectrumsegmentparams());
}

void waveevent(EventCode code, int x, int y)
{
    viewevent(waveview, code, x, y);
}

plat::HoverTip wavehover(int x, int y)
{
    return viewhover(waveview, x, y);
}

void wavewheel(int x, int y, int steps, bool shift, bool ctrl)
{
    viewwheel(waveview, x, y, steps, shift, ctrl);
}

void spectrogramevent(EventCode code, int x, int y)
{
    viewevent(spectrogramview, code, x, y);
}

plat::HoverTip spectrogramhover(int x, int y)
{
    return viewhover(spectrogramview, x, y);
}

void spectrogramwheel(int x, int y, int steps, bool shift, bool ctrl)
{
    viewwheel(spectrogramview, x, y, steps, shift, ctrl);
}

void spectrumevent(EventCode code, int x, int y)
{
    viewevent(spectrumview, code, x, y);
}

plat::HoverTip spectrumhover(int x, int y)
{
    return viewhover(spectrumview, x, y);
}

void spectrumwheel(int x, int y, int steps, bool shift, bool ctrl)
{
    viewwheel(spectrumview, x, y, steps, shift, ctrl);
}
