// The spectrogram view's interaction at the default size on an 8000 Hz file: the band, the keys,
// the read-out and the segment sent to the spectrum view.
#include <QImage>
#include <QTest>

#include "analyser/shell/viewevents.h"
#include "core/text/convert.h"
#include "views/spectrogram/fixture.h"

namespace {

// Drives the spectrogram window's mouse and key handlers on a drawn view and checks what they
// leave in the parameter fields, the shared state, the log and the image. SetUp plots a signal
// with known mappings, so the expected samples and frequencies follow from pixel positions. A zoom
// or pan writes new limits into the fields, and the redraw reads them back and corrects those out
// of range. mark() tells a redraw from an untouched picture, so it has to come after any plot the
// test makes itself. pointer() sets the position that a later key() works from, and commands act
// only while spectrogramplotted is 1.
class SpectrogramEvents : public spectrogramtest::SpectrogramView {
protected:
    // A segment chosen here goes to the spectrum view as well.
    std::vector<Window> windows() const override
    {
        // The base list stays in, because reading the signal in SetUp writes to those windows too.
        std::vector<Window> w = SpectrogramView::windows();
        w.push_back(Window::spectrum);
        return w;
    }

    // 16000 samples at 8000 Hz, shown from sample 1 over 7999 steps and 0..8000 Hz, so that
    // ax = 959/7999, bx = 65 - ax, ay = -0.041125, by = 332.
    void SetUp() override
    {
        SpectrogramView::SetUp();
        usesignal(spectrogramtest::sines(16000, 256, {20, 40}, {3000, 1000}), 8000);
        // Has to follow usesignal(), since reading a signal writes the parameter fields and would
        // replace these limits.
        setfields("256", "128", "1", "7999", "0", "8000", "0.5", "100");
        plotspectrogram();
        ASSERT_EQ(state().spectrogramplotted, 1);
    }

    // A pixel that only a redraw removes.
    void mark() { box().canvas().setPixel(500, 100, plat::clRed); }
    // Works whatever the new picture holds at that spot: the test palette has blue 77 in each of
    // its colours, so no cell can be plain red.
    bool redrawn() { return pixel(500, 100) != plat::clRed; }

    // The last argument tells the handler that no button is held; the drags pass true instead.
    void pointer(int x, int y) { fspectrum->boxMouseMove(x, y, false); }
    void key(char c) { fspectrum->FormKeyPress(c); }

    std::string text(plat::Edit* e) { return e->text(); }
};

// The band is kept one pixel left of and above the pointer, so a press at (101, 51) anchors it at
// (100, 50).
TEST_F(SpectrogramEvents, DraggingABandZoomsIntoItOnRelease)
{
    fspectrum->boxMouseDown(plat::MouseButton::Left, 101, 51);
    fspectrum->boxMouseMove(201, 101, true);
    fspectrum->boxMouseMove(301, 151, true);
    // A reference into the shared state, so the check after the release sees the band as it is
    // then.
    const Band& b = state().spectrograminput.band;
    EXPECT_EQ(b.active, 1);
    EXPECT_EQ(b.bandx1, 100);
    EXPECT_EQ(b.bandy1, 50);
    EXPECT_EQ(b.bandx2, 300);
    EXPECT_EQ(b.bandy2, 150);
    EXPECT_EQ(pixel(200, 50), plat::clWhite);                  // the band's top edge, inverted over black
    fspectrum->boxMouseUp(plat::MouseButton::Left, 400, 300);  // the release point is not used
    EXPECT_EQ(b.active, 0);
    // Column 100 is sample (100 - bx) / ax = 292.93, cut to 292. The 200 columns of the band span
    // 200 / ax = 1668.2 samples, cut to 1668.
    EXPECT_EQ(text(fpspectrum->tsmin), "292");
    EXPECT_EQ(text(fpspectrum->tsdelta), "1668");
    // The lower edge gives the lower limit: (150 - 332) / -0.041125 = 4425.53 Hz, and row 50 gives
    // 6857.14 Hz. The fields hold six significant digits.
    EXPECT_EQ(text(fpspectrum->tfmin), "4425.53");
    EXPECT_EQ(text(fpspectrum->tfmax), "6857.14");
    EXPECT_DOUBLE_EQ(state().spectrogrammap.ax, 959.0 / 1668);  // drawn again with the new limits
    EXPECT_EQ(state().spectrogramplotted, 1);
    EXPECT_EQ(box().canvas().penMode(), plat::PenMode::Copy);
}

TEST_F(SpectrogramEvents, TheBandIsDrawnByInversionAndLeavesNoTrace)
{
    const QImage before = image();
    fspectrum->boxMouseDown(plat::MouseButton::Left, 101, 51);
    fspectrum->boxMouseMove(301, 151, true);
    EXPECT_FALSE(image() == before);
    // Drawing the same outline twice with an inverting pen restores the pixels under it, which is
    // how a move removes the previous band without a redraw.
    EXPECT_EQ(box().canvas().penMode(), plat::PenMode::Xor);  // between moves
    fspectrum->boxMouseMove(101, 51, true);                   // back to the anchor: an empty band
    EXPECT_TRUE(image() == before);
}

// A band has to extend both right of and below its anchor to zoom. The last two ends have no
// width, and the third has no height either.
TEST_F(SpectrogramEvents, ReleasingLeftOfUpwardOfOrAtTheAnchorChangesNothing)
{
    const struct {
        int x, y;
    } ends[] = {{51, 151}, {301, 31}, {101, 51}, {101, 151}};
    for (const auto& e : ends) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y);
        mark();
        // Taken with the mark in place, so equality below shows both that the outline is gone and
        // that no redraw took place.
        const QImage before = image();
        fspectrum->boxMouseDown(plat::MouseButton::Left, 101, 51);
        fspectrum->boxMouseMove(e.x, e.y, true);
        fspectrum->boxMouseUp(plat::MouseButton::Left, e.x, e.y);
        EXPECT_EQ(state().spectrograminput.band.active, 0);
        EXPECT_TRUE(image() == before);
        EXPECT_EQ(text(fpspectrum->tsmin), "1");
        EXPECT_EQ(text(fpspectrum->tsdelta), "7999");
        EXPECT_EQ(text(fpspectrum->tfmax), "8000");
        EXPECT_EQ(box().canvas().penMode(), plat::PenMode::Copy);
    }
}

