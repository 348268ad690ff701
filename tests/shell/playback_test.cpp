#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "analyser/shell/playback.h"
#include "analyser/signal/reader.h"
#include "platform/qtinternal.h"
#include "platform/sound.h"
#include "shellfixture.h"
#include "support/soundbuffers.h"
#include "support/wavbytes.h"

using PlaybackTest = ShellTest;

TEST_F(PlaybackTest, PlayPlaysTheNamedFileStopStopsAndOnlyAFailureIsLogged)
{
    testsupport::TempDir dir;
    const std::string out = dir.file("out.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    std::vector<int> samples(8000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int>(i % 200) * 100 - 10000;
    const std::string wav = dir.file("a.wav");
    testsupport::writeFile(wav, testsupport::makeWav(samples, 8000, 16));

    testsupport::SoundBuffers buffers;
    fsound->tsound->setText(wav);
    fsound->mediaplayer->press(plat::MediaButton::Play);
    EXPECT_TRUE(plat::soundplaying());                  // asynchronous: the click returned while it plays
    ASSERT_TRUE(buffers.waitfor(buffers.latest(), 4));  // a few of the one-second sound's 32 buffers
    EXPECT_TRUE(plat::soundplaying());
    fsound->mediaplayer->press(plat::MediaButton::Stop);
    EXPECT_FALSE(plat::soundplaying());
    EXPECT_TRUE(log().empty());

    plat::closesound();  // the disk driver writes the rest of its file
    const auto raw = testsupport::readFile(out);
    size_t start = 0;
    while (start + 1 < raw.size() && raw[start] == 0 && raw[start + 1] == 0)
        start += 2;
    ASSERT_GE(raw.size(), start + 20);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(static_cast<int16_t>(raw[start + 2 * i] | (raw[start + 2 * i + 1] << 8)), samples[i]);

    fsound->tsound->setText(dir.file("missing.wav"));
    fsound->mediaplayer->press(plat::MediaButton::Play);
    EXPECT_FALSE(plat::soundplaying());
    EXPECT_EQ(log(),
              std::vector<std::string>{"Cannot play " + dir.file("missing.wav") + ": No such file or directory"});
    EXPECT_EQ(state().currentfile, "test.wav");
}

// A file the reader accepts but the player cannot play says why when Play is pressed: block align 0
// (the reader logs that field only; the player needs it to step through the frames).
TEST_F(PlaybackTest, AFileTheReaderAcceptsButThePlayerCannotPlaySaysWhy)
{
    using namespace wavbytes;
    testsupport::TempDir dir;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", dir.file("out.raw").c_str(), 1);
    Bytes fmt = fmtpayload(1, 1, 8000, 16);
    fmt[12] = fmt[13] = 0;  // block align 0
    const std::string name = dir.file("align0.wav");
    testsupport::writeFile(name, riff({chunk("fmt ", fmt), chunk("data", pcm16({1, 2, 3, 4}))}));
    state().currentfile = name;
    readsignal();
    ASSERT_EQ(state().signalok, 1);
    EXPECT_EQ(std::count(log().begin(), log().end(), "  Block align 0"), 1);

    fsound->tsound->setText(name);
    const std::size_t before = log().size();
    fsound->mediaplayer->press(plat::MediaButton::Play);
    EXPECT_FALSE(plat::soundplaying());
    EXPECT_EQ(log().size(), before + 1);
    EXPECT_EQ(log().back(), "Cannot play " + name + ": a block align of 0");
}

// Play on a compressed file (IMA ADPCM, mu-law) says in one line that it cannot play it and why; its
// samples are never decoded.
TEST_F(PlaybackTest, ACompressedFileCannotBePlayedAndSaysWhy)
{
    using namespace wavbytes;
    testsupport::TempDir dir;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", dir.file("out.raw").c_str(), 1);
    Bytes ima = fmtpayload(0x11, 1, 8000, 4, {2, 0, 0xF9, 0x01});  // extra size 2, 505 samples per block
    ima[12] = 0, ima[13] = 1;                                      // block align 256
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"ima.wav", riff({chunk("fmt ", ima), chunk("data", Bytes(512, 0x17))})},
        {"ulaw.wav", riff({fmtchunk(7, 1, 8000, 8, {0, 0}), chunk("data", Bytes(400, 0x80))})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = dir.file(c.name);
        testsupport::writeFile(name, c.file);
        fsound->tsound->setText(name);
        const std::size_t before = log().size();
        fsound->mediaplayer->press(plat::MediaButton::Play);
        EXPECT_FALSE(plat::soundplaying());
        EXPECT_EQ(std::vector<std::string>(log().begin() + static_cast<long>(before), log().end()),
                  std::vector<std::string>{"Cannot play " + name +
                                           ": a compressed coding (only PCM and floating-point samples are played)"});
    }
}

namespace {

// P and Escape in the waveform and the spectrogram, on a file read as a user reads it, with the sound
// going to SDL's disk driver in real time so that the cursor has time to move.
class PlayShown : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        state().firstactivated = 1;  // no start-up work
        out = dir.file("out.raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
        unsetenv("SDL_DISKAUDIODELAY");
    }
    void TearDown() override
    {
        stopplaying();
        ShellTest::TearDown();
    }

