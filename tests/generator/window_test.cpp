// The generator's window driven as a user drives it: fields typed, buttons clicked with the mouse.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <sys/stat.h>

#include <cmath>
#include <memory>
#include <optional>

#include "core/synth/synthesis.h"
#include "generator/window.h"
#include "platform/app.h"
#include "platform/sound.h"
#include "support/testsupport.h"
#include "support/wavbytes.h"

using wavbytes::samplesof;
using wavbytes::u16at;
using wavbytes::u32at;

using testsupport::fileExists;
using testsupport::readFile;
using testsupport::shownExceptions;

namespace {

// The name is asked of the accessibility interface, so it is what a screen reader would get,
// whatever property of the widget it came from. A widget without an interface gives a text that no
// test expects, so the comparison fails instead of the helper following a null pointer.
std::string accessibleName(QWidget* w)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name).toStdString() : "<no interface>";
}

// Replaces a field's text by typing, as a user does.
void type(plat::Edit* e, const std::string& text)
{
    // Key clicks insert at the cursor, so the old text is selected and deleted first; otherwise
    // the new text would be mixed with the field's default.
    QTest::keyClick(e->widget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e->widget(), Qt::Key_Delete);
    QTest::keyClicks(e->widget(), QString::fromStdString(text));
}

// Sends a real mouse click to the middle of the control, so a disabled control does not answer. It
// does not wait for a file being written; the fixture's function of the same name adds that.
void click(plat::Control* c)
{
    QTest::mouseClick(c->widget(), Qt::LeftButton);
    testsupport::settle();
}

// Each test gets a fresh window that writes to out.wav in a folder of its own. The tests set
// fields, click, and then compare the memo's new lines, the exceptions shown and the file's bytes.
class Window : public testing::Test {
protected:
    void SetUp() override
    {
        // The noise state outlives a window and goes on from file to file, so it is reset here.
        // Without this the expected samples, such as -1000, 854, -712, would depend on which tests
        // ran before.
        vobrin::generatorstate() = vobrin::GeneratorState{};
        shownExceptions().clear();
        w = std::make_unique<Tfmain>();
        w->show();
        testsupport::settle();
        out = dir.file("out.wav");
        // The default name, sample.wav, has no folder and would put the file in the current
        // directory.
        w->tname->setText(out);
    }
    // gtest calls this before it destroys the fixture, so the window and the folder with its file
    // still exist at this point.
    void TearDown() override { plat::playsound(nullptr); }

    // Clicks the control and lets a file that the click started writing end.
    void click(plat::Control* c)
    {
        ::click(c);
        // The click returns while the file is still being written in the background, so reading
        // the file needs this wait. It is also called after clicks that start no write, such as
        // the one on "Correct stop". It waits for the fixture's window alone: a test with a window
        // of its own may use this click only where no write starts.
        w->finishwriting();
        testsupport::settle();
    }

    // Lines that the memo gained after its three opening lines.
    std::vector<std::string> messages() const
    {
        const auto& l = w->message1->lines();
        // Needs a memo that still has its three opening lines, or the range would begin past the
        // end. The result is a copy, so it stays as it was when later clicks add lines.
        return {l.begin() + 3, l.end()};
    }

    // Every sound silent but the noise.
    void noiseonly(const std::string& n)
    {
        // The noise amplitude is left at its default of 1000, so each sample written is the bare
        // noise value and can be compared with a known sequence.
        for (plat::Edit* e : {w->tampl1, w->tampl2, w->tampl3, w->ttramp1, w->ttramp2})
            e->setText("0");
        w->tsamples->setText(n);
    }

    // Members are destroyed in reverse order, so the window goes before the folder it writes to.
    testsupport::TempDir dir;
    std::unique_ptr<Tfmain> w;
    std::string out;
};

}  // namespace

