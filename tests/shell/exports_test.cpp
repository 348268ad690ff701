// Keeping what the windows show: Ctrl+S saves a view's picture as PNG, Ctrl+C copies it, Ctrl+E saves
// the spectrum as CSV, Ctrl+S in Messages saves the log; each through the safe save, with one line.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>

#include "analyser/model/log.h"
#include "analyser/shell/viewevents.h"
#include "analyser/views/spectrum/spectrum.h"
#include "core/text/format.h"
#include "platform/qtinternal.h"
#include "shellfixture.h"
#include "support/currentsignal.h"
#include "support/testfiles.h"

namespace {

// Sends the export keys to real windows and checks what reaches the disk, the clipboard and the
// log. The fixture makes one signal in a temporary folder and fills the parameter fields the
// drawings use. A test calls answer() first to choose the name the save dialog returns, then
// press() to send the key; the name the program proposed is left in offered. Listings from files()
// before and after a key show whether a save that fails or is cancelled left anything behind.
class ExportsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        state().firstactivated = 1;
        std::vector<int> samples;
        // The two sines add up to at most 9000 + 3000 = 12000, so no sample leaves the 16-bit
        // range.
        for (int i = 0; i < 4000; ++i)
            samples.push_back(static_cast<int>(9000 * std::sin(i * 0.07) + 3000 * std::sin(i * 0.9)));
        testsupport::setcurrentsignal(dir.file("rec.wav"), samples, 16, 8000);
        fpwave->tymax->setText("32767");
        fpwave->tymin->setText("-32768");
        // Start 1 and width 3999 show samples 1 to 4000, which is the whole signal.
        fpwave->txmin->setText("1");
        fpwave->txdelta->setText("3999");
        // A size of 64 at 8000 Hz gives 32 bins 125 Hz apart; the CSV test depends on both
        // numbers.
        fpspectrum->tfftsize->setText("64");
        fpfft->tfftsmin->setText("100");
        fpfft->tfftfmin->setText("0");
        fpfft->tfftfmax->setText("4000");
        fpfft->tfftamin->setText("0.01");
        fpfft->tfftamax->setText("20000");
    }
    void TearDown() override
    {
        // The answer captures this fixture, so it is dropped before the fixture goes; kept, it
        // would point to a destroyed object.
        plat::setSaveAnswer(nullptr);
        ShellTest::TearDown();
    }
    // Every save dialog answers `name` and records what it offered.
    void answer(const std::string& name)
    {
        // The name is captured by value because the dialog asks after this method has returned.
        plat::setSaveAnswer([this, name](const std::string& proposed) {
            offered = proposed;
            return std::optional<std::string>(name);
        });
    }
    // The window is shown and made active, and its events are run, before the key is sent. Events
    // run again afterwards, so callers can check the log and the files at once.
    static void press(plat::Form* form, Qt::Key key)
    {
        form->show();
        form->activate();
        QApplication::setActiveWindow(form->widget());
        testsupport::settle();
        QTest::keyClick(form->widget(), key, Qt::ControlModifier);
        testsupport::settle();
    }
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted to let two listings be
        // compared with ==.
        std::sort(names.begin(), names.end());
        return names;
    }
    testsupport::TempDir dir;
    std::string offered;
};