    // A file of `n` samples, none 0, read as command 1 reads it, with both views drawn.
    void readfile(int n, unsigned rate)
    {
        samples.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            samples[static_cast<std::size_t>(i)] = (i * 7919) % 30000 - 15000;
        for (int& s : samples)
            if (s == 0)
                s = 3;
        const std::string name = dir.file("signal.wav");
        testsupport::writeFile(name, testsupport::makeWav(samples, rate, 16));
        state().currentfile = name;
        readsignal();
        ASSERT_EQ(state().signalok, 1);
        fwave->show();
        fspectrum->show();
        testsupport::settle();
        ASSERT_EQ(state().waveplotted, 1);
        ASSERT_EQ(state().spectrogramplotted, 1);
    }

    static void key(plat::Form* form, Qt::Key k) { QTest::keyClick(form->widget(), k); }

    // Runs the message loop (the cursor's ticker fires meanwhile) until neither view shows the cursor.
    static bool untilthecursorgoes()
    {
        return testsupport::waitUntil(
            [] { return fwave->cwave->markerX() == -1 && fspectrum->cspectrum->markerX() == -1; });
    }

    testsupport::TempDir dir;
    std::string out;
    std::vector<int> samples;
};

}  // namespace

// P plays exactly the stretch the waveform shows; while it plays a cyan line moves over both views
// without any picture being drawn again, and it goes when the sound ends.
TEST_F(PlayShown, PPlaysTheShownStretchWithACursorThatRedrawsNothing)
{
    readfile(88200, 44100);
    // Show samples 20001 to 42050 (half a second) and draw again.
    fpwave->txmin->setText("20001");
    fpwave->txdelta->setText("22049");
    fpwave->bapplywave->click();
    testsupport::settle();
    ASSERT_EQ(state().waveplotted, 1);
    const QImage wave = plat::paintBoxImage(*fwave->cwave).copy();
    const QImage spectrogram = plat::paintBoxImage(*fspectrum->cspectrum).copy();
    int draws = 0;
    for (plat::PaintBox* box : {fwave->cwave, fspectrum->cspectrum}) {
        box->onPaint = [&draws, paint = box->onPaint] {
            ++draws;
            paint();
        };
    }
    const std::size_t before = log().size();

    testsupport::SoundBuffers buffers;
    key(fwave, Qt::Key_P);
    ASSERT_EQ(log().size(), before + 1);
    EXPECT_EQ(log().back(), "Playing samples 20001 to 42050 of " + state().currentfile + ": P or Escape stops");
    EXPECT_TRUE(plat::soundplaying());
    const unsigned long long sound = buffers.latest();

    // The line stands inside each plot, at the sample being heard, and moves to the right: after each
    // buffer the device takes (2048 samples, 93 of the plot's pixels), the ticker moves it on.
    std::vector<int> xs;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(buffers.waitfor(sound, i + 2));
        const int was = fwave->cwave->markerX();
        ASSERT_TRUE(testsupport::waitUntil([&] { return fwave->cwave->markerX() > was; })) << "step " << i;
        xs.push_back(fwave->cwave->markerX());
        const PlotMap& m = state().wavemap;
        EXPECT_GE(xs.back(), m.x0);
        EXPECT_LE(xs.back(), m.x1);
        const int sx = fspectrum->cspectrum->markerX();
        EXPECT_GE(sx, state().spectrogrammap.x0);  // the spectrogram shows the whole file
        EXPECT_LE(sx, state().spectrogrammap.x1);
    }
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
    EXPECT_GT(xs.back(), xs.front());
    // It is on the screen, over the picture, and not in the picture.
    const QImage shown = fwave->cwave->widget()->grab().toImage();
    const int x = fwave->cwave->markerX();
    ASSERT_GE(x, 0);
    EXPECT_EQ(shown.pixelColor(x, state().wavemap.y0 + 5), QColor(0, 255, 255));
    EXPECT_EQ(plat::paintBoxImage(*fwave->cwave), wave);
    EXPECT_EQ(plat::paintBoxImage(*fspectrum->cspectrum), spectrogram);
    EXPECT_EQ(draws, 0);

    // The sound ends by itself; the line goes with it.
    plat::waitsoundended();
    EXPECT_FALSE(plat::soundplaying());
    EXPECT_TRUE(untilthecursorgoes());
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(log().size(), before + 1);

    // What reached the output: silence that fills the first buffer, then the stretch, sample for sample
    // (no sample of the file is 0), and at most silence after it. Closing the sound output makes the
    // driver write the rest of its file, which the program itself never needs.
    plat::closesound();
    const auto raw = testsupport::readFile(out);
    std::size_t start = 0;
    while (start + 1 < raw.size() && raw[start] == 0 && raw[start + 1] == 0)
        start += 2;
    std::size_t written = 0;
    while (start + 2 * written + 1 < raw.size() && (raw[start + 2 * written] | raw[start + 2 * written + 1]) != 0)
        ++written;
    EXPECT_EQ(written, 22050u);
    for (std::size_t i = 0; i < written && i < 22050; ++i) {
        const int v = static_cast<int16_t>(raw[start + 2 * i] | (raw[start + 2 * i + 1] << 8));
        ASSERT_EQ(v, samples[20000 + i]) << "sample " << 20001 + i;
    }
    for (std::size_t k = start + 2 * written; k < raw.size(); ++k)
        ASSERT_EQ(raw[k], 0) << "byte " << k << " after the stretch";
}