// The redraw wipes the outline and puts the pen back to Copy, but the band's corners stay in the
// state, so the release still zooms to sample 292.
TEST_F(SpectrogramEvents, OtherCodesDuringADragRedrawAndKeepTheBand)
{
    fspectrum->boxMouseDown(plat::MouseButton::Left, 101, 51);
    fspectrum->boxMouseMove(301, 151, true);
    mark();
    key('+');
    EXPECT_TRUE(redrawn());
    EXPECT_EQ(text(fpspectrum->tfmax), "8000");  // the key itself does not act
    EXPECT_EQ(state().spectrograminput.band.active, 1);
    EXPECT_EQ(box().canvas().penMode(), plat::PenMode::Copy);
    fspectrum->boxMouseUp(plat::MouseButton::Left, 301, 151);
    EXPECT_EQ(text(fpspectrum->tsmin), "292");
}

TEST_F(SpectrogramEvents, ARealDragThroughThePaintBox)
{
    QWidget* w = box().widget();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(101, 51));
    // Built by hand so that it carries the left button as held; for a move Qt has NoButton as the
    // button that changed.
    QMouseEvent move(QEvent::MouseMove, QPointF(301, 151), w->mapToGlobal(QPointF(301, 151)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(301, 151));
    // The raw pointer position is stored, without the one pixel taken off for the band.
    EXPECT_EQ(state().spectrograminput.mousex, 301);
    EXPECT_EQ(text(fpspectrum->tsmin), "292");
    EXPECT_EQ(text(fpspectrum->tsdelta), "1668");
    EXPECT_EQ(text(fpspectrum->tfmin), "4425.53");
    EXPECT_EQ(text(fpspectrum->tfmax), "6857.14");
}