TEST_F(Window, OpensWithEveryFieldLabelledAtItsDefault)
{
    Tfmain f;  // the fixture's window names another file
    f.show();
    EXPECT_EQ(f.caption(), "Vobrin");
    EXPECT_EQ(accessibleName(f.widget()), "Vobrin");
    EXPECT_EQ(f.clientWidth(), 568 - 16);
    EXPECT_EQ(f.clientHeight(), 600 - 38);
    // Images of different pixel formats compare unequal even when they look alike, so both sides
    // are converted to the same one.
    const QImage icon =
        QImage(TESSIK_SOURCE_DIR "/packaging/vobrin.png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // An unreadable picture would be a null image with an invalid size, and the icon asked for at
    // that size could be null as well and compare equal.
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(
        f.widget()->windowIcon().pixmap(icon.size()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
        icon);

    // The caption and the accessible name are checked apart because they differ where a caption is
    // not enough alone: three fields are captioned "End", and only the names "Sweep 1: End" to
    // "Sweep 3: End" tell them apart.
    const struct {
        plat::Edit* field;
        const char *label, *text, *name;
    } fields[] = {
        {f.tstart1, "Sweep 1: Start", "0", "Sweep 1: Start"},
        {f.tend1, "End", "5000", "Sweep 1: End"},
        {f.tampl1, "Amplitude", "5000", "Sweep 1: Amplitude"},
        {f.tstart2, "Sweep 2: Start", "5000", "Sweep 2: Start"},
        {f.tend2, "End", "1000", "Sweep 2: End"},
        {f.tampl2, "Amplitude", "5000", "Sweep 2: Amplitude"},
        {f.tstart3, "Sweep 3: Start", "4000", "Sweep 3: Start"},
        {f.tend3, "End", "0", "Sweep 3: End"},
        {f.tampl3, "Amplitude", "5000", "Sweep 3: Amplitude"},
        {f.tampln, "Noise: Amplitude", "1000", "Noise: Amplitude"},
        {f.tlimit, "Stop at %", "100", "Stop at %"},
        {f.ttrw1, "Transition: Freq. 1", "500", "Transition: Freq. 1"},
        {f.ttrw2, "Freq. 2", "1000", "Freq. 2"},
        {f.ttramp1, "Ampl. 1", "5000", "Ampl. 1"},
        {f.ttramp2, "Ampl. 2", "5000", "Ampl. 2"},
        {f.ttrfase1, "Phase 1", "0", "Phase 1"},
        {f.ttrfase2, "Phase 2", "0", "Phase 2"},
        {f.tbloco, "Period (samples)", "10000", "Period (samples)"},
        {f.tname, "File name (.wav)", "sample.wav", "File name (.wav)"},
        {f.tsampling, "Sampling rate", "11025", "Sampling rate"},
        {f.tsamples, "Number of samples", "50000", "Number of samples"},
    };
    for (const auto& c : fields) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.field->text(), c.text);
        EXPECT_EQ(accessibleName(c.field->widget()), c.name);
        const auto* label = f.labelof(c.field);
        // Stops the test here, as the lines below follow the pointer.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->caption(), c.label);
        // The label stands left of its field on the same row.
        const QRect lr = label->widget()->geometry();
        // Geometry is relative to the parent widget, so the comparison holds only while the label
        // and its field have the same parent.
        const QRect fr = c.field->widget()->geometry();
        EXPECT_LT(lr.left(), fr.left());
        EXPECT_NEAR(lr.center().y(), fr.center().y(), 6);
    }

    EXPECT_FALSE(f.scorrect->checked());
    EXPECT_EQ(accessibleName(f.scorrect->widget()), "Correct stop");
    EXPECT_EQ(f.bwrite->caption(), "Write file");
    EXPECT_EQ(accessibleName(f.bwrite->widget()), "Write file");
    EXPECT_EQ(f.bquit->caption(), "Quit");
    EXPECT_EQ(accessibleName(f.bquit->widget()), "Quit");
    EXPECT_EQ(accessibleName(f.message1->widget()), "Messages");
    EXPECT_EQ(f.message1->widget()->size(), QSize(537, 241));
    // These are the three lines that messages() skips; a change in their number must be made there
    // too.
    EXPECT_EQ(
        f.message1->lines(),
        (std::vector<std::string>{"Simple signal generator", "Written by the Tessik team", "Version 2.0 - 21/7/2019"}));
    EXPECT_TRUE(f.mediaplayer->widget()->isVisible());

    // Every control lies inside the client area.
    for (QWidget* c : f.client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(QRect(0, 0, f.clientWidth(), f.clientHeight()).contains(c->geometry()))
            << c->objectName().toStdString();
}

TEST_F(Window, TabVisitsTheControlsInOrder)
{
    // The order runs across the sweeps, not along each one: the three starts, then the three ends,
    // then the three amplitudes. "Stop at %" and "Correct stop" come last, after the buttons, the
    // memo and the player.
    const std::vector<plat::Control*> controls = {
        w->tstart1,  w->tstart2,  w->tstart3,     w->tend1,  w->tend2,     w->tend3,    w->tampl1,
        w->tampl2,   w->tampl3,   w->tampln,      w->ttrw1,  w->ttrw2,     w->ttramp1,  w->ttramp2,
        w->ttrfase1, w->ttrfase2, w->tbloco,      w->tname,  w->tsampling, w->tsamples, w->bwrite,
        w->bquit,    w->message1, w->mediaplayer, w->tlimit, w->scorrect};
    std::vector<std::string> expected;
    for (auto* c : controls)
        expected.push_back(c->name());

    // Follow the focus chain from the first field once round, naming the control each stop belongs to.
    std::vector<std::string> visited;
    // The chain is a ring, so the walk ends when it is back at the first field. The condition is
    // tested at the end of the loop, since it would already be false at the start.
    QWidget* first = w->tstart1->widget();
    QWidget* at = first;
    do {
        // The chain also holds widgets that Tab passes over, such as labels and hidden ones, and
        // these are left out.
        if ((at->focusPolicy() & Qt::TabFocus) && at->isVisibleTo(w->widget())) {
            for (auto* c : controls)
                if (c->widget() == at || c->widget()->isAncestorOf(at)) {
                    // A control may own several focus stops in a row, as the player does with its
                    // buttons; they count as one visit.
                    if (visited.empty() || visited.back() != c->name())
                        visited.push_back(c->name());
                    break;
                }
        }
        at = at->nextInFocusChain();
    } while (at != first);
    EXPECT_EQ(visited, expected);
}

TEST_F(Window, WriteFileWritesTheDefaultSignal)
{
    type(w->tname, out);
    click(w->bwrite);
    EXPECT_EQ(messages(), std::vector<std::string>{"File " + out + " written."});
    const auto b = readFile(out);
    // 44 bytes of header and 2 * 50000 of samples make 100044. The size at offset 4 leaves out the
    // first 8 bytes, hence 100036, and the byte rate at offset 28 is 2 * 11025 = 22050.
    ASSERT_EQ(b.size(), 44u + 2 * 50000);
    EXPECT_EQ(u32at(b, 4), 100036u);
    EXPECT_EQ(u32at(b, 24), 11025u);
    EXPECT_EQ(u32at(b, 28), 22050u);
    EXPECT_EQ(u32at(b, 40), 100000u);
    const auto s = samplesof(b);
    // The same four samples as a default SynthParams gives when written without a window, so the
    // defaults of the fields and of the struct must change together.
    EXPECT_EQ(std::vector<int>(s.begin(), s.begin() + 4), (std::vector<int>{755, 13471, 8615, 3512}));
    EXPECT_TRUE(shownExceptions().empty());
}

TEST_F(Window, SecondClickContinuesTheNoise)
{
    noiseonly("3");
    click(w->bwrite);
    EXPECT_EQ(samplesof(readFile(out)), (std::vector<int>{-1000, 854, -712}));
    type(w->tampln, "0");  // draws nothing
    click(w->bwrite);
    // The silent file uses up no noise, so the third file goes on with the fourth value of the
    // sequence, -766, right after the -712 that ended the first.
    EXPECT_EQ(samplesof(readFile(out)), (std::vector<int>{0, 0, 0}));
    type(w->tampln, "1000");
    click(w->bwrite);
    EXPECT_EQ(samplesof(readFile(out)), (std::vector<int>{-766, 154, 592}));
    EXPECT_EQ(messages().size(), 3u);
}

TEST_F(Window, NoiseAmplitudeKeepsItsLow16Bits)
{
    noiseonly("2");
    type(w->tampln, "66536");  // 66536 - 65536 = 1000
    click(w->bwrite);
    // The same two values that an amplitude of 1000 gives from a fresh state.
    EXPECT_EQ(samplesof(readFile(out)), (std::vector<int>{-1000, 854}));
}

TEST_F(Window, RefusalsLeaveNoFile)
{
    // The largest count comes from the 32-bit size field, which holds 2 * N + 36. For N =
    // 2147483629 that is 4294967294, which fits; one sample more gives 4294967296, which is 2 to
    // the power 32 and does not. The field is named by a pointer to member because each case makes
    // its own window.
    const struct {
        plat::Edit* Tfmain::*field;
        const char* text;
        const char* line;
    } cases[] = {
        {&Tfmain::tsamples, "1", "Number of samples must be at least 2: no file written."},
        {&Tfmain::tsamples, "0.5", "Number of samples must be at least 2: no file written."},
        {&Tfmain::tsampling, "0", "Sampling rate must be at least 1: no file written."},
        {&Tfmain::tsampling, "0.5", "Sampling rate must be at least 1: no file written."},
        {&Tfmain::tsampling, "-8000", "Sampling rate must be at least 1: no file written."},
        {&Tfmain::tbloco, "0", "Period must be at least 1 sample: no file written."},
        {&Tfmain::tsamples, "3e9", "Number of samples too large for a WAV file (at most 2147483629): no file written."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new window has every other field at its default and only the three opening lines in
        // its memo, so a fourth line can only be the refusal.
        Tfmain f;
        f.tname->setText(out);
        type(f.*(c.field), c.text);
        click(f.bwrite);
        ASSERT_EQ(f.message1->lines().size(), 4u);
        EXPECT_EQ(f.message1->lines().back(), c.line);
        EXPECT_FALSE(fileExists(out));
    }
    EXPECT_TRUE(shownExceptions().empty());
    // 1 is the state of a fresh generator: a refusal must come before any noise is drawn.
    EXPECT_EQ(vobrin::generatorstate().noisestate, 1u);  // nothing drawn
}

TEST_F(Window, ConversionErrorIsShownAndLeavesNoFile)
{
    // A text that is no number at all is shown as an exception and adds no line to the memo,
    // unlike a number out of range. The case of the last field read shows that all the fields are
    // converted before a file is made.
    const struct {
        plat::Edit* Tfmain::*field;
        const char* text;
        const char* shown;
    } cases[] = {
        {&Tfmain::tsamples, "many", "'many' is not a valid floating point value"},
        {&Tfmain::tampl2, "5000.5", "'5000.5' is not a valid integer value"},
        {&Tfmain::tlimit, "abc", "'abc' is not a valid floating point value"},  // the last field read
        {&Tfmain::ttramp2, "", "'' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        shownExceptions().clear();
        Tfmain f;
        f.tname->setText(out);
        (f.*(c.field))->setText(c.text);
        click(f.bwrite);
        EXPECT_EQ(shownExceptions(), std::vector<std::string>{c.shown});
        EXPECT_EQ(f.message1->lines().size(), 3u);
        EXPECT_FALSE(fileExists(out));
    }
}

TEST_F(Window, RefusalKeepsAnExistingFileWhole)
{
    click(w->bwrite);
    const auto before = readFile(out);
    // The first refusal is for a value out of range. The count is then put back to 50000, so that
    // the second can only come from the period that is not a number.
    w->tsamples->setText("1");
    click(w->bwrite);
    w->tsamples->setText("50000");
    w->tbloco->setText("x");
    click(w->bwrite);
    EXPECT_EQ(readFile(out), before);
    // Only the period "x" raises an exception; the count of 1 is answered in the memo.
    EXPECT_EQ(shownExceptions().size(), 1u);
}

TEST_F(Window, UnwritableFileIsReported)
{
    w->tname->setText(dir.file("no/such/folder.wav"));
    click(w->bwrite);
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"Impossible to write output file",
                                        dir.file("no/such/folder.wav") + ": No such file or directory"}));
    EXPECT_EQ(vobrin::generatorstate().noisestate, 1u);  // the next file starts the noise afresh
}

