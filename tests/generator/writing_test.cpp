// The generator's writing off the window's thread: the bytes of the plain form on both cores, the
// window answering while a file is written, Stop and Escape, and closing the window meanwhile. The
// run is held at a gate after a chosen block, so that every case happens while it is going.
#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/synth/synthesis.h"
#include "core/wav/wavheader.h"
#include "generator/wavwrite.h"
#include "generator/window.h"
#include "platform/app.h"
#include "platform/background.h"
#include "support/gate.h"
#include "support/synthruns.h"
#include "support/testsupport.h"
#include "support/wavbytes.h"

using Bytes = std::vector<std::uint8_t>;

namespace {

// The file of the settings as the plain form makes it, the noise continuing from st.
Bytes plainfile(const vobrin::SynthParams& p, vobrin::GeneratorState& st)
{
    const auto header = wavheader(2, static_cast<std::uint32_t>(vobrin::samplecount(p)), vobrin::samplingrate(p));
    Bytes b(header.begin(), header.end());
    for (int s : synthruns::plain(p, st)) {
        b.push_back(static_cast<std::uint8_t>(s & 0xFF));
        b.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
    }
    return b;
}

}  // namespace

// Files of every setting of the table, one after another (the noise carried from file to file), and
// a long one of three minutes at 44.1 kHz: byte for byte the plain form's, the state left alike.
TEST(WrittenFile, IsThePlainFormsBytes)
{
    testsupport::TempDir dir;
    vobrin::GeneratorState st, plainst;
    auto table = synthruns::settingstable(100003);
    vobrin::SynthParams longone;
    longone.fs = 44100;
    longone.nsamples = 3 * 60 * 44100;
    table.emplace_back("three minutes at 44.1 kHz", longone);
    for (const auto& [what, p] : table) {
        SCOPED_TRACE(what);
        const std::string name = dir.file("out.wav");
        ASSERT_TRUE(vobrin::writesignal(name, p, st));
        ASSERT_EQ(testsupport::readFile(name), plainfile(p, plainst));
        EXPECT_EQ(st.noisestate, plainst.noisestate);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(st.w[k], plainst.w[k]) << k;
    }
}

namespace {

class Writing : public testing::Test {
protected:
    void SetUp() override
    {
        vobrin::generatorstate() = vobrin::GeneratorState{};
        testsupport::shownExceptions().clear();
        w = std::make_unique<Tfmain>();
        w->show();
        out = dir.file("out.wav");
        w->tname->setText(out);
        w->tsampling->setText("44100");
        w->tsamples->setText("200000");
        testsupport::settle();
    }
    void TearDown() override
    {
        gate->open();
        vobrin::setwriteblockhook(nullptr);
        w.reset();
    }

    // Holds the run at the gate once `written` samples are done (-1: after the last block).
    void holdafter(std::int64_t written)
    {
        vobrin::setwriteblockhook(
            [this, written, held = false](std::int64_t done, const std::atomic<bool>& stop) mutable {
                if (!held && (written < 0 ? done == 200000 : done >= written)) {
                    held = true;
                    gate->pass(stop);
                }
            });
    }
    void startheld()
    {
        w->bwrite->click();
        ASSERT_TRUE(gate->reached());
        ASSERT_TRUE(w->writing());
    }
    // Lets the run end and returns the log lines since `before` lines (by default those it ends
    // with; a stop may end the run, and show its line, before this is called).
    std::vector<std::string> finish(std::size_t before = static_cast<std::size_t>(-1))
    {
        if (before == static_cast<std::size_t>(-1))
            before = w->message1->lines().size();
        gate->open();
        w->finishwriting();
        testsupport::settle();
        return {w->message1->lines().begin() + static_cast<long>(before), w->message1->lines().end()};
    }
    vobrin::SynthParams params()
    {
        vobrin::SynthParams p;
        p.fs = 44100;
        p.nsamples = 200000;
        return p;
    }

    testsupport::TempDir dir;
    std::unique_ptr<testsupport::Gate> gate = std::make_unique<testsupport::Gate>();
    std::unique_ptr<Tfmain> w;
    std::string out;
};

}  // namespace