// P again or Escape stops at once, in either view; pressed many times quickly, P never leaves two
// sounds and the window answers throughout. The Sound window's Stop stops this sound too.
TEST_F(PlayShown, PAgainEscapeAndTheSoundWindowsStopEndIt)
{
    readfile(441000, 44100);  // ten seconds
    const std::size_t before = log().size();
    struct Case {
        const char* name;
        plat::Form* form;
        std::function<void()> stop;
    };
    testsupport::SoundBuffers buffers;
    for (const Case& c : {Case{"P again", fwave, [] { key(fwave, Qt::Key_P); }},
                          Case{"Escape", fspectrum, [] { key(fspectrum, Qt::Key_Escape); }},
                          Case{"Sound Stop", fspectrum, [] { fsound->mediaplayer->press(plat::MediaButton::Stop); }}}) {
        SCOPED_TRACE(c.name);
        key(c.form, Qt::Key_P);
        ASSERT_TRUE(buffers.waitfor(buffers.latest(), 2));  // under way
        testsupport::settle();
        EXPECT_TRUE(plat::soundplaying());
        EXPECT_GE(fwave->cwave->markerX(), 0);
        c.stop();
        EXPECT_FALSE(plat::soundplaying());
        EXPECT_TRUE(untilthecursorgoes());
    }
    EXPECT_EQ(log().size(), before + 3);

    // Eleven quick presses: started six times and stopped five, one sound at the end.
    for (int i = 0; i < 11; ++i) {
        key(i % 2 ? static_cast<plat::Form*>(fspectrum) : fwave, Qt::Key_P);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(buffers.waitfor(buffers.latest(), 2));
    testsupport::settle();
    EXPECT_TRUE(plat::soundplaying());
    const auto now = plat::soundposition();
    ASSERT_TRUE(now.has_value());
    EXPECT_GE(fwave->cwave->markerX(), 0);
    key(fwave, Qt::Key_Escape);
    EXPECT_FALSE(plat::soundplaying());
    EXPECT_FALSE(plat::soundposition().has_value());
    EXPECT_EQ(log().size(), before + 3 + 6);
}

// Nothing to play gets one line and no sound: no signal, a view with no drawing, a stretch outside
// the file; and Escape with nothing playing says nothing.
TEST_F(PlayShown, NothingToPlaySaysSoInOneLine)
{
    const std::size_t start = log().size();
    key(fwave, Qt::Key_P);
    ASSERT_EQ(log().size(), start + 1);
    EXPECT_EQ(log().back(), "Nothing to play: no signal has been read");

    readfile(8000, 8000);
    struct Case {
        const char* name;
        std::function<void()> setup;
        plat::Form* form;
        std::string line;
    };
    for (const Case& c :
         {Case{"spectrogram not drawn", [] { state().spectrogramplotted = 0; }, fspectrum,
               "Nothing to play: the spectrogram shows no drawing"},
          // The drawing keeps its stretch inside the file; a mapping that reaches past it anyway.
          Case{"beyond the file", [] { state().wavemap.bx = state().wavemap.x0 - 9001 * state().wavemap.ax; }, fwave,
               "Nothing to play: samples 9001 to " +
                   std::to_string(std::llround((state().wavemap.x1 - state().wavemap.x0) / state().wavemap.ax) + 9001) +
                   " lie outside the file's 8000 samples"}}) {
        SCOPED_TRACE(c.name);
        c.setup();
        const std::size_t n = log().size();
        key(c.form, Qt::Key_P);
        EXPECT_FALSE(plat::soundplaying());
        ASSERT_EQ(log().size(), n + 1);
        EXPECT_EQ(log().back(), c.line);
    }
    const std::size_t n = log().size();
    key(fwave, Qt::Key_Escape);
    EXPECT_EQ(log().size(), n);
}

// While a band is dragged every key goes to the band, P and Escape too: nothing plays.
TEST_F(PlayShown, DuringABandDragPIsTheBands)
{
    readfile(8000, 8000);
    const std::size_t before = log().size();
    QTest::keyClick(fwave->widget(), Qt::Key_1);  // "1" starts a band, as the left button does
    ASSERT_EQ(state().waveinput.band.active, 1);
    key(fwave, Qt::Key_P);
    EXPECT_FALSE(plat::soundplaying());
    EXPECT_EQ(state().waveinput.band.active, 1);
    EXPECT_EQ(log().size(), before);
}