TEST_F(Window, PlayPlaysTheNamedFileAndStopStopsIt)
{
    // At the default rate of 11025 this is two seconds of sound, long enough to be still playing
    // when the next lines ask.
    w->tsamples->setText("22050");
    click(w->bwrite);
    // Play reads no field but the file name, and never writes.
    w->tsamples->setText("not a number");
    w->mediaplayer->press(plat::MediaButton::Play);
    EXPECT_TRUE(plat::soundplaying());
    w->mediaplayer->press(plat::MediaButton::Stop);
    EXPECT_FALSE(plat::soundplaying());

    EXPECT_EQ(messages().size(), 1u);  // only the "written" line: a sound that plays says nothing

    // A name that cannot be played says why, in one line.
    w->tname->setText(dir.file("absent.wav"));
    w->mediaplayer->press(plat::MediaButton::Play);
    EXPECT_FALSE(plat::soundplaying());
    EXPECT_FALSE(fileExists(dir.file("absent.wav")));
    EXPECT_TRUE(shownExceptions().empty());
    // One line from the file written and one from the name that cannot be played.
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages().back(), "Cannot play " + dir.file("absent.wav") + ": No such file or directory");
}

TEST_F(Window, PlayerButtonsAnswerTheMouse)
{
    click(w->bwrite);
    // The player is one control with two buttons, so the mouse must be sent to the button's own
    // widget: a click in the middle of the bar would not choose between them.
    QTest::mouseClick(w->mediaplayer->buttonWidget(plat::MediaButton::Play), Qt::LeftButton);
    EXPECT_TRUE(plat::soundplaying());
    QTest::mouseClick(w->mediaplayer->buttonWidget(plat::MediaButton::Stop), Qt::LeftButton);
    EXPECT_FALSE(plat::soundplaying());
}

