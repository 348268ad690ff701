// The waveform view's interaction, driven through the real window: mouse events on the paint box,
// keys on the main window; checked in the fields, the state and the pixels.
#include <QImage>
#include <cmath>
#include <optional>
#include <random>

#include "analyser/views/waveform/waveform.h"
#include "core/text/convert.h"
#include "core/text/format.h"
#include "wavefixture.h"

namespace {

// Fixture for driving the view through real mouse and key events. It loads 1000 random samples and
// draws them, so each test starts from a finished drawing with waveplotted at 1. The tests then
// compare the parameter fields, the shared state and the canvas pixels before and after an event.
class WaveformEvents : public WaveformView {
protected:
    // A segment chosen here goes to the spectrum, which the parameter windows make way for; a file read
    // from the menu writes the filter's stretch too.
    std::vector<Window> windows() const override
    {
        return {Window::mainwindow,
                Window::messages,
                Window::spectrogramparameters,
                Window::waveformparameters,
                Window::spectrumparameters,
                Window::spectrum,
                Window::filter};
    }

    void SetUp() override
    {
        WaveformView::SetUp();
        // A fixed seed gives the same noise in each run, so a failing pixel comparison can be
        // repeated.
        std::mt19937 gen(7);
        std::uniform_int_distribution<int> d(-100, 100);
        std::vector<int> samples(1000);
        for (int& s : samples)
            s = d(gen);
        load(samples, 8);
        show();
        // The view ignores keys and drags while waveplotted is 0, so without this check the tests
        // that expect no change would pass for the wrong reason.
        ASSERT_EQ(state().waveplotted, 1);
    }

    // Sets the fields and draws them, as a finished drawing leaves the view.
    void drawn(const std::string& ymax, const std::string& ymin, const std::string& xmin, const std::string& xdelta)
    {
        setfields(ymax, ymin, xmin, xdelta);
        fwave->cwave->repaintNow();
        // A fatal failure here leaves only this helper; the calling test carries on after it.
        ASSERT_EQ(state().waveplotted, 1);
    }