// While a file is written the window handles a posted call and its fields; "Write file" is disabled
// and, reached all the same, refuses in one line; the file is the one an unheld run writes.
TEST_F(Writing, TheWindowAnswersWhileAFileIsWritten)
{
    holdafter(8192);
    startheld();
    EXPECT_FALSE(w->bwrite->enabled());
    EXPECT_TRUE(w->bstop->enabled());
    bool handled = false;
    plat::post([&] { handled = true; });
    QTest::keyClick(w->tstart1->widget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w->tstart1->widget(), "7");
    testsupport::settle();
    EXPECT_TRUE(handled);
    EXPECT_EQ(w->tstart1->text(), "7");
    EXPECT_TRUE(w->writing());
    w->bwrite->click();  // disabled: nothing
    EXPECT_EQ(w->message1->lines().size(), 3u);
    w->bwriteClick();
    EXPECT_EQ(w->message1->lines().back(), "A file is being written: wait for it or press Stop.");
    EXPECT_EQ(finish(), std::vector<std::string>{"File " + out + " written."});
    EXPECT_TRUE(w->bwrite->enabled());
    EXPECT_FALSE(w->bstop->enabled());
    EXPECT_EQ(w->progress->percent(), 100);
    vobrin::GeneratorState st;
    EXPECT_EQ(testsupport::readFile(out), plainfile(params(), st));
    EXPECT_EQ(vobrin::generatorstate().noisestate, st.noisestate);
}

// The bar's update that a block posted is still queued when the run's end is handled (finishwriting
// waits for the thread and ends the run at once): it is dropped, and the bar shows the end, 100 for a
// written file and 0 for a stopped one.
TEST_F(Writing, AProgressUpdateThatArrivesAfterTheEndIsIgnored)
{
    const struct {
        const char* what;
        bool stop;
        int percent;
    } cases[] = {{"written", false, 100}, {"stopped", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gate = std::make_unique<testsupport::Gate>();
        holdafter(8192);  // the first block's update is posted; nothing has handled it yet
        startheld();
        if (c.stop)
            w->bstopClick();
        gate->open();
        w->finishwriting();
        EXPECT_EQ(w->progress->percent(), c.percent);
        testsupport::settle();  // the queued update arrives
        EXPECT_EQ(w->progress->percent(), c.percent);
        EXPECT_FALSE(w->writing());
    }
}

// Stop, Escape, Stop twice and Stop after the last block: one line, no file (an existing one as it
// was), no temporary file, and the noise where it stood, so that the next file is the one this would
// have been.
TEST_F(Writing, StopAndEscapeLeaveNoFileAndTheNoiseAsItWas)
{
    const struct {
        const char* what;
        std::int64_t holdafter;
        std::function<void(Tfmain&)> stop;
    } cases[] = {
        {"Stop", 0, [](Tfmain& f) { QTest::mouseClick(f.bstop->widget(), Qt::LeftButton); }},
        {"Escape", 50000, [](Tfmain& f) { QTest::keyClick(f.tsamples->widget(), Qt::Key_Escape); }},
        {"Stop twice", 0,
         [](Tfmain& f) {
             f.bstop->click();
             f.bstopClick();
         }},
        {"Stop after the last block", -1, [](Tfmain& f) { f.bstop->click(); }},
    };
    for (const auto& c : cases) {
        for (bool existing : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (existing ? ", existing file" : ""));
            if (existing)
                testsupport::writeFile(out, {'o', 'l', 'd'});
            else
                std::filesystem::remove(out);
            const auto folder = testsupport::listFolder(dir.path());
            gate = std::make_unique<testsupport::Gate>();
            holdafter(c.holdafter);
            startheld();
            const std::size_t before = w->message1->lines().size();
            c.stop(*w);
            testsupport::settle();
            EXPECT_EQ(finish(before), std::vector<std::string>{"Writing of " + out + " stopped: no file written."});
            EXPECT_EQ(testsupport::listFolder(dir.path()), folder);
            if (existing) {
                EXPECT_EQ(testsupport::readFile(out), (Bytes{'o', 'l', 'd'}));
            }
            EXPECT_EQ(vobrin::generatorstate().noisestate, 1u);
            EXPECT_TRUE(w->bwrite->enabled());
            EXPECT_FALSE(w->bstop->enabled());
        }
    }
    vobrin::setwriteblockhook(nullptr);
    w->bwrite->click();
    w->finishwriting();
    vobrin::GeneratorState st;
    EXPECT_EQ(testsupport::readFile(out), plainfile(params(), st));
    EXPECT_TRUE(testsupport::shownExceptions().empty());
}

// Closing the window (as Quit does when the program ends) stops the file being written: no file, no
// temporary file, nothing waits.
TEST_F(Writing, ClosingTheWindowDuringAWriteStopsIt)
{
    testsupport::writeFile(out, {'o', 'l', 'd'});
    const auto folder = testsupport::listFolder(dir.path());
    holdafter(0);
    startheld();
    w.reset();
    EXPECT_EQ(testsupport::listFolder(dir.path()), folder);
    EXPECT_EQ(testsupport::readFile(out), (Bytes{'o', 'l', 'd'}));
    testsupport::settle();  // posts of the run that find no window
}