TEST_F(Window, QuitEndsTheMessageLoop)
{
    bool stuck = false;
    // The timer fires only once the loop below is running. A click made before exec() would come
    // too early, as a quit asked for before the loop starts has no effect on it.
    QTimer::singleShot(0, [&] { QTest::mouseClick(w->bquit->widget(), Qt::LeftButton); });
    QTimer guard;  // only ends a loop that Quit failed to end
    QObject::connect(&guard, &QTimer::timeout, [&] {
        stuck = true;
        QCoreApplication::exit(1);
    });
    guard.start(20000);
    QApplication::exec();
    EXPECT_FALSE(stuck);
}

namespace {

// Magnitude of the frequency in a Hann-weighted stretch of samples around sample `centre` (1-based),
// found by a direct sum over candidate frequencies 5 Hz apart: the strongest one.
double peakfrequency(const std::vector<int>& s, int centre, double fs)
{
    // The stretch must lie inside the samples: centre at least 513 and at most s.size() - 511. For
    // centre 1000 it covers indices 487 to 1510. A sweep moves during the stretch, by about 93 Hz
    // in the test below, but evenly to both sides of the centre, so the strongest frequency is
    // still the one at the centre.
    const int len = 1024;
    const int from = centre - len / 2;
    // Silence never exceeds a magnitude of 0, so it returns -1, which no expected frequency comes
    // near.
    double best = 0, bestf = -1;
    for (double f = 0; f <= fs / 2; f += 5) {
        double re = 0, im = 0;
        for (int n = 0; n < len; ++n) {
            // The weight rises from 0 at the edge to 1 in the middle, so the cut ends of the
            // stretch do not smear the peak over other frequencies.
            const double hann = 0.5 - 0.5 * std::cos(vobrin::twopi * n / len);
            const double x = s[from - 1 + n] * hann;
            re += x * std::cos(vobrin::twopi * f * n / fs);
            im -= x * std::sin(vobrin::twopi * f * n / fs);
        }
        // The square is enough to find the largest, so no root is taken.
        const double mag = re * re + im * im;
        if (mag > best) {
            best = mag;
            bestf = f;
        }
    }
    return bestf;
}

}  // namespace