    // Inverts the plot mapping pixel = ax * h + bx. The view reads the mouse one pixel to the
    // left, hence x - 1. The result follows the map of the latest drawing, so call it after the
    // fields were drawn. It is neither truncated nor limited to the plot.
    double sampleat(int x) const { return (x - 1 - map().bx) / map().ax; }
    // Same inversion for the vertical axis. The scale ay is negative when the maximum is above the
    // minimum, because pixel rows grow downwards while values grow upwards.
    double valueat(int y) const { return (y - 1 - map().by) / map().ay; }
};

TEST_F(WaveformEvents, DragRightAndDownZoomsToTheBand)
{
    // A copy, because the zoom draws again and the map then describes the new segment.
    const PlotMap before = map();
    const QImage picture = image();
    press(300, 50);
    moveto(450, 120);
    // The band is on screen, inverted over the picture: its left edge at x - 1 = 299.
    EXPECT_EQ(pixel(299, 80), ~plat::Canvas::fromRaw(picture.pixel(299, 80)) & 0xFFFFFF);
    moveto(600, 200);
    release(600, 200);
    testsupport::settle();

    // Pixel 299..599 across, 49..199 down, read through the old mapping.
    const double h = (299 - before.bx) / before.ax;
    EXPECT_EQ(fpwave->txmin->text(), strings::fmtcount(std::trunc(h)));
    // The count comes from the band's width alone: 300 pixels at 958 / 999 pixels per sample are
    // 312.8 samples, truncated to 312.
    EXPECT_EQ(fpwave->txdelta->text(), strings::fmtcount(std::trunc(300 / before.ax)));
    // The lower edge of the band, row 199, gives the minimum and the upper edge, row 49, the
    // maximum.
    EXPECT_EQ(fpwave->tymin->text(), strings::fmtlg((199 - before.by) / before.ay));
    EXPECT_EQ(fpwave->tymax->text(), strings::fmtlg((49 - before.by) / before.ay));
    // Fixed numbers beside the formulas, so that a mapping that is wrong in both the view and the
    // test still shows.
    EXPECT_EQ(fpwave->txmin->text(), "245");
    EXPECT_EQ(fpwave->txdelta->text(), "312");

    // Drawn again for the new fields, with nothing of the band left.
    EXPECT_EQ(state().waveplotted, 1);
    EXPECT_EQ(state().waveinput.band.active, 0);
    EXPECT_DOUBLE_EQ(map().ax, (map().x1 - map().x0) / 312.0);
    const QImage zoomed = image();
    // A full redraw from the fields would wipe any leftover of the band, so an unchanged picture
    // proves that there was none.
    fwave->cwave->repaintNow();
    EXPECT_EQ(differing(image(), zoomed), 0);
    // The band is drawn by inversion; a pen left in that mode would invert whatever is drawn next.
    EXPECT_EQ(fwave->cwave->canvas().penMode(), plat::PenMode::Copy);
}

// A zoom needs the pointer to end both right of and below the start. Each case breaks at least one
// of the two conditions, and the band must vanish without touching the fields.
TEST_F(WaveformEvents, DragUpOrLeftOrAClickChangesNothing)
{
    struct Case {
        const char* name;
        int xa, ya, xb, yb;
    } cases[] = {
        {"up and left", 600, 200, 300, 50},   {"right but up", 300, 200, 600, 50}, {"left but down", 600, 50, 300, 200},
        {"straight down", 300, 50, 300, 200}, {"click", 300, 50, 300, 50},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QImage picture = image();
        const auto before = fields();
        press(k.xa, k.ya);
        // The extra pixel takes the pointer off the start even for the click, and gives the
        // straight drag a band with some width: (300, 50) to (300, 200) passes through (301, 126).
        moveto((k.xa + k.xb) / 2 + 1, (k.ya + k.yb) / 2 + 1);
        if (k.xa != k.xb || k.ya != k.yb) {
            EXPECT_GT(differing(image(), picture), 0);  // the band shows during the drag
        }
        moveto(k.xb, k.yb);
        release(k.xb, k.yb);
        testsupport::settle();
        EXPECT_EQ(differing(image(), picture), 0);
        EXPECT_EQ(fields(), before);
        EXPECT_EQ(state().waveinput.band.active, 0);
        EXPECT_EQ(fwave->cwave->canvas().penMode(), plat::PenMode::Copy);
    }
}

// The start, pixel 9, lies left of the plot and maps to a sample below 1, so the first sample is
// raised to 1. The count is not shortened to match: it still comes from the whole band, 390 pixels
// or 406 samples.
TEST_F(WaveformEvents, DragStartingLeftOfThePlotZoomsFromSampleOne)
{
    const PlotMap before = map();
    drag(10, 40, 400, 250);
    EXPECT_EQ(fpwave->txmin->text(), "1");
    EXPECT_EQ(fpwave->txdelta->text(), strings::fmtcount(std::trunc((399 - 9) / before.ax)));
    EXPECT_EQ(state().waveplotted, 1);
}

TEST_F(WaveformEvents, KeysZoomAndMoveAsTabled)
{
    // Halving and quartering truncate: 401 gives 200, and a quarter of 3 is 0, so that segment
    // stays put. Moves stop at sample 1 and at 1000 minus the count: 501 + 100 is held at 600.
    // Doubling 600 exceeds the file and gives 1 and 999. "+" and "-" keep the minimum and move the
    // maximum: the range 255 becomes 127.5 or 510, so the maximum becomes -0.5 or 382. The arrows
    // shift both limits by a quarter of the range, 63.75.
    struct Case {
        const char* name;
        std::vector<std::string> start;  // tymax, tymin, txmin, txdelta
        char key;
        Qt::Key arrow;
        std::vector<std::string> want;
    } cases[] = {
        {"A halves", {"127", "-128", "101", "400"}, 'A', Qt::Key_unknown, {"127", "-128", "101", "200"}},
        {"a halves", {"127", "-128", "101", "401"}, 'a', Qt::Key_unknown, {"127", "-128", "101", "200"}},
        {"A on 1 gives 0, drawn as 1", {"127", "-128", "101", "1"}, 'A', Qt::Key_unknown, {"127", "-128", "101", "1"}},
        {"R doubles", {"127", "-128", "101", "400"}, 'R', Qt::Key_unknown, {"127", "-128", "101", "800"}},
        {"R past the end", {"127", "-128", "101", "600"}, 'r', Qt::Key_unknown, {"127", "-128", "1", "999"}},
        {"< back a quarter", {"127", "-128", "301", "400"}, '<', Qt::Key_unknown, {"127", "-128", "201", "400"}},
        {", back a quarter", {"127", "-128", "301", "400"}, ',', Qt::Key_unknown, {"127", "-128", "201", "400"}},
        {"< held at sample 1", {"127", "-128", "50", "400"}, '<', Qt::Key_unknown, {"127", "-128", "1", "400"}},
        {"< on a short segment", {"127", "-128", "50", "3"}, '<', Qt::Key_unknown, {"127", "-128", "50", "3"}},
        {"> forward a quarter", {"127", "-128", "301", "400"}, '>', Qt::Key_unknown, {"127", "-128", "401", "400"}},
        {". held at the end", {"127", "-128", "501", "400"}, '.', Qt::Key_unknown, {"127", "-128", "600", "400"}},
        {"+ halves the range", {"127", "-128", "1", "999"}, '+', Qt::Key_unknown, {"-0.5", "-128", "1", "999"}},
        {"- doubles the range", {"127", "-128", "1", "999"}, '-', Qt::Key_unknown, {"382", "-128", "1", "999"}},
        {"up arrow", {"127", "-128", "1", "999"}, 0, Qt::Key_Up, {"190.75", "-64.25", "1", "999"}},
        {"down arrow", {"127", "-128", "1", "999"}, 0, Qt::Key_Down, {"63.25", "-191.75", "1", "999"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        drawn(k.start[0], k.start[1], k.start[2], k.start[3]);
        // A zero character marks the cases that press an arrow key instead.
        if (k.key)
            key(k.key);
        else
            key(k.arrow);
        EXPECT_EQ(fields(), k.want);
        // Drawn again with what the fields now say.
        EXPECT_EQ(state().waveplotted, 1);
        // The scales come from the map of the latest drawing, so they match only if the view was
        // drawn with the new fields and not merely had its texts changed.
        EXPECT_DOUBLE_EQ(map().ax, (map().x1 - map().x0) / std::stod(k.want[3]));
        EXPECT_DOUBLE_EQ(map().ay, (map().y1 - map().y0) / (std::stod(k.want[1]) - std::stod(k.want[0])));
    }
    EXPECT_TRUE(testsupport::shownExceptions().empty());
}

// No key writes a number that is not finite: a step that would leave the range of doubles is refused
// as a whole (the fields keep their texts, also the ones the step wrote before) with one line.
TEST_F(WaveformEvents, AStepThatWouldLeaveTheFiniteRangeIsRefused)
{
    // The message names a field by its accessible name, so the expected line is built from the
    // same source.
    const std::string maximum = fpwave->tymax->accessibleName(), minimum = fpwave->tymin->accessibleName();
    const auto refused = [](const std::string& label) {
        return "Refused: the new value of \"" + label + "\" would not be a finite number";
    };
    // The largest double is about 1.8e308. "-" would give 2 * 1e308 + 1e307 = 2.1e308, and the
    // arrows would move a limit of 1.7e308 in size by a further quarter, to 2.125e308. In the
    // arrow cases the other limit stays finite, so a step that stored it before failing would show
    // in the fields.
    struct Case {
        const char* name;
        std::vector<std::string> start;  // tymax, tymin, txmin, txdelta
        char key;
        Qt::Key arrow;
        std::string field;  // the field named in the line
    } cases[] = {
        // Limits as far apart as a drawing can map (their span is a finite number).
        {"- at the top of the range", {"1e308", "-1e307", "1", "999"}, '-', Qt::Key_unknown, maximum},
        {"up arrow past the top", {"1.7e308", "0", "1", "999"}, 0, Qt::Key_Up, maximum},
        {"down arrow past the bottom", {"0", "-1.7e308", "1", "999"}, 0, Qt::Key_Down, minimum},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        drawn(k.start[0], k.start[1], k.start[2], k.start[3]);
        const QImage picture = image();
        // Counted before the key, so that exactly one new line is demanded.
        const std::size_t lines = log().size();
        if (k.key)
            key(k.key);
        else
            key(k.arrow);
        EXPECT_EQ(fields(), k.start);
        EXPECT_EQ(log().size(), lines + 1);
        EXPECT_EQ(log().back(), refused(k.field));
        EXPECT_EQ(differing(image(), picture), 0);  // not drawn again: nothing changed
    }

    // Pressing "-" over and over doubles the range until the next press would overflow; from then on
    // every press is refused with its line and the fields stay finite.
    drawn("1e300", "-128", "1", "999");
    int refusals = 0;
    for (int i = 0; i < 40; ++i) {
        const std::size_t lines = log().size();
        key('-');
        // Adds 1 for a press that logged exactly one line, which is how a refusal shows.
        refusals += log().size() == lines + 1;
        // std::stod also reads "inf" and "nan", so such a text in the field is caught here.
        ASSERT_TRUE(std::isfinite(std::stod(fpwave->tymax->text()))) << fpwave->tymax->text();
    }
    // The same steps on the field's text: 2 * max - min, written with six digits, while finite.
    std::string expected = "1e300";
    int steps = 0;
    // The text is read back in each round because the view works from the rounded field, not from
    // a full double. From 1e300, 27 doublings reach about 1.34e308 and the next would overflow,
    // which leaves 13 of the 40 presses refused.
    while (std::isfinite(2 * std::stod(expected) + 128)) {
        expected = strings::fmtlg(2 * std::stod(expected) + 128);
        ++steps;
    }
    EXPECT_EQ(fpwave->tymax->text(), expected);
    EXPECT_EQ(refusals, 40 - steps);
    EXPECT_GT(refusals, 10);
    EXPECT_EQ(log().back(), refused(maximum));
    EXPECT_TRUE(testsupport::shownExceptions().empty());
}

TEST_F(WaveformEvents, KeysWithoutACommandChangeNothing)
{
    // The pointer rests inside the plot, so a key that wrongly acted on its position would have a
    // valid sample to work with.
    moveto(400, 100);
    const QImage picture = image();
    const auto before = fields();
    for (Qt::Key k : {Qt::Key_Left, Qt::Key_Right})
        key(k);
    for (char c : {'x', 'U', 'u', '@', '(', ')', '3'})
        key(c);
    EXPECT_EQ(differing(image(), picture), 0);
    EXPECT_EQ(fields(), before);
    EXPECT_EQ(state().showgrid, 1);
    // Still 1, so no segment was sent to the spectrum.
    EXPECT_EQ(fpfft->tfftsmin->text(), "1");
}

TEST_F(WaveformEvents, NothingHappensUntilDrawnAgainAfterAFieldIsLeft)
{
    fpwave->show();
    fpwave->activate();
    // The flag is cleared when a field loses the focus, so this field must first have it; events
    // are processed before the focus moves on.
    fpwave->txmin->setFocus();
    testsupport::settle();
    fpwave->txdelta->setFocus();  // leaving "First sample" clears the flag
    testsupport::settle();
    ASSERT_EQ(state().waveplotted, 0);

    const QImage picture = image();
    const auto before = fields();
    // Brings the waveform window back to the front for the keys that follow.
    fwave->activate();
    moveto(400, 100);
    // Each of these is a command while the view is drawn, and the drag below has the direction
    // that would zoom. Only the cleared flag stops them.
    for (char c : {'A', 'R', '<', '>', '+', '-', 'G', ' ', 'S'})
        key(c);
    key(Qt::Key_Up);
    drag(300, 50, 600, 200);
    QTest::mouseClick(area(), Qt::MiddleButton, {}, QPoint(400, 100));
    testsupport::settle();
    EXPECT_EQ(differing(image(), picture), 0);
    EXPECT_EQ(fields(), before);
    EXPECT_EQ(state().showgrid, 1);
    EXPECT_EQ(state().waveinput.band.active, 0);
    EXPECT_EQ(fpfft->tfftsmin->text(), "1");

    // Every control of the window clears it; a drawing sets it again and the keys work.
    for (auto exit : {+[] { fpwave->tymax->fireExit(); }, +[] { fpwave->tymin->fireExit(); },
                      +[] { fpwave->txdelta->fireExit(); }, +[] { fpwave->stime->fireExit(); }}) {
        // Sets the flag anew in each pass, so that each control is shown to clear it by itself.
        fwave->cwave->repaintNow();
        ASSERT_EQ(state().waveplotted, 1);
        // The unary plus in the list turns the lambdas, each of its own type, into function
        // pointers of one type, which the loop needs.
        exit();
        EXPECT_EQ(state().waveplotted, 0);
    }
    fwave->cwave->repaintNow();
    key('A');
    // Half of 999, truncated.
    EXPECT_EQ(fpwave->txdelta->text(), "499");
}

TEST_F(WaveformEvents, NothingHappensAfterAReadUntilDrawnAgain)
{
    const std::string second = dir.file("second.wav");
    testsupport::writeFile(second, testsupport::makeWav(std::vector<int>(3000, 10), 8000, 16));
    plat::OpenDialog::setAnswer([&](const plat::OpenDialog&) { return std::optional<std::string>(second); });
    fwave->clickMenuItem("Readsignal1");
    // The answer holds a reference to the local path, so it must be removed before the test ends.
    plat::OpenDialog::setAnswer({});
    ASSERT_EQ(state().nsamples, 3000u);
    EXPECT_EQ(state().waveplotted, 0);
    // Taken after the read, which may itself write the fields.
    const auto before = fields();
    moveto(400, 100);
    key('A');
    key('+');
    drag(300, 50, 600, 200);
    EXPECT_EQ(fields(), before);
    fwave->cwave->repaintNow();
    key('A');
    EXPECT_EQ(fpwave->txdelta->text(), "1499");
}

TEST_F(WaveformEvents, SpaceWritesTheValuesUnderThePointer)
{
    struct Case {
        const char* name;
        int x, y, seconds;
    } cases[] = {
        {"samples", 400, 100, 0},
        {"seconds", 400, 100, 1},
        {"left of the plot: below txmin, not clamped", 20, 250, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fpwave->stime->setItemIndex(k.seconds);
        drawn("127", "-128", "101", "800");
        const QImage picture = image();
        moveto(k.x, k.y);
        key(' ');
        const QImage readout = image();
        double h = sampleat(k.x);
        // Sample 1 is at time 0, so the sample before 379 + 1 lies at about 0.047 seconds at 8000
        // samples per second.
        if (k.seconds)
            h = (h - 1) / 8000;
        const std::string text = strings::format("H=%g V=%g", h, valueat(k.y));
        if (k.x < 65) {
            EXPECT_LT(h, 101);
        }

        // Only the box at the top left changed, and it holds exactly this text in yellow on black.
        // (The text's own box may reach past the cleared one.)
        const PlotMap& m = map();
        plat::Canvas& c = fwave->cwave->canvas();
        // Union of the cleared box and the text's extent. The right and bottom edges are
        // exclusive, as the comparison below uses them.
        const int right = std::max(m.x0 + 150, m.x0 + 2 + c.textWidth(text));
        const int bottom = std::max(m.y0 + 11, m.y0 + c.textHeight());
        int yellow = 0;
        for (int y = 0; y < readout.height(); ++y)
            for (int x = 0; x < readout.width(); ++x) {
                const bool inbox = x >= m.x0 + 1 && x < right && y >= m.y0 - 1 && y < bottom;
                if (!inbox)
                    ASSERT_EQ(readout.pixel(x, y), picture.pixel(x, y)) << x << "," << y;
                else
                    yellow += testsupport::isink(plat::Canvas::fromRaw(readout.pixel(x, y)), plat::clYellow);
            }
        EXPECT_GT(yellow, 20);
        // Paints the expected readout over the view's own. If no pixel changes, text, position and
        // colours were the same. This alters the canvas, which the next case draws afresh.
        c.setBrushColour(plat::clBlack);
        c.fillRect(m.x0 + 1, m.y0 - 1, m.x0 + 150, m.y0 + 11);
        c.setFontColour(plat::clYellow);
        c.textOut(m.x0 + 2, m.y0, text);
        EXPECT_EQ(differing(image(), readout), 0) << text;
        EXPECT_EQ(fields(), (std::vector<std::string>{"127", "-128", "101", "800"}));
    }
}

TEST_F(WaveformEvents, GridKeyTogglesTheSharedSwitchAndRedraws)
{
    // Counts the pixels in the grid's colour. The count drops to 0 with the grid off, so nothing
    // else in this picture is silver.
    auto silver = [&] {
        const QImage img = image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += plat::Canvas::fromRaw(img.pixel(x, y)) == plat::clSilver;
        return n;
    };
    ASSERT_GT(silver(), 1000);
    key('G');
    EXPECT_EQ(state().showgrid, 0);
    EXPECT_EQ(silver(), 0);
    key('g');
    EXPECT_EQ(state().showgrid, 1);
    EXPECT_GT(silver(), 1000);
}

TEST_F(WaveformEvents, MiddleButtonAndSSendTheSegmentUnderThePointer)
{
    drawn("127", "-128", "101", "800");
    QTest::mouseClick(area(), Qt::MiddleButton, {}, QPoint(400, 100));
    testsupport::settle();
    EXPECT_EQ(fpfft->tfftsmin->text(), strings::fmtcount(std::trunc(sampleat(400))));
    EXPECT_EQ(fpfft->tfftsmin->text(), "379");

    // Reset before each key, so that the value found afterwards must come from that key.
    fpfft->tfftsmin->setText("1");
    moveto(700, 30);
    key('s');
    EXPECT_EQ(fpfft->tfftsmin->text(), strings::fmtcount(std::trunc(sampleat(700))));
    fpfft->tfftsmin->setText("1");
    key('S');
    EXPECT_EQ(fpfft->tfftsmin->text(), strings::fmtcount(std::trunc(sampleat(700))));

    EXPECT_TRUE(ffft->visible());  // the spectrum view is brought up to draw that segment

    // Left of sample 0: 0, which the spectrum view raises to 1 when it draws.
    drawn("127", "-128", "1", "999");
    moveto(5, 100);
    // Sent straight to the widget, with settle called only later, so that the 0 can be read before
    // the spectrum view draws and raises it.
    QTest::keyClick(fwave->widget(), '2');
    EXPECT_EQ(fpfft->tfftsmin->text(), "0");
    testsupport::settle();
    EXPECT_EQ(fpfft->tfftsmin->text(), "1");
    EXPECT_EQ(fields(), (std::vector<std::string>{"127", "-128", "1", "999"}));
}

TEST_F(WaveformEvents, KeyDuringADragRedrawsButTheBandStaysActive)
{
    const QImage picture = image();
    press(300, 50);
    moveto(500, 150);
    ASSERT_GT(differing(image(), picture), 0);
    // This key has no command, yet pressing it draws the view again.
    key('x');
    EXPECT_EQ(differing(image(), picture), 0);  // the redraw removed the band from the screen
    EXPECT_EQ(state().waveinput.band.active, 1);
    EXPECT_EQ(fwave->cwave->canvas().penMode(), plat::PenMode::Copy);
    release(500, 150);
    testsupport::settle();
    EXPECT_EQ(state().waveinput.band.active, 0);
    // The release still zooms from the original start: 499 - 299 = 200 pixels, or 208 samples.
    EXPECT_EQ(fpwave->txdelta->text(), strings::fmtcount(std::trunc(200 / (958.0 / 999))));
}

TEST_F(WaveformEvents, ApplyHidesTheParametersAndDraws)
{
    // Cleared by hand, so that the 1 at the end can only come from the drawing that Apply starts.
    state().waveplotted = 0;
    fpwave->show();
    fpspectrum->show();
    fpfft->show();
    setfields("127", "-128", "901", "500");
    fpwave->bapplywave->click();
    EXPECT_FALSE(fpwave->visible());
    EXPECT_FALSE(fpspectrum->visible());
    EXPECT_FALSE(fpfft->visible());
    EXPECT_TRUE(fwave->visible());
    testsupport::settle();
    EXPECT_EQ(state().waveplotted, 1);
    // 901 + 500 would run past the 1000 samples, so drawing pulls the first sample back to 1000 -
    // 500 = 500 and keeps the count.
    EXPECT_EQ(fpwave->txmin->text(), "500");
}

TEST_F(WaveformEvents, CopySpectrogramLimitsWritesTheFieldsOnly)
{
    const QImage picture = image();
    fpspectrum->tsmin->setText("123");
    fpspectrum->tsdelta->setText("4567.5");
    fpwave->bcopywave->click();
    testsupport::settle();
    EXPECT_EQ(fpwave->txmin->text(), "123");
    EXPECT_EQ(fpwave->txdelta->text(), "4567.5");
    // Unlike leaving a field, copying keeps the flag set, although the fields no longer describe
    // the picture on screen.
    EXPECT_EQ(state().waveplotted, 1);
    EXPECT_EQ(differing(image(), picture), 0);

    // A text that is no number must raise the conversion error and leave the count from the
    // earlier copy in place.
    fpspectrum->tsdelta->setText("many");
    fpwave->bcopywave->click();
    ASSERT_FALSE(testsupport::shownExceptions().empty());
    EXPECT_EQ(testsupport::shownExceptions().back(), "'many' is not a valid floating point value");
    EXPECT_EQ(fpwave->txdelta->text(), "4567.5");
}

}  // namespace
