// tessik filter and tessik generate against the windows: for a table of settings, the file tessik
// writes holds the bytes the Filter window's Apply (after Read signal) and vobrin's Write file write,
// and tessik filter's standard error holds the lines Messages shows for the same run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "analyser/dsp/filter.h"
#include "analyser/model/state.h"
#include "analyser/shell/commands.h"
#include "generator/params.h"
#include "generator/window.h"
#include "runtessik.h"
#include "support/analyserfixture.h"
#include "support/testfiles.h"
#include "support/wavbytes.h"

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

namespace {

// Does each job twice, once through the windows inside this process and once through the built
// program as a child, and compares the files byte for byte. The windows give the expected result,
// so the tables hold settings and no outcomes. Windows, analysis state, generator state and log
// outlive a row, so each row starts from fresh windows and fresh state. In both tests the window's
// run has to be brought to its end before its file is looked at.
class CliFilter : public AnalyserTest {
protected:
    testsupport::TempDir dir;
};

}  // namespace

TEST_F(CliFilter, WritesTheBytesAndTheLinesOfTheFilterWindow)
{
    struct Case {
        const char* what;
        int bits;
        int count;                     // samples of the input
        std::string filter;            // the filter file's text
        // An empty text also leaves the option off the command line, so the program's own default
        // is compared with what the window fills in.
        const char *first, *segments;  // "" for what Read signal fills in
    };
    const std::string resonant = "SR=8000\nBiquads 1\nA 0.05 C 0.5 F 0.3 L 0.2 B 0.1 H -0.4\n";
    const std::string two = "SR=11025\nBiquads 2\nA 0.1 C 0.2 F 0.1 L -0.3 B 0.1 H -0.9\nA 0 C 0 F 0 L 0 B 0 H -1.5\n";
    // Whether a row gives a file is not said here: the window decides it, and the program has to
    // follow, in the refused rows too.
    const Case cases[] = {
        {"16 bits, the whole signal through a resonant section", 16, 3000, resonant, "", ""},
        {"8 bits, a stretch through two sections at another rate", 8, 2000, two, "101", "999"},
        {"24 bits, from a first sample to the end", 24, 1500, resonant, "500", ""},
        {"32 bits, clamped by a gain", 32, 1000, two, "", "200"},
        {"a stretch outside the signal", 16, 100, resonant, "50", "100"},
        {"a filter file that is not one", 16, 100, "SR=8000\nBiquads x\n", "", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string in = dir.file("in" + std::to_string(n) + ".wav");
        const std::string filter = dir.file("f" + std::to_string(n) + ".mul");
        const std::string out = dir.file("out" + std::to_string(n) + ".wav");
        const std::string kept = dir.file("window" + std::to_string(n) + ".wav");
        ++n;
        // A level near full scale for each width. The two sines add up to at most 0.95 of it, so
        // the input itself stays in range: 114 for 8 bits, 1900000000 for 32 bits.
        const double top = c.bits == 8 ? 120 : c.bits == 16 ? 30000 : c.bits == 24 ? 8000000 : 2000000000;
        std::vector<int> samples;
        for (int i = 0; i < c.count; ++i)
            samples.push_back(static_cast<int>(top * (0.6 * std::sin(i * 0.07) + 0.35 * std::sin(i * 1.1))));
        testsupport::writeFile(in, testsupport::makeWav(samples, 8000, c.bits));
        testsupport::writeFile(filter, Bytes(c.filter.begin(), c.filter.end()));

        // The window: a fresh analyser, Read signal, the fields, Apply, and the run's end.
        destroywindows();
        state() = AnalysisState{};
        createwindows();
        readfile(in);
        ASSERT_EQ(state().signalok, 1);
        ffilter->tinfile->setText(in);
        ffilter->tfilter->setText(filter);
        ffilter->toutfile->setText(out);
        // Typed only after the signal is read, because reading fills in these fields and would
        // overwrite them.
        if (*c.first)
            ffilter->tfxmin->setText(c.first);
        if (*c.segments)
            ffilter->tfxdelta->setText(c.segments);
        // The log already holds the lines of the reading; only those from Apply onwards belong to
        // the comparison.
        const std::size_t start = log().size();
        ffilter->bapplyfilter->click();
        // Apply only starts the run. The log and the output are complete after this wait, and both
        // are used just below.
        finishfilter();
        testsupport::settle();
        const Lines window(log().begin() + static_cast<std::ptrdiff_t>(start), log().end());
        ASSERT_FALSE(window.empty());
        const bool written = testsupport::fileExists(out);
        if (written) {
            // Set aside for two reasons: the messages name the output, so both runs must use the
            // same name, and the program, run without --force, would refuse a file that is still
            // there.
            ASSERT_EQ(std::rename(out.c_str(), kept.c_str()), 0);
        }

        // tessik, onto the same name.
        std::vector<std::string> args = {"filter", in, filter, out};
        if (*c.first)
            args.insert(args.end(), {"--first", c.first});
        if (*c.segments)
            args.insert(args.end(), {"--segments", c.segments});
        const runtessik::Ran r = runtessik::tessik(args, dir.path());
        // The whole list is compared, so the order and number of the lines count as well as their
        // words.
        EXPECT_EQ(runtessik::lines(r.err), window);
        EXPECT_EQ(r.out, "");
        // A filter run that writes nothing ends with status 1, whatever the cause.
        EXPECT_EQ(r.status, written ? 0 : 1);
        EXPECT_EQ(testsupport::fileExists(out), written);
        if (written) {
            EXPECT_EQ(window.back(), "Filtered sample saved as " + out);
            EXPECT_EQ(testsupport::readFile(out), testsupport::readFile(kept));
        }
    }
}

namespace {

// vobrin's window with the noise where the program starts it.
class CliGenerate : public testing::Test {
protected:
    void SetUp() override
    {
        // Reset before the window is built, so the window starts from the fresh state.
        vobrin::generatorstate() = vobrin::GeneratorState{};
        w = std::make_unique<Tfmain>();
        w->show();
        testsupport::settle();
    }
    void TearDown() override
    {
        // The window is destroyed first, so it never sees the state replaced under it.
        w.reset();
        vobrin::generatorstate() = vobrin::GeneratorState{};
    }
    // The window's field of each synthesis field's control.
    plat::Edit* fieldof(const std::string& control) const
    {
        // The fields are matched by their name. A control that is not in this list gives a null
        // pointer, which the test reports with the control's name, so a new synthesis field has to
        // be added here too.
        for (plat::Edit* e : {w->tstart1,  w->tstart2,  w->tstart3, w->tend1,     w->tend2,    w->tend3,   w->tampl1,
                              w->tampl2,   w->tampl3,   w->tampln,  w->ttrw1,     w->ttrw2,    w->ttramp1, w->ttramp2,
                              w->ttrfase1, w->ttrfase2, w->tbloco,  w->tsampling, w->tsamples, w->tlimit})
            if (e->name() == control)
                return e;
        return nullptr;
    }
    testsupport::TempDir dir;
    std::unique_ptr<Tfmain> w;
};

}  // namespace

TEST_F(CliGenerate, WritesTheBytesVobrinWrites)
{
    struct Case {
        const char* what;
        // Options left out keep their default text in the window and are not passed to the
        // program, so the defaults of both are compared as well.
        std::map<std::string, std::string> fields;  // by option
        bool correct;
    };
    const Case cases[] = {
        {"the fields as vobrin starts", {}, false},
        {"sweeps stopped at 40 %, the frequency kept",
         {{"start1", "100"}, {"end1", "3000"}, {"amplitude2", "0"}, {"stop", "40"}, {"samples", "20000"}},
         true},
        {"sweeps stopped at 40 %", {{"start1", "100"}, {"end1", "3000"}, {"stop", "40"}, {"samples", "20000"}}, false},
        {"noise and a fast alternation at 44100 Hz",
         {{"noise", "20000"},
          {"freq1", "300.5"},
          {"freq2", "7000"},
          {"phase2", "90"},
          {"period", "333"},
          {"rate", "44100"},
          {"samples", "30001"},
          {"amplitude3", "12000"}},
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window works in this process and needs the full path; the program runs in the
        // temporary folder, where the bare name is enough.
        const std::string windowfile = dir.file("window" + std::to_string(n) + ".wav");
        const std::string clifile = "cli" + std::to_string(n) + ".wav";
        ++n;
        // A fresh window each time: both start from the noise vobrin starts with.
        TearDown();
        // The child is a new process for each row and starts its noise afresh, whereas the
        // generator state here would carry on from the row before. The last window is left to the
        // fixture's own TearDown.
        SetUp();
        for (const vobrin::SynthField& f : vobrin::synthfields()) {
            plat::Edit* e = fieldof(f.control);
            ASSERT_NE(e, nullptr) << f.control;
            const auto it = c.fields.find(f.option);
            e->setText(it != c.fields.end() ? it->second : f.text);
        }
        w->scorrect->setChecked(c.correct);
        w->tname->setText(windowfile);
        w->bwrite->click();
        // The button only starts the writing; the file may be looked for after this.
        w->finishwriting();
        testsupport::settle();
        ASSERT_TRUE(testsupport::fileExists(windowfile)) << w->message1->lines().back();

        std::vector<std::string> args = {"generate", clifile};
        for (const auto& [option, text] : c.fields)
            args.insert(args.end(), {"--" + option, text});
        if (c.correct)
            args.push_back("--correct");
        const runtessik::Ran r = runtessik::tessik(args, dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(testsupport::readFile(dir.file(clifile)), testsupport::readFile(windowfile));
    }
}