TEST_F(Window, SweepsSoundAtTheFrequenciesTheFieldsAskFor)
{
    // One sweep from 1000 Hz at sample 1 to 3000 Hz at sample 22051: 2000/22050 Hz per sample.
    for (plat::Edit* e : {w->tampl2, w->tampl3, w->tampln, w->ttramp1, w->ttramp2})
        e->setText("0");
    type(w->tstart1, "1000");
    type(w->tend1, "3000");
    type(w->tsamples, "22051");
    click(w->bwrite);
    auto s = samplesof(readFile(out));
    ASSERT_EQ(s.size(), 22051u);
    // Sample 11026 is the middle of the sweep: 1000 + 11025 * 2000 / 22050 = 2000 Hz. The
    // tolerance of 15 Hz leaves room for the 5 Hz steps of the search.
    for (int i : {1000, 11026, 21000})
        EXPECT_NEAR(peakfrequency(s, i, 11025), 1000 + (i - 1) * 2000.0 / 22050, 15) << "sample " << i;

    // Stopped at 50 % (S = 11025): held at the frequency reached, or half-way without correction.
    type(w->tlimit, "50");
    click(w->bwrite);
    s = samplesof(readFile(out));
    // Sample 5000 comes before the stop and is still rising, at about 1453 Hz. Sample 17000 comes
    // after it and is held at about 1500 Hz, half of the rise made up to sample 11025.
    EXPECT_NEAR(peakfrequency(s, 5000, 11025), 1000 + 4999 * 2000.0 / 22050, 15);
    EXPECT_NEAR(peakfrequency(s, 17000, 11025), 1000 + (11025 / 2.0 - 1) * 2000.0 / 22050, 15);
    click(w->scorrect);
    ASSERT_TRUE(w->scorrect->checked());
    click(w->bwrite);
    s = samplesof(readFile(out));
    // With the correction the tone stays at the roughly 2000 Hz reached at the stop, 500 Hz above
    // the uncorrected value and so far outside the tolerance.
    EXPECT_NEAR(peakfrequency(s, 17000, 11025), 1000 + (11025 - 1) * 2000.0 / 22050, 15);
}