QImage rgb(const QImage& i)
{
    // QImage's == also looks at the pixel format, so a PNG read back and a picture in memory are
    // brought to one format before they are compared.
    return i.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST_F(ExportsTest, CtrlSSavesEachViewsPictureAsPngAndCtrlCCopiesIt)
{
    const struct {
        plat::Form* form;
        plat::PaintBox* box;
        const char* view;
    } views[] = {{fwave, fwave->cwave, "waveform"},
                 {fspectrum, fspectrum->cspectrum, "spectrogram"},
                 {ffft, ffft->cfft, "spectrum"}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.view);
        const std::string name = dir.file(std::string(v.view) + " picture.png");
        answer(name);
        press(v.form, Qt::Key_S);
        EXPECT_EQ(offered, std::string("rec-") + v.view + ".png");
        EXPECT_EQ(log().back(), std::string("Picture of the ") + v.view + " saved as " + name);
        // The picture is fetched after the save, from the box itself, so the file is compared with
        // what the view holds.
        const QImage shown = rgb(plat::paintBoxImage(*v.box));
        const QImage saved = rgb(QImage(QString::fromStdString(name), "PNG"));
        ASSERT_FALSE(saved.isNull());
        EXPECT_EQ(saved.size(), shown.size());
        EXPECT_TRUE(saved == shown);

        press(v.form, Qt::Key_C);
        EXPECT_EQ(log().back(), std::string("Picture of the ") + v.view + " copied to the clipboard");
        EXPECT_TRUE(rgb(QGuiApplication::clipboard()->image()) == shown);
    }
}

TEST_F(ExportsTest, AFailedSaveLeavesTheExistingFileAsItWasAndNoTemporaryFile)
{
    const std::string keep = dir.file("keep.png");
    testsupport::writeFile(keep, std::vector<std::uint8_t>{'o', 'l', 'd'});
    const auto before = files();
    answer(keep);
    {
        // No PNG fits in 16 bytes, since its signature and header chunk alone take more, so the
        // write must fail part way. The limit ends with this block and does not touch the later
        // saves.
        testsupport::FileSizeLimit limit(16);  // a full disk, for this process
        press(fwave, Qt::Key_S);
    }
    EXPECT_EQ(log().back(), "Cannot save " + keep + ": File too large");
    EXPECT_EQ(testsupport::readText(keep), "old");
    EXPECT_EQ(files(), before);

    // A folder as the answer fails for another reason than a full disk, and must leave the listing
    // unchanged too.
    answer(dir.path());  // a folder
    press(fmessages, Qt::Key_S);
    EXPECT_EQ(log().back(), "Cannot save " + dir.path() + ": Is a directory");
    EXPECT_EQ(files(), before);

    plat::setSaveAnswer([](const std::string&) { return std::nullopt; });  // cancelled
    ffft->show();                                                          // which draws, and logs the peak
    testsupport::settle();
    // Counted only after the drawing has logged its peak; otherwise that line would look like one
    // from the cancelled save.
    const auto lines = log().size();
    press(ffft, Qt::Key_E);
    EXPECT_EQ(log().size(), lines);
}

TEST_F(ExportsTest, CtrlEWritesTheNumbersListWrites)
{
    listspectrum();
    std::vector<double> listed;
    for (const std::string& line : log()) {
        int k = 0;
        double a = 0, b = 0, m = 0;
        // Only lines that yield all four fields count as bins, so other messages in the log are
        // skipped.
        if (std::sscanf(line.c_str(), "F[%d]: %lg %lgj |F|=%lg", &k, &a, &b, &m) == 4)
            listed.push_back(m);
    }
    ASSERT_EQ(listed.size(), 32u);

    const std::string name = dir.file("spectrum.csv");
    answer(name);
    press(ffft, Qt::Key_E);
    EXPECT_EQ(offered, "rec-spectrum.csv");
    EXPECT_EQ(log().back(), "Spectrum saved as " + name);
    std::istringstream csv(testsupport::readText(name));
    std::string line;
    std::getline(csv, line);
    // The level relative to the 16-bit full scale, amplitudes below 0.01 (the lowest the logarithmic
    // scale shows) at the level of 0.01: never -inf.
    const double floor = 20 * std::log10(0.01 / 32767);
    EXPECT_EQ(line,
              "bin,frequency (Hz),|F| (as List),amplitude,amplitude (logarithmic scale),dBFS (full scale 32767; "
              "floor " +
                  strings::format("%.9g", floor) + ")");
    std::size_t rows = 0, floored = 0;
    while (std::getline(csv, line)) {
        int k = -1;
        double hz = 0, m = 0, amp = 0, scaled = 0, dbfs = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d,%lg,%lg,%lg,%lg,%lg", &k, &hz, &m, &amp, &scaled, &dbfs), 6) << line;
        // The bin number must equal the row number, so a missing, repeated or misplaced row stops
        // the test here.
        ASSERT_EQ(k, static_cast<int>(rows));
        EXPECT_DOUBLE_EQ(hz, k * 8000.0 / 64);
        // The listed value went through printed text and lost digits, hence the relative
        // tolerance; the tiny absolute part covers a listed 0.
        EXPECT_NEAR(m, listed[rows], 1e-5 * std::abs(listed[rows]) + 1e-12) << k;
        // The added 0.00001 keeps the logarithm finite: an amplitude of 0 gives about -11.5.
        EXPECT_NEAR(scaled, std::log(amp + 0.00001), 1e-6) << k;
        if (amp > 0.01) {
            EXPECT_NEAR(dbfs, 20 * std::log10(amp / 32767), 1e-6) << k;
        } else {
            EXPECT_NEAR(dbfs, floor, 1e-6) << k;
            ++floored;
        }
        EXPECT_GE(dbfs, floor);
        ++rows;
    }
    EXPECT_EQ(rows, listed.size());
    // At least one row must lie above the floor, or the real dBFS formula would never have been
    // checked.
    EXPECT_GT(rows - floored, 0u);
}