TEST_F(SpectrogramEvents, TheReadOutShowsTimeAndFrequencyUnderThePointer)
{
    // Pointer column 301 is read as 300: (300 - bx) / ax = 1961.13 samples. In seconds sample 1 is
    // time 0, so the value is 1960.13 / 8000 = 0.245016.
    const struct {
        int stime;
        const char* text;
    } cases[] = {{0, "H=1961.13 F=4425.53 Hz"}, {1, "H=0.245016 F=4425.53 Hz"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        fpwave->stime->setItemIndex(c.stime);
        plotspectrogram();
        mark();
        pointer(301, 151);
        key(' ');
        EXPECT_FALSE(redrawn());
        // Writing the expected text the same way over it changes nothing.
        const QImage shown = image();
        // Guards the comparison below, which would also hold if textOut drew nothing at all.
        int yellow = 0;
        for (int y = 2; y < 14; ++y)
            for (int x = 66; x < 215; ++x)
                yellow += testsupport::isink(pixel(x, y), plat::clYellow);
        EXPECT_GT(yellow, 20);
        plat::Canvas& cv = box().canvas();
        cv.setBrushColour(plat::clBlack);
        cv.fillRect(66, 2, 215, 14);
        cv.setFontColour(plat::clYellow);
        cv.textOut(66, 3, c.text);
        EXPECT_TRUE(image() == shown);
    }
}

TEST_F(SpectrogramEvents, KeysZoomAndPanThenRedraw)
{
    // Frequency pans move by a quarter of the range, 2000 Hz here. Time pans do the same and drop
    // the fraction: 1 + 7999 / 4 = 2000.75 becomes 2000, and going back gives 0.25, which ends as
    // 1. "A" halves the stretch and "R" doubles it, so 7999 becomes 3999 or 15998.
    const struct {
        const char* keys;
        const char *tsmin, *tsdelta, *tfmin, *tfmax;
    } cases[] = {
        {"+", "1", "7999", "0", "4000"},           {"+-", "1", "7999", "0", "8000"},
        {"^", "1", "7999", "2000", "10000"},       {"_", "1", "7999", "-2000", "6000"},
        {",", "1", "7999", "0", "8000"},  // -1998, corrected by the redraw
        {".", "2000", "7999", "0", "8000"},        {">", "2000", "7999", "0", "8000"},
        {".<", "1", "7999", "0", "8000"},          {"A", "1", "3999", "0", "8000"},
        {"a", "1", "3999", "0", "8000"},           {"R", "1", "15998", "0", "8000"},
        {"rR", "1", "15999", "0", "8000"},          // beyond the file: the number of samples minus one
        {"AAAAAAAAAAAAAA", "1", "1", "0", "8000"},  // down to 0, corrected to 1
        {"A.", "1000", "3999", "0", "8000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // The keys write their results into the fields, so each case has to start from the full
        // set again.
        setfields("256", "128", "1", "7999", "0", "8000", "0.5", "100");
        plotspectrogram();
        mark();
        // The pointer stands at 4425.53 Hz, yet "+" gives 0..4000: the zoom keeps the lower limit
        // and does not centre on the pointer.
        pointer(301, 151);
        for (const char* k = c.keys; *k; ++k)
            key(*k);
        EXPECT_TRUE(redrawn());
        EXPECT_EQ(text(fpspectrum->tsmin), c.tsmin);
        EXPECT_EQ(text(fpspectrum->tsdelta), c.tsdelta);
        EXPECT_EQ(text(fpspectrum->tfmin), c.tfmin);
        EXPECT_EQ(text(fpspectrum->tfmax), c.tfmax);
    }
}

TEST_F(SpectrogramEvents, GridKeyTogglesTheGridOfEveryView)
{
    mark();
    key('G');
    EXPECT_TRUE(redrawn());
    EXPECT_EQ(state().showgrid, 0);
    // This pixel is on the grid line of sample 1000 and above row 168, where no cells are painted,
    // so it is black as soon as the grid is off.
    EXPECT_EQ(pixel(185, 103), plat::clBlack);
    key('g');
    EXPECT_EQ(state().showgrid, 1);
    EXPECT_EQ(pixel(185, 103), plat::clSilver);
}

TEST_F(SpectrogramEvents, ArrowsRightButtonAndOtherKeysDoNothing)
{
    mark();
    const QImage before = image();
    fspectrum->FormKeyDown(plat::Key::Left);
    fspectrum->FormKeyDown(plat::Key::Right);
    fspectrum->boxMouseDown(plat::MouseButton::Right, 301, 151);
    for (char c : {'(', ')', 'x', 'Z', '3', '\r'})
        key(c);
    EXPECT_TRUE(image() == before);
    EXPECT_EQ(text(fpspectrum->tsmin), "1");
    EXPECT_EQ(text(fpspectrum->tfmax), "8000");
    // The spectrum window staying hidden shows that the right button does not send a segment as
    // the middle one does.
    EXPECT_FALSE(ffft->visible());
}

TEST_F(SpectrogramEvents, ArrowKeysUpAndDownPanInFrequency)
{
    fspectrum->FormKeyDown(plat::Key::Up);
    EXPECT_EQ(text(fpspectrum->tfmin), "2000");
    EXPECT_EQ(text(fpspectrum->tfmax), "10000");
    fspectrum->FormKeyDown(plat::Key::Down);
    // The second press goes past the starting range, showing that the lower limit may become
    // negative; unlike the first sample, it is not corrected.
    fspectrum->FormKeyDown(plat::Key::Down);
    EXPECT_EQ(text(fpspectrum->tfmin), "-2000");
    EXPECT_EQ(text(fpspectrum->tfmax), "6000");
}

TEST_F(SpectrogramEvents, MiddleButtonSendsTheSegmentAndLimitsToTheSpectrum)
{
    fpwave->show();
    fpspectrum->show();
    mark();
    fspectrum->boxMouseDown(plat::MouseButton::Middle, 301, 151);
    // The sample under the pointer, 1961.13, without its fraction. The amplitude and frequency
    // limits are carried over as they stand in this view's fields.
    EXPECT_EQ(text(fpfft->tfftsmin), "1961");
    EXPECT_EQ(text(fpfft->tfftamin), "0.5");
    EXPECT_EQ(text(fpfft->tfftamax), "100");
    EXPECT_EQ(text(fpfft->tfftfmin), "0");
    EXPECT_EQ(text(fpfft->tfftfmax), "8000");
    EXPECT_FALSE(redrawn());
    EXPECT_FALSE(fpwave->visible());
    EXPECT_FALSE(fpspectrum->visible());
    EXPECT_TRUE(ffft->visible());

    // "s" at the last pointer position; left of the plot the sample is raised to 0.
    pointer(10, 151);
    // Column 9 lies left of the axis at 65 and maps to about sample -466.
    key('s');
    EXPECT_EQ(text(fpfft->tfftsmin), "0");
    pointer(101, 151);
    key('S');
    EXPECT_EQ(text(fpfft->tfftsmin), "292");
}

TEST_F(SpectrogramEvents, NothingAnswersUntilTheViewIsDrawnAgain)
{
    // Clears spectrogramplotted but leaves the old picture standing, so the image comparison below
    // can detect any reaction.
    fpspectrum->tshift->fireExit();  // leaving a parameter field commits
    ASSERT_EQ(state().spectrogramplotted, 0);
    mark();
    const QImage before = image();
    fspectrum->boxMouseDown(plat::MouseButton::Left, 101, 51);
    fspectrum->boxMouseMove(301, 151, true);
    fspectrum->boxMouseUp(plat::MouseButton::Left, 301, 151);
    fspectrum->boxMouseDown(plat::MouseButton::Middle, 301, 151);
    for (char c : {'+', ' ', 'G', 'A', 'S', '.'})
        key(c);
    EXPECT_TRUE(image() == before);
    EXPECT_EQ(state().spectrograminput.band.active, 0);
    EXPECT_EQ(state().showgrid, 1);
    EXPECT_EQ(text(fpspectrum->tfmax), "8000");
    EXPECT_EQ(text(fpfft->tfftsmin), "1");
    EXPECT_EQ(state().spectrograminput.mousex, 301);  // the pointer is followed all the same

    fpspectrum->bapplyspectrum->click();
    // The click only asks for the drawing; the events have to be processed before the view is
    // plotted and the key can act.
    testsupport::settle();
    key('+');
    EXPECT_EQ(text(fpspectrum->tfmax), "4000");
}

TEST_F(SpectrogramEvents, ABandTooNarrowForTheFieldsStopsTheView)
{
    // On 100000..100000.1 Hz the band's edges differ by less than six digits can tell apart.
    fpspectrum->tfmin->setText("100000");
    // The 329 plot rows now span 0.1 Hz, so rows 50 and 150 are about 100000.086 and 100000.055
    // Hz. Both are written as 100000, and the redraw after the release finds equal limits.
    fpspectrum->tfmax->setText("100000.1");
    plotspectrogram();
    ASSERT_EQ(state().spectrogramplotted, 1);
    fspectrum->boxMouseDown(plat::MouseButton::Left, 101, 51);
    fspectrum->boxMouseMove(301, 151, true);
    fspectrum->boxMouseUp(plat::MouseButton::Left, 301, 151);
    EXPECT_EQ(text(fpspectrum->tfmin), "100000");
    EXPECT_EQ(text(fpspectrum->tfmax), "100000");
    EXPECT_EQ(loglines().back(), "Cannot plot: frequency limits 100000 and 100000");
    EXPECT_EQ(state().spectrogramplotted, 0);
    EXPECT_EQ(pixel(86, 331), plat::clBlack);
    const size_t lines = loglines().size();
    key('-');  // ignored now, like every other input until the view is drawn again, with one line
    ASSERT_EQ(loglines().size(), lines + 1);
    EXPECT_EQ(loglines().back(),
              "Key ignored: the spectrogram is not drawn as its parameters stand; press Apply in "
              "Spectrogram parameters to draw it again");
}

TEST_F(SpectrogramEvents, AnUnreadableFieldEndsTheCommandWithoutRedrawing)
{
    mark();
    fpspectrum->tfmin->setText("low");
    EXPECT_THROW(key('+'), strings::ConversionError);
    EXPECT_FALSE(redrawn());
    // The lower limit is read before anything is written, so the exception leaves the upper one
    // unchanged.
    EXPECT_EQ(text(fpspectrum->tfmax), "8000");
}

}  // namespace