// The keyboard alone reaches every control: Tab from the first field goes through the order of the
// window (out of the message memo too, whose lines it leaves alone) and from "Correct stop" back to
// the first field, never stopping on the window itself; Shift+Tab goes back.
TEST_F(Window, TabAndShiftTabWalkTheOrderByKeysAndLeaveTheMessagesAlone)
{
    // The first field is listed again at the end, since the walk by keys must close the circle.
    const std::vector<plat::Control*> order = {
        w->tstart1,  w->tstart2,  w->tstart3,     w->tend1,  w->tend2,     w->tend3,    w->tampl1,
        w->tampl2,   w->tampl3,   w->tampln,      w->ttrw1,  w->ttrw2,     w->ttramp1,  w->ttramp2,
        w->ttrfase1, w->ttrfase2, w->tbloco,      w->tname,  w->tsampling, w->tsamples, w->bwrite,
        w->bquit,    w->message1, w->mediaplayer, w->tlimit, w->scorrect,  w->tstart1};
    // Names the control that holds the focus, also when the focus is in a child of it. A widget
    // outside the list gives its own name in angle brackets, so a stop on the window itself would
    // appear among the visited and fail the comparison.
    auto focused = [&]() -> std::string {
        QWidget* f = QApplication::focusWidget();
        for (auto* c : order)
            if (f && (c->widget() == f || c->widget()->isAncestorOf(f)))
                return c->name();
        return f ? "<" + f->objectName().toStdString() + ">" : "<none>";
    };
    auto press = [](Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
        testsupport::settle();
    };
    // Without an active window the application has no focus widget, and the key presses would have
    // no target.
    QApplication::setActiveWindow(w->widget());
    const std::vector<std::string> lines = w->message1->lines();
    // The text on the screen is kept besides the lines, since a Tab taken as input would change
    // what the memo shows.
    const QString shown = static_cast<QPlainTextEdit*>(w->message1->widget())->toPlainText();

    w->tstart1->setFocus();
    testsupport::settle();
    std::vector<std::string> expected, visited{focused()};
    for (auto* c : order)
        expected.push_back(c->name());
    // The list starts with tstart1 itself, so that name ends the walk only from the second entry
    // on.
    while (visited.size() < 40 && !(visited.size() > 1 && visited.back() == "tstart1")) {
        press(Qt::Key_Tab);
        if (focused() != visited.back())  // the player bar's two buttons are one control
            visited.push_back(focused());
    }
    EXPECT_EQ(visited, expected);

    w->message1->setFocus();
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), "mediaplayer");
    w->message1->setFocus();
    // Qt delivers Shift+Tab as a key of its own, Backtab, with the Shift modifier still set.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), "bquit");
    EXPECT_EQ(w->message1->lines(), lines);
    EXPECT_EQ(static_cast<QPlainTextEdit*>(w->message1->widget())->toPlainText(), shown);
}

