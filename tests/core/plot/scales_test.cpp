// The labelled scales on plain values: which grid lines carry which labels and unit for samples,
// seconds, long times, linear and logarithmic frequencies and the three amplitude scales; the
// choice of labels that do not overlap; and the rectangle shrunk for them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/plot/scales.h"

namespace {

// The labelled ticks of an axis as "value=text" (values with "%g", a sum's rounding next to 0 as 0),
// the unlabelled ones left out.
std::vector<std::string> labels(const AxisTicks& a)
{
    std::vector<std::string> out;
    for (const Tick& t : a.ticks)
        if (!t.text.empty()) {
            char v[32];
            // "%g" keeps six significant digits, so 10000000 is compared as "1e+07" and 18000.01
            // as "18000". The cut at 1e-9 lies far below the finest tick in the tables, 0.00001,
            // so it turns a rounding remainder or a negative zero into 0 without swallowing a real
            // tick.
            std::snprintf(v, sizeof v, "%g", std::fabs(t.value) < 1e-9 ? 0.0 : t.value);
            out.push_back(std::string(v) + "=" + t.text);
        }
    return out;
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(Scales, TimeAxisInSamplesSecondsAndHours)
{
    const struct Case {
        const char* what;
        double lo, hi;
        // False counts samples; true measures seconds, which switch to the h:mm:ss clock for a
        // long stretch (0..600) and also for a short one that lies late (3605..3630).
        bool seconds;
        const char* unit;
        Strings expected;
    } cases[] = {
        {"samples 1..10000: the grid's thousands",
         1,
         10000,
         false,
         "sample",
         {"1000=1000", "2000=2000", "3000=3000", "4000=4000", "5000=5000", "6000=6000", "7000=7000", "8000=8000",
          "9000=9000"}},
        {"samples of a 10-minute file at 44.1 kHz: in full, never with an exponent",
         1,
         26460001,
         false,
         "sample",
         {"1e+07=10000000", "2e+07=20000000"}},
        {"seconds 0..0.999875: tenths",
         0,
         0.999875,
         true,
         "time (s)",
         {"0.1=0.1", "0.2=0.2", "0.3=0.3", "0.4=0.4", "0.5=0.5", "0.6=0.6", "0.7=0.7", "0.8=0.8", "0.9=0.9"}},
        {"seconds 2.5..2.535: hundredths", 2.5, 2.535, true, "time (s)", {"2.51=2.51", "2.52=2.52", "2.53=2.53"}},
        {"seconds 0..600: ten minutes reach the clock, by whole minutes",
         0,
         600,
         true,
         "time (h:mm:ss)",
         {"60=0:01:00", "120=0:02:00", "180=0:03:00", "240=0:04:00", "300=0:05:00", "360=0:06:00", "420=0:07:00",
          "480=0:08:00", "540=0:09:00"}},
        {"ten hours: by hours",
         0,
         36000,
         true,
         "time (h:mm:ss)",
         {"3600=1:00:00", "7200=2:00:00", "10800=3:00:00", "14400=4:00:00", "18000=5:00:00", "21600=6:00:00",
          "25200=7:00:00", "28800=8:00:00", "32400=9:00:00"}},
        {"ten hours and a half: by two hours, at most ten steps",
         0,
         37800,
         true,
         "time (h:mm:ss)",
         {"7200=2:00:00", "14400=4:00:00", "21600=6:00:00", "28800=8:00:00", "36000=10:00:00"}},
        {"40 ms at five hours: milliseconds",
         18000.005,
         18000.045,
         true,
         "time (h:mm:ss)",
         {"18000=5:00:00.010", "18000=5:00:00.020", "18000=5:00:00.030", "18000=5:00:00.040"}},
        {"25 seconds at an hour: whole seconds", 3605, 3630, true, "time (h:mm:ss)", {"3610=1:00:10", "3620=1:00:20"}},
    };
    // The step follows the span, not the position. 0..36000 holds ten steps of 3600 and goes by
    // hours; 37800 / 3600 = 10.5 is more than ten, so the step becomes 7200. A span of 0.04 s
    // steps by 0.01, which brings milliseconds into the text. A line that falls on a limit is left
    // out, so ten hours end at 9:00:00.
    for (const Case& k : cases) {
        // The expectations are shared by all rows, so a failure could not be told from its source
        // line; the trace adds the row's description.
        SCOPED_TRACE(k.what);
        const AxisTicks a = timeticks(k.lo, k.hi, k.seconds);
        EXPECT_EQ(a.unit, k.unit);
        // (The values at five hours differ below "%g"'s digits; their labels tell them apart.)
        EXPECT_EQ(labels(a), k.expected);
    }
}

// At five hours the table above sees the same "18000" for four different ticks, so a tick slightly
// out of place would pass there. Here the values themselves are compared with the limits.
TEST(Scales, FortyMillisecondsAtFiveHoursLieInsideTheirSpan)
{
    const AxisTicks a = timeticks(18000.005, 18000.045, true);
    // An empty list would let the loop below pass without checking anything, so the test stops
    // here instead.
    ASSERT_FALSE(a.ticks.empty());
    for (const Tick& t : a.ticks) {
        // Strict on both sides: a line exactly on a limit would coincide with the edge of the
        // plot, and the grid draws none there.
        EXPECT_GT(t.value, 18000.005);
        EXPECT_LT(t.value, 18000.045);
    }
}

TEST(Scales, LinesOfAnAxisAreTheFramesGridLines)
{
    // Every tick lies on a line of the frame's own grid walk, in its order, and no line is missing.
    const struct Case {
        double lo, hi;
        int scale;
        bool vertical;
    } cases[] = {{-128, 127, scalelinear, true}, {-32768, 32767, scalelinear, true}, {1, 10000, scalelinear, false},
                 {0.01, 127, scalelog, true},    {10, 22050, scalelog, false},       {0.01, 127, scalesqrt, true}};
    for (const Case& k : cases) {
        // The reference values, collected from the grid functions in the order they report them.
        std::vector<double> walk;
        const auto add = [&](GridLine g) { walk.push_back(g.value); };
        // The vertical walk takes no scale and steps linearly. A logarithmic horizontal axis
        // therefore gets its reference from the horizontal walk, which does take one; the
        // 10..22050 row goes that way.
        if (k.vertical)
            forhorizontalgrid(k.lo, k.hi, k.scale, add);
        else if (k.scale == scalelog)
            forhorizontalgrid(k.lo, k.hi, scalelog, add);
        else
            forverticalgrid(k.lo, k.hi, add);
        // Only tick values are compared here, so the full scale of 0, which affects the labels,
        // plays no part.
        const AxisTicks a = amplitudeticks(k.lo, k.hi, k.scale, 0, k.vertical);
        std::vector<double> ticks;
        for (const Tick& t : a.ticks)
            ticks.push_back(t.value);
        // The doubles must match exactly, without a tolerance. Ticks computed another way, say as
        // a multiple of the step instead of the walk's own arithmetic, could differ in the last
        // bit and fail.
        EXPECT_EQ(ticks, walk) << k.lo << ".." << k.hi;
    }
}

TEST(Scales, FrequencyAxisInHertzKilohertzAndDecades)
{
    const struct Case {
        const char* what;
        double lo, hi;
        int scale;
        bool vertical;
        const char* unit;
        Strings expected;
    } cases[] = {
        {"0..4000 Hz, linear: kHz", 0, 4000, scalelinear, true, "frequency (kHz)", {"1000=1", "2000=2", "3000=3"}},
        {"0..22050 Hz, linear, horizontal: kHz",
         0,
         22050,
         scalelinear,
         false,
         "frequency (kHz)",
         {"10000=10", "20000=20"}},
        {"0..800 Hz: hertz",
         0,
         800,
         scalelinear,
         false,
         "frequency (Hz)",
         {"100=100", "200=200", "300=300", "400=400", "500=500", "600=600", "700=700"}},
        {"1020..1500 Hz: kHz with decimals",
         1020,
         1500,
         scalelinear,
         true,
         "frequency (kHz)",
         {"1100=1.1", "1200=1.2", "1300=1.3", "1400=1.4"}},
        {"1000..1009 Hz: hertz",
         1000,
         1009,
         scalelinear,
         true,
         "frequency (Hz)",
         {"1001=1001", "1002=1002", "1003=1003", "1004=1004", "1005=1005", "1006=1006", "1007=1007", "1008=1008"}},
        {"25..20000 Hz, logarithmic: decades, 2 and 5",
         25,
         20000,
         scalelog,
         false,
         "frequency (Hz)",
         {"50=50", "100=100", "200=200", "500=500", "1000=1k", "2000=2k", "5000=5k", "10000=10k"}},
        {"31.25..4000 Hz, logarithmic, vertical",
         31.25,
         4000,
         scalelog,
         true,
         "frequency (Hz)",
         {"50=50", "100=100", "200=200", "500=500", "1000=1k", "2000=2k"}},
        {"1020..1500 Hz, logarithmic, less than a decade: every line",
         1020,
         1500,
         scalelog,
         true,
         "frequency (Hz)",
         {"1100=1.1k", "1200=1.2k", "1300=1.3k", "1400=1.4k"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The unit depends on the limits and on the step. 1020..1500 steps by 100, and one decimal
        // of a kHz is enough (1.1); 1000..1009 steps by 1, which would need three decimals, and
        // stays in hertz. A logarithmic axis keeps the unit Hz and shortens single labels instead,
        // 1000 to "1k". From 1020 to 1500 no line is a 1, 2 or 5 of its decade, so each line is
        // labelled.
        const AxisTicks a = frequencyticks(k.lo, k.hi, k.scale, k.vertical);
        EXPECT_EQ(a.unit, k.unit);
        EXPECT_EQ(labels(a), k.expected);
    }
}

TEST(Scales, LogarithmicAxisRanksDecadesBeforeFivesBeforeTwos)
{
    const AxisTicks a = frequencyticks(20, 20000, scalelog, false);
    for (const Tick& t : a.ticks) {
        // The leading digit of the tick: 500 has a logarithm of 2.69, floored to 2, and 500 / 100
        // = 5. The added 1e-9 covers a decade computed a hair low: 999.9999999999 would otherwise
        // floor to 2 and give about 10 instead of 1.
        const double m = t.value / std::pow(10.0, std::floor(std::log10(t.value) + 1e-9));
        // A lower rank is placed first when labels compete for room. Rank 3 stands for the
        // remaining lines, 3, 4 and 6 to 9, which are still ticks but carry no text on a range
        // this wide.
        const int expected = std::fabs(m - 1) < 1e-9 ? 0
            : std::fabs(m - 5) < 1e-9                ? 1
            : std::fabs(m - 2) < 1e-9                ? 2
                                                     : 3;
        EXPECT_EQ(t.rank, expected) << t.value;
        EXPECT_EQ(t.decade, expected == 0) << t.value;
        EXPECT_EQ(t.text.empty(), expected == 3) << t.value;
    }
}

TEST(Scales, AmplitudeAxisInSampleUnitsAndDecibelsOfFullScale)
{
    const struct Case {
        const char* what;
        double lo, hi;
        int scale;
        // The amplitude that counts as 0 dBFS. It matters on the logarithmic scale; 0 there means
        // no reference is known, and the labels show plain values without dBFS in the unit.
        double fullscale;
        const char* unit;
        Strings expected;
    } cases[] = {
        {"8 bits, linear", -128, 127, scalelinear, 127, "amplitude", {"-100=-100", "0=0", "100=100"}},
        {"16 bits, linear",
         -32768,
         32767,
         scalelinear,
         32767,
         "amplitude",
         {"-30000=-30000", "-20000=-20000", "-10000=-10000", "0=0", "10000=10000", "20000=20000", "30000=30000"}},
        {"32 bits, linear: with an exponent where the digits would be too many",
         -2147483648.0,
         2147483647.0,
         scalelinear,
         2147483647.0,
         "amplitude",
         {"-2e+09=-2e+09", "-1e+09=-1e+09", "0=0", "1e+09=1e+09", "2e+09=2e+09"}},
        {"0..8.5e-5, linear",
         0,
         8.5e-5,
         scalelinear,
         127,
         "amplitude",
         {"1e-05=0.00001", "2e-05=0.00002", "3e-05=0.00003", "4e-05=0.00004", "5e-05=0.00005", "6e-05=0.00006",
          "7e-05=0.00007", "8e-05=0.00008"}},
        {"square root 0.01..127: labelled in sample units", 0.01, 127, scalesqrt, 127, "amplitude", {"100=100"}},
        {"log 0.01..127 of 8 bits: dBFS at decades, 2 and 5",
         0.01,
         127,
         scalelog,
         127,
         "amplitude (dBFS)",
         {"0.02=-76", "0.05=-68", "0.1=-62", "0.2=-56", "0.5=-48", "1=-42", "2=-36", "5=-28", "10=-22", "20=-16",
          "50=-8", "100=-2"}},
        {"log 1..32767 of 16 bits",
         1,
         32767,
         scalelog,
         32767,
         "amplitude (dBFS)",
         {"2=-84", "5=-76", "10=-70", "20=-64", "50=-56", "100=-50", "200=-44", "500=-36", "1000=-30", "2000=-24",
          "5000=-16", "10000=-10", "20000=-4"}},
        {"log within a decade: every line, with the decimals that tell them apart",
         115,
         150,
         scalelog,
         32767,
         "amplitude (dBFS)",
         {"120=-48.7", "130=-48.0", "140=-47.4"}},
        {"log without a full scale: the values",
         0.1,
         9.5,
         scalelog,
         0,
         "amplitude",
         {"0.2=0.2", "0.5=0.5", "1=1", "2=2", "5=5"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A decibel label is 20 log10(value / full scale): 1 / 127 gives -42.08, written "-42".
        // Between 115 and 150 whole decibels would give 130 and 120 the labels -48 and -49 and
        // hide how far apart they are, so a decimal is added: 120 / 32767 gives -48.7.
        const AxisTicks a = amplitudeticks(k.lo, k.hi, k.scale, k.fullscale, true);
        EXPECT_EQ(a.unit, k.unit);
        EXPECT_EQ(labels(a), k.expected);
    }
    // The last argument replaces the word "amplitude" and nothing more: on the logarithmic scale
    // the dBFS suffix is still appended to it.
    EXPECT_EQ(amplitudeticks(-128, 127, scalelinear, 127, true, "sample value").unit, "sample value");
    EXPECT_EQ(amplitudeticks(1, 100, scalelog, 127, true, "sample value").unit, "sample value (dBFS)");
}

TEST(Scales, EndsOfAnAmplitudeScale)
{
    EXPECT_EQ(amplitudetext(127, scalelog, 127), "0.0");
    // 20 log10(0.01 / 127) = -82.08. An end of the scale is written with one decimal, where the
    // ticks of the same axis show whole decibels.
    EXPECT_EQ(amplitudetext(0.01, scalelog, 127), "-82.1");
    EXPECT_EQ(amplitudetext(0.01, scalelinear, 127), "0.01");
    EXPECT_EQ(amplitudetext(127, scalesqrt, 127), "127");
    EXPECT_EQ(amplitudetext(1, scalelog, 0), "1");
}

TEST(Scales, DegenerateRangesGiveNoTicks)
{
    // Each limit is finite, but their difference, 2e308, exceeds the largest double and becomes
    // infinite, so no step can be derived from it.
    const double big = 1e308;
    const struct Case {
        double lo, hi;
        int scale;
    } cases[] = {{5, 5, scalelinear}, {127, -128, scalelinear}, {-big, big, scalelinear}, {0, 127, scalelog},
                 {-1, 127, scalelog}, {NAN, 127, scalelinear},  {0, NAN, scalelinear}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.lo) + ".." + std::to_string(k.hi));
        EXPECT_TRUE(amplitudeticks(k.lo, k.hi, k.scale, 127, true).ticks.empty());
        EXPECT_TRUE(frequencyticks(k.lo, k.hi, k.scale, false).ticks.empty());
        // A time axis has no scale argument. The logarithmic rows, 0..127 and -1..127, are
        // ordinary linear ranges to it and would rightly give ticks, so they are skipped.
        if (k.scale == scalelinear) {
            EXPECT_TRUE(timeticks(k.lo, k.hi, false).ticks.empty());
            EXPECT_TRUE(timeticks(k.lo, k.hi, true).ticks.empty());
        }
    }
}

TEST(Scales, LabelsThatWouldCollideAreLeftOut)
{
    const LabelBox bounds{0, 0, 100, 20};
    const std::vector<LabelBox> fixed = {{0, 0, 20, 10}};
    const std::vector<LabelBox> candidates = {
        {15, 0, 30, 10},   // crosses the fixed box
        {30, 0, 45, 10},   // fits
        {46, 0, 60, 10},   // within the gap of the one before
        {70, 0, 85, 10},   // fits, but ranks after the next, which takes its place
        {80, 0, 95, 10},   // ranked first
        {90, 0, 105, 10},  // past the bounds
    };
    // Matched to the candidates by index, lowest rank first. The box at 80 takes its place before
    // the one at 70, which then overlaps it. Between the equal ranks at 30 and 46 the earlier
    // wins: 46 is only 1 past the end at 45, and the gap is 2. The last box ends at 105, beyond
    // 100, and its rank of 0 does not help.
    const std::vector<int> ranks = {0, 1, 1, 2, 0, 0};
    EXPECT_EQ(placelabels(fixed, candidates, ranks, bounds, 2),
              (std::vector<bool>{false, true, false, false, true, false}));
    // Without a gap, boxes that only touch both stay.
    EXPECT_EQ(placelabels({}, {{0, 0, 10, 10}, {10, 0, 20, 10}}, {0, 0}, bounds, 0), (std::vector<bool>{true, true}));
}

TEST(Scales, RectangleShrinksOnlyAsFarAsTheLabelsNeed)
{
    // The standard rectangle keeps 65 pixels left, 3 above, 5 right and 15 below, so a 545 by 377
    // box gives 65, 3, 540 and 362.
    const PlotMap standard = standardrect(545, 377);
    // Each margin is smaller than the standard one on its side, so the rectangle must not grow to
    // use the spare room.
    const PlotMap same = scaledrect(545, 377, Margins{40, 2, 3, 10});
    EXPECT_TRUE(same.x0 == standard.x0 && same.y0 == standard.y0 && same.x1 == standard.x1 && same.y1 == standard.y1);
    // Each margin now exceeds the standard one and replaces it: the right edge moves from 540 to
    // 475, the lower one from 362 to 340.
    const PlotMap shrunk = scaledrect(545, 377, Margins{80, 18, 70, 37});
    EXPECT_EQ(shrunk.x0, 80);
    EXPECT_EQ(shrunk.y0, 18);
    EXPECT_EQ(shrunk.x1, 545 - 70);
    EXPECT_EQ(shrunk.y1, 377 - 37);
}

TEST(Scales, LimitsAreWrittenInTheAxissUnitInFull)
{
    const struct Case {
        // The limit is written by the axis it belongs to, because unit and notation come from
        // there: 3999.5 on a kHz axis reads "3.9995", 4000 on a logarithmic one "4k".
        AxisTicks axis;
        double v;
        const char* expected;
    } cases[] = {
        {timeticks(1, 26460001, false), 26460001, "26460001"},
        {timeticks(0, 37800, true), 37800.0125, "10:30:00.013"},
        {timeticks(0, 0.5, true), 0.499875, "0.499875"},
        {frequencyticks(0, 4000, scalelinear, true), 3999.5, "3.9995"},
        {frequencyticks(0, 800, scalelinear, true), 800, "800"},
        {frequencyticks(31.25, 4000, scalelog, false), 31.25, "31.25"},
        {frequencyticks(31.25, 4000, scalelog, false), 4000, "4k"},
        {amplitudeticks(-8388608, 8388607, scalelinear, 8388607, true), 8388607, "8388607"},
        {amplitudeticks(-2147483648.0, 2147483647.0, scalelinear, 2147483647.0, true), -2147483648.0, "-2147483648"},
        {amplitudeticks(0.01, 127, scalelog, 127, true), 0.01, "-82.1"},
        {amplitudeticks(0.01, 127, scalelog, 127, true), 127, "0.0"},
        {amplitudeticks(1e-5, 1, scalesqrt, 127, true), 1e-5, "1e-05"},
    };
    // A limit keeps digits that the ticks drop. The 32-bit axis labels its ticks "2e+09" but
    // writes its end as "-2147483648", and the axis stepping by two hours still shows milliseconds
    // at its end.
    for (const Case& k : cases)
        EXPECT_EQ(axistext(k.axis, k.v), k.expected) << k.v;
}
