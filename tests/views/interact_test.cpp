// The views' interactions on their settings, without a window: each row gives settings, a key, a band,
// a wheel step or a pointer position, and the settings (or the text) that come out. The numbers are
// those the windows' own tests see in the fields.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "analyser/views/spectrogram/interact.h"
#include "analyser/views/spectrum/interact.h"
#include "analyser/views/waveform/interact.h"
#include "core/plot/plotmap.h"

namespace {

// A mapping where pixel column x is sample (or frequency) x and pixel row y is the value top - y.
ViewPlace place(double top, double rate = 8000, std::uint32_t nsamples = 1000, std::uint16_t bytes = 1)
{
    ViewPlace at;
    at.map.x0 = 0;
    at.map.x1 = 1000;
    at.map.y0 = 0;
    at.map.y1 = 300;
    at.map.ax = 1;
    at.map.bx = 0;
    at.map.ay = -1;
    at.map.by = top;
    at.samplerate = rate;
    at.nsamples = nsamples;
    at.bytespersample = bytes;
    return at;
}

Band band(int x1, int y1, int x2, int y2)
{
    Band b;
    b.bandx1 = static_cast<std::int16_t>(x1);
    b.bandy1 = static_cast<std::int16_t>(y1);
    b.bandx2 = static_cast<std::int16_t>(x2);
    b.bandy2 = static_cast<std::int16_t>(y2);
    return b;
}

WaveformParams wave(double ymax, double ymin, double first, double segments)
{
    WaveformParams p;
    p.ymax = ymax;
    p.ymin = ymin;
    p.first = first;
    p.segments = segments;
    return p;
}

void expectlimits(const WaveformParams& got, const WaveformParams& want)
{
    EXPECT_EQ(got.ymax, want.ymax);
    EXPECT_EQ(got.ymin, want.ymin);
    EXPECT_EQ(got.first, want.first);
    EXPECT_EQ(got.segments, want.segments);
}

TEST(WaveformInteraction, KeysZoomAndMoveTheLimits)
{
    struct Row {
        const char* name;
        WaveformParams start;
        EventCode code;
        WaveformParams want;  // the drawing brings first and segments into the signal afterwards
    } rows[] = {
        {"A halves", wave(127, -128, 101, 400), EventCode::keyA, wave(127, -128, 101, 200)},
        {"A rounds down", wave(127, -128, 101, 401), EventCode::keyA, wave(127, -128, 101, 200)},
        {"A on 1 gives 0", wave(127, -128, 101, 1), EventCode::keyA, wave(127, -128, 101, 0)},
        {"R doubles", wave(127, -128, 101, 400), EventCode::keyR, wave(127, -128, 101, 800)},
        {"< back a quarter", wave(127, -128, 301, 400), EventCode::less, wave(127, -128, 201, 400)},
        {", back a quarter", wave(127, -128, 301, 400), EventCode::comma, wave(127, -128, 201, 400)},
        {"< before sample 1", wave(127, -128, 50, 400), EventCode::less, wave(127, -128, -50, 400)},
        {"< on a short segment", wave(127, -128, 50, 3), EventCode::less, wave(127, -128, 50, 3)},
        {"> forward a quarter", wave(127, -128, 301, 400), EventCode::greater, wave(127, -128, 401, 400)},
        {". forward a quarter", wave(127, -128, 301, 400), EventCode::period, wave(127, -128, 401, 400)},
        {"+ halves the range", wave(127, -128, 1, 999), EventCode::plus, wave(-0.5, -128, 1, 999)},
        {"- doubles the range", wave(127, -128, 1, 999), EventCode::minus, wave(382, -128, 1, 999)},
        {"up arrow", wave(127, -128, 1, 999), EventCode::arrowup, wave(190.75, -64.25, 1, 999)},
        {"down arrow", wave(127, -128, 1, 999), EventCode::arrowdown, wave(63.25, -191.75, 1, 999)},
        {"+ rounds as the field", wave(1, 0.123456789, 1, 999), EventCode::plus, wave(0.561728, 0.123456789, 1, 999)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::optional<WaveformParams> got = wavekey(r.start, r.code, place(200));
        ASSERT_TRUE(got);
        expectlimits(*got, r.want);
    }
    // Codes that are not the view's keys change nothing; S and the middle button send the segment.
    for (EventCode code : {typed('X'), EventCode::keyS, EventCode::arrowleft, EventCode::keyL})
        EXPECT_FALSE(wavekey(wave(127, -128, 1, 999), code, place(200)));
    // A step past the doubles' range leaves a value the fields refuse.
    EXPECT_TRUE(std::isinf(wavekey(wave(1e308, -1e307, 1, 999), EventCode::minus, place(200))->ymax));
}

TEST(WaveformInteraction, BandHomeWheelReadOutAndSegment)
{
    const ViewPlace at = place(200, 8000, 1000, 2);
    // The band's left edge, width, bottom and top.
    expectlimits(wavezoom(wave(127, -128, 1, 999), band(10, 20, 50, 80), at), wave(180, 120, 10, 40));
    expectlimits(wavezoom(wave(127, -128, 1, 999), band(-5, 20, 45, 80), at), wave(180, 120, 1, 50));
    // Home: the whole file and the sample size's range.
    expectlimits(wavehome(wave(5, 4, 300, 2), at), wave(32767, -32768, 1, 999));
    // The wheel halves around the pointer, and no zoom shows more than the signal.
    expectlimits(wavewheel(wave(127, -128, 101, 400), at, 301, 0, 0.5, false), wave(127, -128, 201, 200));
    expectlimits(wavewheel(wave(127, -128, 1, 999), at, 500, 0, 2, false), wave(127, -128, 1, 999));
    expectlimits(wavewheel(wave(100, -100, 1, 999), at, 0, 200, 0.5, true), wave(50, -50, 1, 999));
    // The read-out in samples or in seconds (sample 1 is time 0).
    WaveformParams p = wave(127, -128, 1, 999);
    EXPECT_EQ(wavereadout(p, at, 81, 150), "H=81 V=50");
    p.seconds = true;
    EXPECT_EQ(wavereadout(p, at, 81, 150), "H=0.01 V=50");
    // S: the spectrum's segment starts under the pointer, never before 0.
    EXPECT_EQ(wavesegment({}, at, 379).first, 379);
    EXPECT_EQ(wavesegment({}, at, -5).first, 0);
}

SpectrogramParams gram(double fmin, double fmax, double first = 1, double segments = 999)
{
    SpectrogramParams p;
    p.fmin = fmin;
    p.fmax = fmax;
    p.first = first;
    p.segments = segments;
    return p;
}

void expectlimits(const SpectrogramParams& got, const SpectrogramParams& want)
{
    EXPECT_EQ(got.fmin, want.fmin);
    EXPECT_EQ(got.fmax, want.fmax);
    EXPECT_EQ(got.first, want.first);
    EXPECT_EQ(got.segments, want.segments);
    EXPECT_EQ(got.logfrequency, want.logfrequency);
}

TEST(SpectrogramInteraction, KeysBandHomeWheelAndSegment)
{
    const ViewPlace at = place(8000, 16000, 1000);
    SpectrogramParams logaxis = gram(0, 8000);
    logaxis.logfrequency = true;
    struct Row {
        const char* name;
        SpectrogramParams start;
        EventCode code;
        SpectrogramParams want;
    } rows[] = {
        {"+ halves the band", gram(0, 8000), EventCode::plus, gram(0, 4000)},
        {"- doubles it", gram(1000, 5000), EventCode::minus, gram(1000, 9000)},
        {"< back a quarter", gram(0, 8000, 301, 400), EventCode::less, gram(0, 8000, 201, 400)},
        {"> forward a quarter", gram(0, 8000, 301, 400), EventCode::greater, gram(0, 8000, 401, 400)},
        {"A halves the stretch", gram(0, 8000, 1, 999), EventCode::keyA, gram(0, 8000, 1, 499)},
        {"R doubles it", gram(0, 8000, 1, 400), EventCode::keyR, gram(0, 8000, 1, 800)},
        {"up a quarter", gram(0, 8000), EventCode::arrowup, gram(2000, 10000)},
        {"down a quarter", gram(0, 8000), EventCode::arrowdown, gram(-2000, 6000)},
        {"L to the logarithmic axis", gram(0, 8000), EventCode::keyL, logaxis},
        // From the lowest bin drawn (16000 / 256) up by the root of the ratio.
        {"+ on the logarithmic axis", logaxis, EventCode::plus,
         [&] {
             SpectrogramParams r = logaxis;
             r.fmax = 707.107;
             return r;
         }()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto got = spectrogramkey(r.start, r.code, at);
        ASSERT_TRUE(got);
        expectlimits(*got, r.want);
    }
    EXPECT_FALSE(spectrogramkey(gram(0, 8000), EventCode::keyS, at));
    EXPECT_FALSE(spectrogramkey(gram(0, 8000), EventCode::arrowright, at));

    expectlimits(spectrogramzoom(gram(0, 8000), band(10, 1000, 50, 3000), at), gram(5000, 7000, 10, 40));
    expectlimits(spectrogramhome(gram(100, 200, 40, 3), at), gram(0, 8000, 1, 999));
    expectlimits(spectrogramwheel(gram(0, 8000, 101, 400), at, 301, 0, 0.5, false), gram(0, 8000, 201, 200));
    expectlimits(spectrogramwheel(gram(0, 4000), at, 0, 6000, 2, true), gram(0, 8000));  // not past rate / 2
    EXPECT_EQ(spectrogramreadout(gram(0, 8000), at, 81, 5000), "H=81 F=3000 Hz");

    SpectrogramParams limits = gram(300, 3000);
    limits.amin = 0.5;
    limits.amax = 90;
    const SpectrumParams q = spectrogramsegment({}, limits, at, 379);
    EXPECT_EQ(q.first, 379);
    EXPECT_EQ(q.fmin, 300);
    EXPECT_EQ(q.fmax, 3000);
    EXPECT_EQ(q.amin, 0.5);
    EXPECT_EQ(q.amax, 90);
}

SpectrumParams spec(int scale, double amin, double amax, double fmin = 0, double fmax = 8000)
{
    SpectrumParams p;
    p.scale = scale;
    p.amin = amin;
    p.amax = amax;
    p.fmin = fmin;
    p.fmax = fmax;
    return p;
}

TEST(SpectrumInteraction, AmplitudeKeysUnderEachScale)
{
    const struct {
        int scale;
        double amin, amax;
        EventCode code;
        double newmin, newmax;
    } rows[] = {
        {0, 0, 127, EventCode::plus, 0, 63.5},
        {0, 0, 63.5, EventCode::minus, 0, 127},
        {0, 0, 127, EventCode::arrowup, 31.75, 158.75},
        {0, 0, 127, EventCode::arrowdown, -31.75, 95.25},
        {1, 1, 100, EventCode::plus, 1, 30.25},
        {1, 1, 100, EventCode::minus, 1, 361},
        {1, 1, 100, EventCode::arrowup, 10.5625, 150.062},
        {1, 9, 100, EventCode::arrowdown, 1.5625, 68.0625},
        {1, 0.01, 100, EventCode::arrowdown, 0.01, 100},  // the bottom stops at 0.01, the span kept
        {1, 4, 100, EventCode::arrowdown, 0.01, 65.61},
        {2, 0.01, 100, EventCode::arrowup, 0.1, 1000},
        {2, 0.01, 100, EventCode::plus, 0.01, 1},
        {2, 0.01, 100, EventCode::minus, 0.01, 1e+06},
        {2, 0.01, 100, EventCode::arrowdown, 0.001, 10},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.scale << " " << r.amin << ".." << r.amax);
        const auto got = spectrumkey(spec(r.scale, r.amin, r.amax), r.code, place(200));
        ASSERT_TRUE(got);
        EXPECT_EQ(got->amin, r.newmin);
        EXPECT_EQ(got->amax, r.newmax);
    }
}

TEST(SpectrumInteraction, FrequencyAndSegmentKeysBandHomeAndWheel)
{
    const ViewPlace at = place(200, 16000);
    // Each key applied to what the one before left, as a user presses them in turn.
    const struct {
        EventCode code;
        double fmin, fmax;
    } steps[] = {{EventCode::keyA, 0, 4000},   {EventCode::keyR, 0, 8000},     {EventCode::comma, -2000, 6000},
                 {EventCode::period, 0, 8000}, {EventCode::less, -2000, 6000}, {EventCode::greater, 0, 8000}};
    SpectrumParams p = spec(0, 0, 127);
    for (const auto& s : steps) {
        p = spectrumkey(p, s.code, at).value();
        EXPECT_EQ(p.fmin, s.fmin);
        EXPECT_EQ(p.fmax, s.fmax);
    }
    // The segment by one sample or by the shift step; the drawing brings it back into the signal.
    p.first = 1;
    p.shift = 128;
    const struct {
        EventCode code;
        double first;
    } segment[] = {{EventCode::closebrace, 2},
                   {EventCode::closebracket, 130},
                   {EventCode::openbrace, 129},
                   {EventCode::openbracket, 1},
                   {EventCode::openbracket, -127}};
    for (const auto& s : segment) {
        p = spectrumkey(p, s.code, at).value();
        EXPECT_EQ(p.first, s.first);
    }
    EXPECT_TRUE(spectrumkey(p, EventCode::keyL, at)->logfrequency);
    EXPECT_FALSE(spectrumkey(p, EventCode::keyS, at));

    // The band: frequencies at its left and right edges, amplitudes at its bottom and top.
    const SpectrumParams z = spectrumzoom(spec(0, 0, 127), band(100, 50, 300, 150), at);
    EXPECT_EQ(z.fmin, 100);
    EXPECT_EQ(z.fmax, 300);
    EXPECT_EQ(z.amin, 50);
    EXPECT_EQ(z.amax, 150);
    const SpectrumParams h = spectrumhome(spec(0, 0, 127, 300, 400), at);
    EXPECT_EQ(h.fmin, 0);
    EXPECT_EQ(h.fmax, 8000);
    // The wheel: frequency around the pointer, within 0 .. rate / 2; amplitude freely.
    const SpectrumParams w = spectrumwheel(spec(0, 0, 127, 0, 8000), at, 2000, 0, 0.5, false);
    EXPECT_EQ(w.fmin, 1000);
    EXPECT_EQ(w.fmax, 5000);
    const SpectrumParams v = spectrumwheel(spec(0, 0, 100), at, 0, 150, 2, true);  // the value 50 stays
    EXPECT_EQ(v.amin, -50);
    EXPECT_EQ(v.amax, 150);
    EXPECT_EQ(spectrumreadout(spec(0, 0, 127), at, 440, 150), "F=440 Hz M=50");
    // On the logarithmic scale with the level relative to full scale (8 bits: 127): e^-1 less the offset is -50.8 dBFS.
    EXPECT_EQ(spectrumreadout(spec(2, 0.01, 127), at, 440, 201), "F=440 Hz M=0.367869 -50.8 dBFS");
}

}  // namespace