// Ctrl+E when the signal's file is no longer the one read (grown, or another file under its name)
// says only that it changed, as a drawing would, and writes nothing; before any signal is read it
// says there is no spectrum.
TEST_F(ExportsTest, CtrlEAfterTheFileChangedSaysSoAndNothingElse)
{
    const std::string rec = dir.file("rec.wav");
    const std::string changed = "The file " + rec + " has changed since it was read; read it again";
    const struct {
        const char* what;
        std::function<void()> change;
        std::string line;
    } cases[] = {
        {"grown",
         [&] {
             std::vector<std::uint8_t> b = testsupport::readFile(rec);
             // The 64 zero bytes go after the old contents, so what was read is still there and
             // only the length differs.
             b.insert(b.end(), 64, 0);
             testsupport::writeFile(rec, b);
         },
         changed},
        {"replaced",
         [&] {
             testsupport::writeFile(dir.file("other.wav"), testsupport::makeWav({1, 2, 3}, 8000, 16));
             // The rename puts a different file under the old name and leaves no extra name in the
             // folder.
             std::filesystem::rename(dir.file("other.wav"), rec);
         },
         changed},
        {"no signal read", [] { state().signalok = 0; },
         "Cannot save " + dir.file("spectrum.csv") + ": no spectrum to save; read a signal first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils the file or the state, so the signal is set up again every time round.
        testsupport::setcurrentsignal(rec, {1, -1, 2, -2, 3, -3, 4, -4}, 16, 8000);
        // This signal has 8 samples, so the fixture's start of 100 would lie beyond its end.
        fpfft->tfftsmin->setText("1");
        c.change();
        const auto before = files();
        answer(dir.file("spectrum.csv"));
        ffft->show();  // which draws, or says why it cannot
        testsupport::settle();
        // Showing the window may log a line of its own; only lines after this count belong to the
        // key.
        const std::size_t lines = log().size();
        press(ffft, Qt::Key_E);
        EXPECT_EQ(std::vector<std::string>(log().begin() + static_cast<long>(lines), log().end()),
                  std::vector<std::string>{c.line});
        EXPECT_EQ(files(), before);
    }
}

TEST_F(ExportsTest, CtrlSInMessagesSavesTheLogAsText)
{
    logprintf("Ångström: a line that is not ASCII");
    // The expected text is built before the key is pressed, because the save then logs a line that
    // is not in the file.
    std::string expected;
    for (const std::string& line : log())
        expected += line + "\n";
    const std::string name = dir.file("log.txt");
    answer(name);
    press(fmessages, Qt::Key_S);
    EXPECT_EQ(offered, "rec-messages.txt");
    EXPECT_EQ(testsupport::readText(name), expected);
    EXPECT_EQ(log().back(), "Messages saved as " + name);
}