// "Write file" against names that are not ordinary files, a disk that fills up and a name with line
// feeds: one line each, nothing waits, and the folder and an existing file stay as they were.
TEST_F(Window, HostileNamesAndAFullDiskEndInOneLine)
{
    const std::string pipe = dir.file("pipe.wav");
    // Opening a pipe for writing normally blocks until someone reads from it, so this name would
    // show a write that waits.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    testsupport::writeFile(out, {'o', 'l', 'd'});
    const std::string cannot = "Impossible to write output file";
    const struct {
        std::string name;
        std::vector<std::string> lines;
        bool full;  // only 1000 bytes left on the "disk"
    } cases[] = {
        {pipe, {cannot, pipe + ": not a regular file"}, false},
        {dir.path(), {cannot, dir.path() + ": Is a directory"}, false},
        {"/dev/full", {cannot, "/dev/full: not a regular file"}, false},
        {out, {"Impossible to write file " + out + ": File too large"}, true},
    };
    // Taken once the pipe and the old file exist, so a temporary file left by any case would make
    // the listings differ.
    const auto before = testsupport::listFolder(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        type(w->tname, c.name);
        // The memo is not cleared between cases, so only the lines after this count belong to the
        // present one.
        const std::size_t lines = w->message1->lines().size();
        EXPECT_FALSE(testsupport::waitsOnFifo(pipe, [&] {
            // The limit lasts to the end of this block. The click inside returns only when the
            // background write has ended, so the whole write runs under the limit and the checks
            // below run without it. The default signal takes 100044 bytes, far above 1000.
            std::optional<testsupport::FileSizeLimit> full;
            if (c.full)
                full.emplace(1000);
            click(w->bwrite);
        }));
        EXPECT_EQ(std::vector<std::string>(w->message1->lines().begin() + static_cast<long>(lines),
                                           w->message1->lines().end()),
                  c.lines);
        EXPECT_EQ(testsupport::listFolder(dir.path()), before);
        EXPECT_EQ(readFile(out), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    }

    // A name with a line feed is written under that name, and reported on one line.
    const std::string odd = dir.file("a.wav\nFile b.wav written.");
    w->tname->setText(odd);
    w->tsamples->setText("100");
    click(w->bwrite);
    // The line feed is shown as a question mark, so a name cannot pass for a second message; the
    // file itself keeps the real name, as the next line reads it back.
    EXPECT_EQ(w->message1->lines().back(), "File " + dir.file("a.wav?File b.wav written.") + " written.");
    EXPECT_EQ(readFile(odd).size(), 44u + 200);
    EXPECT_TRUE(shownExceptions().empty());
}

// Return in a field writes the file as "Write file" does; F1 shows the Help, which names every field
// with what its tip says.
TEST_F(Window, ReturnInAFieldWritesTheFileAndF1ShowsWhatEachFieldDoes)
{
    noiseonly("100");
    // The key goes straight to the field and not through the fixture's click, so the wait for the
    // write has to follow by hand.
    QTest::keyClick(w->tsamples->widget(), Qt::Key_Return);
    w->finishwriting();  // the write runs in the background
    testsupport::settle();
    EXPECT_EQ(messages(), std::vector<std::string>{"File " + out + " written."});
    EXPECT_EQ(readFile(out).size(), 44u + 2 * 100);

    QTest::keyClick(w->tampl1->widget(), Qt::Key_F1);
    QWidget* help = nullptr;
    // The help is a window of its own and not a child of the main one, so it is looked for among
    // all top-level widgets, where hidden ones may be listed too.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "help" && top->isVisible())
            help = top;
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle().toStdString(), "Vobrin help");
    const std::string text = help->findChild<QPlainTextEdit*>()->toPlainText().toStdString();
    // Searching backwards from position 0 can only match at the very start, so this tests how the
    // text begins.
    EXPECT_EQ(text.rfind("vobrin 2.0: ", 0), 0u) << text;
    EXPECT_NE(text.find("GPL-3.0-or-later"), std::string::npos);
    for (plat::Control* c : std::initializer_list<plat::Control*>{w->tstart1, w->tampln, w->tlimit, w->scorrect,
                                                                  w->tbloco, w->tname, w->bwrite}) {
        const std::string tip = c->widget()->toolTip().toStdString();
        // An empty tip would be found in any text, and the search below would pass without showing
        // anything.
        ASSERT_FALSE(tip.empty()) << c->name();
        EXPECT_NE(text.find(tip), std::string::npos) << c->name();
    }
    help->close();
}
