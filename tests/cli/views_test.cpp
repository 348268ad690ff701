// tessik's pictures against the windows': for a table of settings of each view, the picture tessik
// saves is, pixel for pixel, the one Ctrl+S saves from the view's window after Read signal and the
// same settings typed into the fields; and tessik's picture without a size is the window's size.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <functional>
#include <map>

#include "analyser/model/palette.h"
#include "analyser/shell/commands.h"
#include "analyser/signal/spectra.h"
#include "analyser/views/spectrogram/spectrogram.h"
#include "analyser/views/spectrum/spectrum.h"
#include "cli/views.h"
#include "support/analyserfixture.h"
#include "support/testfiles.h"
#include "support/wavbytes.h"

namespace {

// Draws the same view twice in this process, once in the analyser's window, saved with Ctrl+S, and
// once through tessik::viewfile, and compares the decoded pictures. The windows and their settings
// are global, so each row destroys the windows, resets the state, builds them again, reads the
// signal and only then types its settings. fieldof() leads from an option's name to the window's
// field, and save() repaints the view and answers the question for a file name. The last test
// compares sizes alone and needs no signal.
class CliViews : public AnalyserTest {
protected:
    void SetUp() override
    {
        AnalyserTest::SetUp();
        state().firstactivated = 1;
        // A fatal failure in SetUp makes the test framework skip the test's body, so no picture is
        // compared without a palette.
        ASSERT_TRUE(loadpalette(0, TESSIK_RUN_DIR "/tessik.xpl"));
    }
    void TearDown() override
    {
        // The answer set by save() would otherwise stay in force for whatever asks for a file name
        // next.
        plat::setSaveAnswer(nullptr);
        AnalyserTest::TearDown();
    }
    // The view drawn anew from its fields, as after Apply, and Ctrl+S in its window, saved as `name`.
    static void save(plat::Form* form, plat::PaintBox* box, const std::string& name)
    {
        // Set before the key is pressed, since the shortcut asks for the name at once. The name is
        // captured by value because the function stays installed after save() has returned.
        plat::setSaveAnswer([name](const std::string&) { return std::optional<std::string>(name); });
        form->show();
        form->activate();
        // The shortcut acts on the active window, so the form is shown and made active, and the
        // events are worked off, before the key is sent.
        QApplication::setActiveWindow(form->widget());
        testsupport::settle();
        // Draws with the settings as they are now; a picture from before the last change would
        // otherwise be saved.
        box->repaintNow();
        testsupport::settle();
        QTest::keyClick(form->widget(), Qt::Key_S, Qt::ControlModifier);
        testsupport::settle();
    }
    testsupport::TempDir dir;
};

QImage image(const std::string& name)
{
    // Both pictures are brought to one pixel format, so the comparison is of colours and not of
    // the way each PNG stores them. A file that cannot be read gives a null image, which the tests
    // check for on the window's side before they compare.
    return QImage(QString::fromStdString(name), "PNG").convertToFormat(QImage::Format_RGB32);
}

// The window's field of each option of a view.
plat::Edit* fieldof(tessik::View v, const std::string& option)
{
    using tessik::View;
    // The maps are built at each call because the windows are destroyed and made again between
    // rows; a map kept from an earlier call would hold dead pointers. An option the view has no
    // field for makes at() throw, which fails the test.
    if (v == View::waveform) {
        const std::map<std::string, plat::Edit*> f = {
            {"first", fpwave->txmin}, {"segments", fpwave->txdelta}, {"ymin", fpwave->tymin}, {"ymax", fpwave->tymax}};
        return f.at(option);
    }
    if (v == View::spectrogram) {
        const std::map<std::string, plat::Edit*> f = {{"fft", fpspectrum->tfftsize}, {"shift", fpspectrum->tshift},
                                                      {"fmin", fpspectrum->tfmin},   {"fmax", fpspectrum->tfmax},
                                                      {"first", fpspectrum->tsmin},  {"segments", fpspectrum->tsdelta},
                                                      {"amin", fpspectrum->tamin},   {"amax", fpspectrum->tamax}};
        return f.at(option);
    }
    // The FFT length is the one entry from the spectrogram's panel: the spectrum has no such field
    // of its own and shares that one.
    const std::map<std::string, plat::Edit*> f = {{"fft", fpspectrum->tfftsize}, {"fmin", fpfft->tfftfmin},
                                                  {"fmax", fpfft->tfftfmax},     {"first", fpfft->tfftsmin},
                                                  {"amin", fpfft->tfftamin},     {"amax", fpfft->tfftamax}};
    return f.at(option);
}

struct Case {
    const char* what;
    tessik::View view;
    int bits;
    std::map<std::string, std::string> fields;
    // A value that is not set leaves the window at its default and the program at its own, so the
    // row compares the two defaults.
    std::optional<int> scale, window, palette;
    std::optional<bool> seconds, grid, logfrequency;
};

}  // namespace

