#include "analyser/shell/playback.h"

#include "analyser/model/windows.h"
#include "analyser/signal/samples.h"
#include "platform/background.h"
#include "platform/sound.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "analyser/model/log.h"
#include "analyser/model/state.h"

namespace {

// The stretch that P started last, while its cursor moves.
struct Shown {
    unsigned long long sound = 0;  // its number with the player; 0 when none
    std::int64_t first = 0;        // its first sample
    std::int64_t last = 0;         // its last sample
    std::string file;              // the signal it belongs to
    fileio::FileIdentity identity;
    plat::Ticker* ticker = nullptr;  // made at the first P, once the application runs
};

Shown& shown()
{
    static Shown s;
    return s;
}

// Cursor frames a second: the line moves at least 30 times a second.
constexpr int cursorms = 25;

void hidecursor()
{
    if (fwave && fwave->cwave)
        fwave->cwave->setMarker(-1, 0, 0);
    if (fspectrum && fspectrum->cspectrum)
        fspectrum->cspectrum->setMarker(-1, 0, 0);
}

void endshown()
{
    Shown& s = shown();
    s.sound = 0;
    if (s.ticker)
        s.ticker->stop();
    hidecursor();
}

// The line at `sample` over a view that holds a drawing and shows that sample; none over another.
void placecursor(plat::PaintBox* box, std::int16_t plotted, const PlotMap& map, double sample)
{
    if (!box)
        return;
    const double x = map.ax * sample + map.bx;
    if (!plotted || !std::isfinite(x) || x < map.x0 || x > map.x1) {
        box->setMarker(-1, 0, 0);
        return;
    }
    box->setMarker(static_cast<int>(std::lround(x)), map.y0, map.y1);
}

}  // namespace

void playshown(ShownView view)
{
    Shown& s = shown();
    if (s.sound != 0) {
        const auto now = plat::soundposition();
        if (now && now->sound == s.sound) {
            stopplaying();
            return;
        }
    }
    const AnalysisState& st = state();
    const bool wave = view == ShownView::waveform;
    if (!st.signalok) {
        logprintf("Nothing to play: no signal has been read");
        return;
    }
    if (!(wave ? st.waveplotted : st.spectrogramplotted)) {
        logprintf("Nothing to play: the %s shows no drawing", wave ? "waveform" : "spectrogram");
        return;
    }
    // The samples at the plot's left and right edges.
    const PlotMap& map = wave ? st.wavemap : st.spectrogrammap;
    const double lo = (map.x0 - map.bx) / map.ax, hi = (map.x1 - map.bx) / map.ax;
    if (!std::isfinite(lo) || !std::isfinite(hi) || std::fabs(lo) > 9e15 || std::fabs(hi) > 9e15) {
        logprintf("Nothing to play: the %s shows no stretch of samples", wave ? "waveform" : "spectrogram");
        return;
    }
    const auto from = static_cast<std::int64_t>(std::llround(std::min(lo, hi)));
    const auto to = static_cast<std::int64_t>(std::llround(std::max(lo, hi)));
    const std::int64_t first = std::max<std::int64_t>(from, 1);
    const std::int64_t last = std::min<std::int64_t>(to, st.nsamples);
    if (first > last) {
        logprintf("Nothing to play: samples %lld to %lld lie outside the file's %lld samples",
                  static_cast<long long>(from), static_cast<long long>(to), static_cast<long long>(st.nsamples));
        return;
    }
    // Only the file the reader read: its lines when it is gone or another file now.
    if (!opensignal())
        return;
    closesignal();

    plat::PcmStretch stretch;
    stretch.name = st.currentfile;
    stretch.bytes = st.bytespersample;
    stretch.offset = st.dataoffset + static_cast<std::uint64_t>(first - 1) * st.bytespersample;
    stretch.count = static_cast<std::uint64_t>(last - first + 1);
    stretch.rate = st.samplerate >= 4294967295.0 ? 4294967295u
                                                 : static_cast<std::uint32_t>(std::max(0.0, std::round(st.samplerate)));
    std::string why;
    const unsigned long long sound = plat::playstretch(stretch, &why);
    if (sound == 0) {
        endshown();
        logprintf("Cannot play %s: %s", st.currentfile.c_str(), why.c_str());
        return;
    }
    s.sound = sound;
    s.first = first;
    s.last = last;
    s.file = st.currentfile;
    s.identity = st.signalidentity;
    if (!s.ticker)
        s.ticker = new plat::Ticker;  // kept for the program's life, as the windows are
    s.ticker->start(cursorms, cursorframe);
    cursorframe();
    logprintf("Playing samples %lld to %lld of %s: P or Escape stops", static_cast<long long>(first),
              static_cast<long long>(last), st.currentfile.c_str());
}

void stopplaying()
{
    if (plat::soundplaying())
        plat::playsound(nullptr);
    endshown();
}

void cursorframe()
{
    Shown& s = shown();
    const AnalysisState& st = state();
    const auto now = plat::soundposition();
    if (s.sound == 0 || !now || now->sound != s.sound) {
        endshown();
        return;
    }
    if (!st.signalok || st.currentfile != s.file || st.signalidentity != s.identity) {
        stopplaying();  // another signal: its views are not what plays
        return;
    }
    const double sample = std::min(static_cast<double>(s.first) + std::floor(now->heard), static_cast<double>(s.last));
    placecursor(fwave ? fwave->cwave : nullptr, st.waveplotted, st.wavemap, sample);
    placecursor(fspectrum ? fspectrum->cspectrum : nullptr, st.spectrogramplotted, st.spectrogrammap, sample);
}

void mediaplayerClick(plat::MediaButton button)
{
    if (button == plat::MediaButton::Play) {
        const std::string name = fsound->tsound->text();
        std::string why;
        if (!plat::playsound(name.c_str(), &why))
            logprintf("Cannot play %s: %s", name.c_str(), why.c_str());
    } else if (button == plat::MediaButton::Stop) {
        plat::playsound(nullptr);
    }
}