TEST_F(CliViews, EachViewsPictureIsTheOneCtrlSSavesAtTheSameSettings)
{
    using tessik::View;
    // After the fields, the places stand for scale, window, palette, seconds, grid and log
    // frequency, in that order, with {} for not set. The last row thus has scale 2, window 1 and a
    // log frequency axis.
    const Case cases[] = {
        {"waveform as read", View::waveform, 16, {}, {}, {}, {}, {}, {}, {}},
        {"waveform, a stretch in seconds without grid",
         View::waveform,
         24,
         {{"first", "300"}, {"segments", "1500"}, {"ymin", "-3000000"}, {"ymax", "2500000"}},
         {},
         {},
         {},
         true,
         false,
         {}},
        {"waveform of 8 bits", View::waveform, 8, {{"first", "10"}}, {}, {}, {}, {}, {}, {}},
        {"spectrogram as read", View::spectrogram, 16, {}, {}, {}, {}, {}, {}, {}},
        {"spectrogram, linear B&W, FFT rounded up",
         View::spectrogram,
         16,
         {{"fft", "300"}, {"shift", "64"}, {"fmin", "100"}, {"fmax", "3000"}, {"amin", "0"}, {"amax", "20000"}},
         0,
         1,
         1,
         {},
         {},
         {}},
        {"spectrogram, log frequency in seconds, amin raised",
         View::spectrogram,
         24,
         {{"first", "500"}, {"segments", "2000"}, {"amin", "0.001"}},
         1,
         0,
         0,
         true,
         {},
         true},
        {"spectrum as read", View::spectrum, 16, {}, {}, {}, {}, {}, {}, {}},
        {"spectrum, a segment on a linear scale",
         View::spectrum,
         16,
         {{"fft", "1024"}, {"first", "1000"}, {"fmin", "200"}, {"fmax", "3500"}, {"amin", "0"}, {"amax", "9000"}},
         0,
         2,
         {},
         {},
         false,
         {}},
        {"spectrum, log frequency, 32 bits", View::spectrum, 32, {{"fft", "64"}}, 2, 1, {}, {}, {}, true},
    };
    // Counts on through both passes of the table, so each run has file names of its own.
    int n = 0;
    for (const bool scales : {false, true})
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.what) + (scales ? ", with scales" : ""));
            // A signal of two tones and a step, so that every view has something to show.
            std::vector<int> samples;
            // The tones and the step add up to at most 0.9 of this, so no width overflows: 90 for
            // 8 bits and 900000000 for 32 bits.
            const double top = k.bits == 8 ? 100 : k.bits == 16 ? 20000 : k.bits == 24 ? 4000000 : 1000000000;
            for (int i = 0; i < 6000; ++i)
                samples.push_back(static_cast<int>(top * (0.5 * std::sin(i * 0.05) + 0.3 * std::sin(i * 0.6)) +
                                                   (i > 3000 ? top * 0.1 : 0)));
            const std::string wav = dir.file("signal" + std::to_string(n) + ".wav");
            testsupport::writeFile(wav, testsupport::makeWav(samples, 8000, k.bits));

            // The window, as the analyser starts: Read signal, the settings typed and committed, Ctrl+S.
            destroywindows();
            state() = AnalysisState{};
            state().firstactivated = 1;
            createwindows();
            state().showscales = scales ? 1 : 0;
            readfile(wav);
            ASSERT_EQ(state().signalok, 1);
            // Typed after the reading, which fills in the fields itself.
            for (const auto& [option, text] : k.fields)
                fieldof(k.view, option)->setText(text);
            // Scale and window function are taken from the spectrogram's panel for the spectrum
            // too, so these are set whatever the view is.
            if (k.scale)
                fpspectrum->slog->setItemIndex(*k.scale);
            if (k.window)
                fpspectrum->swindow->setItemIndex(*k.window);
            if (k.palette)
                fpspectrum->spalette->setItemIndex(*k.palette);
            // The choice between samples and seconds sits in the waveform's panel, yet it holds
            // for the spectrogram as well, as the row in seconds with a log frequency axis shows.
            if (k.seconds)
                fpwave->stime->setItemIndex(*k.seconds ? 1 : 0);
            if (k.grid)
                state().showgrid = *k.grid ? 1 : 0;
            // Spectrum and spectrogram each have a log axis flag of their own. The conditional
            // picks the variable to assign to, so the other one keeps its default.
            if (k.logfrequency)
                (k.view == View::spectrum ? state().spectrumlogaxis : state().spectrogramlogaxis) = *k.logfrequency;
            // Setting a text or an index from code is not enough: these calls commit the values,
            // as leaving the field and applying would.
            tfftsizeExit();
            spectrumcommit();
            // Comes after the index is set above, since the palette to load is read from it.
            loadpalette(fpspectrum->spalette->itemIndex(), TESSIK_RUN_DIR "/tessik.xpl");
            // The three forms are of different types, so each is cast to the common base to give
            // the conditional one type.
            plat::Form* form = k.view == View::waveform ? static_cast<plat::Form*>(fwave)
                : k.view == View::spectrogram           ? static_cast<plat::Form*>(fspectrum)
                                                        : static_cast<plat::Form*>(ffft);
            plat::PaintBox* box = k.view == View::waveform ? fwave->cwave
                : k.view == View::spectrogram              ? fspectrum->cspectrum
                                                           : ffft->cfft;
            const std::string windowpng = dir.file("window" + std::to_string(n) + ".png");
            save(form, box, windowpng);
            const QImage window = image(windowpng);
            ASSERT_FALSE(window.isNull());

            // tessik, from the same file and options, at the window's size.
            tessik::ViewOptions o;
            // Taken from the row as they are, with the unset values still unset.
            o.view = k.view;
            o.fields = k.fields;
            o.scale = k.scale, o.window = k.window, o.palette = k.palette;
            o.seconds = k.seconds, o.grid = k.grid, o.logfrequency = k.logfrequency;
            o.scales = scales;
            // An empty text means that the options are accepted; otherwise it is the message,
            // which the failed check then prints.
            ASSERT_EQ(tessik::checkoptions(o), "");
            const std::string clipng = dir.file("cli" + std::to_string(n) + ".png");
            const tessik::Outcome r = tessik::viewfile(o, wav, clipng);
            ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
            const QImage cli = image(clipng);
            // No size is given in the options, so this also holds the program's default size
            // against the window's. It is checked first to tell a wrong size from wrong pixels.
            ASSERT_EQ(cli.size(), window.size());
            EXPECT_TRUE(cli == window);

            ++n;
        }
}

// The spectrum over many segments (key V, --average and --peak-hold), with the scales on: the window's
// picture once its spectra are ready, and tessik's from the same stretch, shift and FFT length.
TEST_F(CliViews, TheAverageAndThePeakHoldAreTheWindowsPictures)
{
    // The second tone sets in after sample 3000, so the segments of the stretch are not all alike
    // and an average differs from a peak hold.
    std::vector<int> samples;
    for (int i = 0; i < 6000; ++i)
        samples.push_back(static_cast<int>(9000 * std::sin(i * 0.3) + (i > 3000 ? 6000 * std::sin(i * 1.1) : 0)));
    const std::string wav = dir.file("signal.wav");
    testsupport::writeFile(wav, testsupport::makeWav(samples, 8000, 16));
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode == 1 ? "average" : "peak hold");
        destroywindows();
        state() = AnalysisState{};
        state().firstactivated = 1;
        createwindows();
        state().showscales = 1;
        readfile(wav);
        ASSERT_EQ(state().signalok, 1);
        // The stretch runs from 200 over 4000 steps, and so across the place where the second tone
        // begins. With a shift of 100 it gives 4000 / 100 + 1 = 41 segments, the number looked for
        // in the caption below.
        const std::map<std::string, std::string> fields = {
            {"first", "200"}, {"segments", "4000"}, {"shift", "100"}, {"fft", "512"}};
        for (const auto& [option, text] : fields)
            fieldof(tessik::View::spectrogram, option)->setText(text);
        // The spectrum has a first-sample field apart from the one the loop has just filled. Both
        // get 200, as tessik has a single option for them.
        fpfft->tfftsmin->setText("200");
        tfftsizeExit();
        spectrumcommit();
        state().spectrummode = static_cast<std::int16_t>(mode);
        ffft->show();
        ffft->cfft->repaintNow();  // starts the spectra, and draws the frame alone meanwhile
        testsupport::settle();
        // Has to come after the repaint that starts the spectra and before save(): without the
        // wait the saved picture could hold the frame alone.
        waitspectra();
        testsupport::settle();
        const std::string windowpng = dir.file("window" + std::to_string(mode) + ".png");
        save(ffft, ffft->cfft, windowpng);
        EXPECT_EQ(ffft->caption().rfind(mode == 1 ? "Average of 41 segments" : "Peak hold of 41 segments", 0), 0u)
            << ffft->caption();
        const QImage window = image(windowpng);
        ASSERT_FALSE(window.isNull());

        tessik::ViewOptions o;
        o.view = tessik::View::spectrum;
        o.fields = fields;
        // The same numbers as the window's state uses: 1 for the average, 2 for the peak hold.
        o.mode = mode;
        o.scales = true;
        ASSERT_EQ(tessik::checkoptions(o), "");
        const std::string clipng = dir.file("cli" + std::to_string(mode) + ".png");
        const tessik::Outcome r = tessik::viewfile(o, wav, clipng);
        ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
        const QImage cli = image(clipng);
        ASSERT_EQ(cli.size(), window.size());
        EXPECT_TRUE(cli == window);
        // The scales are drawn over the segments too: without them the picture is another.
        o.scales = false;
        // A name of its own, since clipng has just been read as the picture with scales and is
        // compared with this one.
        const std::string plainpng = dir.file("plain" + std::to_string(mode) + ".png");
        ASSERT_TRUE(tessik::viewfile(o, wav, plainpng).ok());
        EXPECT_FALSE(image(plainpng) == cli);
    }
    cancelspectra();
}

TEST_F(CliViews, APictureWithoutASizeHasTheSizeOfItsWindowsView)
{
    using tessik::View;
    const std::pair<View, plat::PaintBox*> views[] = {
        {View::waveform, fwave->cwave}, {View::spectrogram, fspectrum->cspectrum}, {View::spectrum, ffft->cfft}};
    for (const auto& [view, box] : views) {
        SCOPED_TRACE(tessik::viewname(view));
        // The program's sizes are held against the drawing areas as the windows lay them out, so a
        // change to a window's layout has to be followed in windowsize().
        EXPECT_EQ(tessik::windowsize(view).width, box->width());
        EXPECT_EQ(tessik::windowsize(view).height, box->height());
    }
}
