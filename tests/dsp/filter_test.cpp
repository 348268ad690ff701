// The filter window: "Apply" from the fields to the log and the written file, every refusal, and
// the "..." button with its dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QTest>

#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/shell/commands.h"
#include "analyser/signal/reader.h"
#include "core/dsp/biquad.h"
#include "core/dsp/filterfile.h"
#include "filterfixture.h"
#include "support/analyserfixture.h"
#include "support/currentsignal.h"
#include "support/testsupport.h"

namespace {

// The one section has H=-1 and every other coefficient 0. The gain is -H, so each sample leaves as
// it came, and any difference in the output must come from choosing the stretch, clamping or
// writing.
TEST_F(Filter, PassThroughLogsEveryStepAndWritesTheStretch)
{
    signal({5, -3, 32767, -32768, 0, 100, -100, 7, 8, 9, 10, 11}, 16);
    // Without overwrite_existing, copy_file reports an error when the target already exists.
    std::filesystem::copy_file(TESSIK_SOURCE_DIR "/data/passthrough.mul", filterfile,
                               std::filesystem::copy_options::overwrite_existing);
    // The stretch is set after signal(), which puts both fields back to cover the whole signal.
    ffilter->tfxmin->setText("2");
    ffilter->tfxdelta->setText("9");  // samples 2..11: ten of them
    EXPECT_EQ(apply(), successlines("A1=0 C1=0 F1=0 L1=0 B1=0 H1=-1"));
    // Samples 1 and 12 (5 and 11) fall outside the stretch. Sample 4 is -32768 and leaves as
    // -32767, because the clamp is symmetric even though 16 bits could hold the lower value.
    EXPECT_EQ(written(16), (std::vector<int>{-3, 32767, -32767, 0, 100, -100, 7, 8, 9, 10}));

    const Bytes b = testsupport::readFile(out);
    ASSERT_EQ(b.size(), 44u + 20);
    const Bytes header(b.begin(), b.begin() + 44);
    // The header depends on the number of samples, the rate and the sample size but not on the
    // sample values, so ten zeros are enough to build the 44 bytes to compare with.
    const Bytes want = testsupport::makeWav(std::vector<int>(10, 0), 8000, 16);
    EXPECT_EQ(header, Bytes(want.begin(), want.begin() + 44));

    // A second run starts from a clear state: the same file again.
    apply();
    // The output of the first run is still there, so equal bytes also show that it is replaced and
    // not appended to.
    EXPECT_EQ(testsupport::readFile(out), b);
    EXPECT_TRUE(testsupport::shownExceptions().empty());
}

// Segments count the steps between samples, so 9 segments from sample 1 reach sample 10 and give
// ten samples, not nine.
TEST_F(Filter, FirstSampleOneAndSegmentsNineWriteTenSamples)
{
    for (int bits : {8, 16}) {
        std::vector<int> samples(20);
        for (int i = 0; i < 20; ++i)
            samples[i] = i - 10;
        signal(samples, bits);
        // The filter's rate of 1 Hz differs from the signal's, which does not stop the run. The
        // text also ends right after the count, with no line end to close the number.
        testsupport::writeFile(filterfile, Bytes{'S', 'R', '=', '1', ' ', 'n', ' ', '0'});
        ffilter->tfxdelta->setText("9");
        apply();
        const Bytes b = testsupport::readFile(out);
        const unsigned size = 10u * bits / 8;
        ASSERT_EQ(b.size(), 44 + size) << bits;
        // These are the low two bytes of the little-endian data size: 10 in 8 bits, 20 in 16 bits.
        // The values are small enough for the upper two bytes to be left out.
        EXPECT_EQ(b[40] | b[41] << 8, static_cast<int>(size));
        // The RIFF size leaves out its own id and size field, so it is the data size plus 44 - 8 =
        // 36.
        EXPECT_EQ(b[4] | b[5] << 8, static_cast<int>(size + 36));
        EXPECT_EQ(written(bits), (std::vector<int>{-10, -9, -8, -7, -6, -5, -4, -3, -2, -1}));
    }
}

// A cascade without sections copies its input, and a negative count is taken like 0 instead of
// being refused. A section that is present but has only zero coefficients gives silence.
TEST_F(Filter, NoBiquadsCopyApartFromClampingAndSilenceFromZeros)
{
    for (const char* text : {"SR=1 n 0", "SR=1 n -2"}) {
        signal({-32768, 32767, -1, 0}, 16);
        testsupport::writeFile(filterfile, Bytes(text, text + std::strlen(text)));
        apply();
        EXPECT_EQ(written(16), (std::vector<int>{-32767, 32767, -1, 0})) << text;

        signal({-128, 127, -1, 0}, 8);  // bytes 0, 255, 127, 128
        apply();
        // 8-bit samples are stored with an offset of 128. The clamp turns -128 into -127, and -127
        // + 128 is byte 1.
        EXPECT_EQ(testsupport::readFile(out)[44], 1) << text;  // byte 0 leaves as byte 1
        EXPECT_EQ(written(8), (std::vector<int>{-127, 127, -1, 0})) << text;
    }
    signal({-32768, 32767, -1, 5}, 16);
    const std::string zero = sections(1, "A 0 C 0 F 0 L 0 B 0 H 0");
    testsupport::writeFile(filterfile, Bytes(zero.begin(), zero.end()));
    apply();
    EXPECT_EQ(written(16), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(Filter, ResultsAreClampedOffsetAndTruncatedTowardZero)
{
    // Gain -H: 0.7 turns 1 into -0.7, written as 0 in 16 bits; 0.5 turns 1 into -0.5, written in
    // 8 bits as -0.5 + 128 = 127.5, truncated to the byte 127 (and -1 into 128.5: the byte 128).
    signal({1, -1, 3}, 16);
    std::string text = sections(1, "A 0 C 0 F 0 L 0 B 0 H 0.7");
    testsupport::writeFile(filterfile, Bytes(text.begin(), text.end()));
    apply();
    // The sample 3 becomes -2.1 and is written as -2. Rounding down would give -3 here and -1 for
    // the first sample.
    EXPECT_EQ(written(16), (std::vector<int>{0, 0, -2}));

    signal({-1, 1, 127}, 8);
    text = sections(1, "A 0 C 0 F 0 L 0 B 0 H 0.5");
    testsupport::writeFile(filterfile, Bytes(text.begin(), text.end()));
    apply();
    const Bytes b = testsupport::readFile(out);
    // The offset is added before the truncation, and the order shows: 127 becomes -63.5, then
    // 64.5, then byte 64. Truncating first would give -63 + 128 = 65.
    EXPECT_EQ(Bytes(b.begin() + 44, b.end()), (Bytes{128, 127, 64}));
}

TEST_F(Filter, WideSamplesAreWrittenInTheirOwnSizeClampedToItsRange)
{
    // 24- and 32-bit input leaves in its own size: the header says so, and every sample is the
    // cascade's value clamped to -M..M of that size and truncated toward zero. A gain of 1.5 drives
    // the loud samples past the range; a resonant section (one pole pair near the unit circle) makes
    // values that are not whole.
    struct Case {
        int bits;
        // A double holds both limits exactly, so the clamp bounds below are not rounded.
        double m;  // the largest sample of the size
    };
    const std::string gain = sections(1, "A 0 C 0 F 0 L 0 B 0 H -1.5");
    const std::string resonant = sections(1, "A 0.05 C 0.5 F 0.3 L 0.2 B 0.1 H -0.4");
    for (const Case& c : {Case{24, 8388607}, Case{32, 2147483647}}) {
        const int top = static_cast<int>(c.m);
        // The list starts with both ends of the range, including the one value below -M. With the
        // gain of 1.5, top is clamped, while top / 2 stays inside at about three quarters of the
        // range and, in 24 bits, gives a value that is not whole.
        const std::vector<int> samples = {top, -top - 1, -1, 1, 0, top / 2, -top / 2, 3, top / 3, -7, 12345, -top / 3};
        for (const std::string& text : {gain, resonant}) {
            SCOPED_TRACE(testing::Message() << c.bits << " bits, " << text);
            signal(samples, c.bits);
            filtertext(text);
            const Lines lines = apply();
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back(), "Filtered sample saved as " + out);
            // The expected values come from running BiquadCascade over the same samples, so this
            // test is about clamping, truncation and sample size, not about the filter arithmetic
            // itself. The samples must go through in order from a reset cascade, since the
            // resonant section's results depend on the samples before.
            BiquadCascade cascade(parsefilterfile(text).sections);
            cascade.reset();
            std::vector<int> want;
            // The clamp has to come before the cast: 1.5 times 2147483647 is over 3.2 billion, and
            // converting a double outside the range of int is undefined.
            for (int x : samples)
                want.push_back(static_cast<int>(std::trunc(std::clamp(cascade.run(x), -c.m, c.m))));
            EXPECT_EQ(written(c.bits), want);
            const Bytes b = testsupport::readFile(out);
            ASSERT_GE(b.size(), 44u);
            const Bytes want_header =
                testsupport::makeWav(std::vector<int>(samples.size(), 0), 8000, c.bits);  // 44 bytes and zeros
            EXPECT_EQ(Bytes(b.begin(), b.begin() + 44), Bytes(want_header.begin(), want_header.begin() + 44));
            EXPECT_EQ(b.size(), want_header.size());
        }
    }
}

TEST_F(Filter, ThirtyBiquadsAcceptedThirtyOneRefused)
{
    signal({1, 2, 3}, 16);
    // Each of the thirty default sections has gain 1, so the whole cascade still returns the input
    // unchanged.
    std::string text = sections(30);
    testsupport::writeFile(filterfile, Bytes(text.begin(), text.end()));
    const Lines lines = apply();
    EXPECT_EQ(lines[3], "The filter contains 30 biquads");
    // The count is at index 3, one more line follows, and then comes one line per biquad, so
    // biquad n stands at index n + 4 and the thirtieth at 34.
    EXPECT_EQ(lines[34], "A30=0 C30=0 F30=0 L30=0 B30=0 H30=-1");
    EXPECT_EQ(written(16), (std::vector<int>{1, 2, 3}));

    // The accepted run has just written this file. It must go, or the check at the end would find
    // it.
    std::filesystem::remove(out);
    text = sections(31);
    testsupport::writeFile(filterfile, Bytes(text.begin(), text.end()));
    // The count is logged before it is checked against the limit, and no coefficient line follows
    // it.
    EXPECT_EQ(apply(),
              (Lines{"Filter sampling rate: 11025 Hz", "Sample sampling rate: 8000 Hz", "Reading filter coefficients",
                     "The filter contains 31 biquads", "Too many biquads (max=30)"}));
    EXPECT_FALSE(testsupport::fileExists(out));
}

// The file must begin with SR in capitals. An equals sign or a blank may follow it. With neither,
// the rate reads as 0 and the file is still not refused.
TEST_F(Filter, FilterFileHeaderWordAndRate)
{
    signal({1, 2}, 16);
    const struct {
        const char* text;
        const char* first;
    } cases[] = {
        {"sr=8000 n 0", "Invalid filter file"},           {"S =8000 n 0", "Invalid filter file"},
        {"SR=8000 n 0", "Filter sampling rate: 8000 Hz"}, {"SR 8000 n 0", "Filter sampling rate: 8000 Hz"},
        {"SR8000 n 0", "Filter sampling rate: 0 Hz"},
    };
    for (const auto& c : cases) {
        testsupport::writeFile(filterfile, Bytes(c.text, c.text + std::strlen(c.text)));
        // at() throws on an empty log, so a run that logs nothing fails the test instead of
        // reading past the end.
        EXPECT_EQ(apply().at(0), c.first) << c.text;
    }
}

// Every refusal is one line (after the filter's own lines where it has been read; a file that cannot
// be opened adds the system's reason), and leaves no output file: neither a new one nor a truncated
// old one.
TEST_F(Filter, RefusalsLeaveNoOutput)
{
    const std::string good = sections(1);
    struct Case {
        const char* what;
        // Runs on a setup that would succeed and spoils one thing in it, so the refusal can have
        // no other cause.
        std::function<void(Filter&)> arrange;
        std::function<Lines(Filter&)> last;  // the lines that end the log
    };
    // For the four samples, signal() leaves the stretch at first sample 1 and 3 segments. First
    // sample 0 therefore asks for samples 0 to 3, and 2.9 is truncated to 2 and asks for 2 to 5.
    const std::vector<Case> cases = {
        {"no signal", [](Filter&) { state().signalok = 0; },
         [](Filter&) { return Lines{"Read the input file first, for verification"}; }},
        {"same file through another path",
         [](Filter& f) { ffilter->toutfile->setText(f.dir.path() + "/./sub/../in.wav"); },
         [](Filter&) { return Lines{"The input and output files must be different"}; }},
        {"filter file missing", [](Filter& f) { ffilter->tfilter->setText(f.dir.file("none.mul")); },
         [](Filter& f) {
             return Lines{"File " + f.dir.file("none.mul") + " not found",
                          f.dir.file("none.mul") + ": No such file or directory"};
         }},
        {"count missing", [](Filter& f) { f.filtertext("SR=11025 Biquads"); },
         [](Filter&) { return Lines{"Invalid filter file: no valid number of biquads"}; }},
        {"coefficient missing", [](Filter& f) { f.filtertext("SR=11025 n 1 A 0 C 0 F 0 L 0 B 0 H"); },
         [](Filter&) { return Lines{"Invalid filter file: biquad 1 has no coefficient H"}; }},
        {"first sample 0", [](Filter&) { ffilter->tfxmin->setText("0"); },
         [](Filter&) { return Lines{"Samples 0 to 3 lie outside the signal (samples 1 to 4)"}; }},
        {"past the last sample", [](Filter&) { ffilter->tfxmin->setText("2.9"); },
         [](Filter&) { return Lines{"Samples 2 to 5 lie outside the signal (samples 1 to 4)"}; }},
        {"negative segments", [](Filter&) { ffilter->tfxdelta->setText("-1"); },
         [](Filter&) { return Lines{"Segments must not be negative"}; }},
        {"input missing", [](Filter& f) { ffilter->tinfile->setText(f.dir.file("gone.wav")); },
         [](Filter& f) {
             return Lines{"File " + f.dir.file("gone.wav") + " not found",
                          f.dir.file("gone.wav") + ": No such file or directory"};
         }},
        {"output cannot be opened", [](Filter& f) { ffilter->toutfile->setText(f.dir.file("sub")); },
         [](Filter& f) {
             return Lines{"Impossible to open file " + f.dir.file("sub"), f.dir.file("sub") + ": Is a directory"};
         }},
        {"input changed since it was read",
         [](Filter& f) {
             // The path stays the same but the file now has three samples where four were read.
             // The refusal names the change, not the stretch that no longer fits.
             testsupport::writeFile(f.in, testsupport::makeWav({10, 20, 30}, 8000, 16));
         },
         [](Filter& f) { return Lines{"The file " + f.in + " has changed since it was read; read it again"}; }},
        {"another input that ends before the stretch",
         [](Filter& f) {
             // The stretch 1 to 4 fits the signal in memory, so only the comparison with the
             // file's own three samples can refuse it.
             testsupport::writeFile(f.dir.file("short.wav"), testsupport::makeWav({10, 20, 30}, 8000, 16));
             ffilter->tinfile->setText(f.dir.file("short.wav"));
         },
         [](Filter& f) {
             return Lines{"Samples 1 to 4 lie outside the file " + f.dir.file("short.wav") + " (samples 1 to 3)"};
         }},
    };
    // Two cases need this directory: the path through sub/.. leads back to in.wav only if sub
    // exists, and opening sub itself for writing fails because it is a directory.
    std::filesystem::create_directory(dir.file("sub"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share the window, so signal() and filtertext() must undo what the case before
        // did to the fields before arrange() changes them again.
        signal({10, 20, 30, 40}, 16);
        filtertext(good);
        c.arrange(*this);
        // Read after arrange(), because one case rewrites the input itself. What must stay the
        // same is the file as apply() finds it.
        const Bytes input = testsupport::readFile(in);
        // Each refusal runs once without an output file and once with a three-byte one. The second
        // run would show an output opened, and so truncated, before the checks were done.
        for (bool existing : {false, true}) {
            if (existing)
                testsupport::writeFile(out, {1, 2, 3});
            else
                std::filesystem::remove(out);
            const Lines lines = apply();
            const Lines last = c.last(*this);
            ASSERT_GE(lines.size(), last.size());
            EXPECT_EQ(Lines(lines.end() - static_cast<long>(last.size()), lines.end()), last);
            EXPECT_EQ(std::count(lines.begin(), lines.end(), last.front()), 1);
            const std::size_t own = lines.size() - last.size();  // the filter file's lines before them
            // The filter's own log is 6 lines for one biquad. It has 3 lines before the count, 5
            // before the coefficient line, and none when the run is refused before the filter file
            // is read.
            EXPECT_TRUE(own == 0 || own == 3 || own == 5 || own == 6) << own;
            if (existing)
                EXPECT_EQ(testsupport::readFile(out), (Bytes{1, 2, 3}));
            else
                EXPECT_FALSE(testsupport::fileExists(out));
            EXPECT_EQ(testsupport::readFile(in), input);
        }
    }
    // Refusals appear in the log only. None of them may surface as an exception.
    EXPECT_TRUE(testsupport::shownExceptions().empty());
}

TEST_F(Filter, UnreadableStretchFieldsRaiseTheConversionErrorBeforeTheOutputExists)
{
    signal({1, 2, 3}, 16);
    filtertext(sections(1));
    for (plat::Edit* field : {ffilter->tfxmin, ffilter->tfxdelta}) {
        // The valid text is put back afterwards, so only one field is unreadable at a time and
        // each of the two runs raises exactly one exception.
        const std::string keep = field->text();
        field->setText("ten");
        apply();
        EXPECT_FALSE(testsupport::fileExists(out)) << field->name();
        field->setText(keep);
    }
    EXPECT_EQ(testsupport::shownExceptions().size(), 2u);
}

// Letter case counts as it does for the system: a name that differs from the input's only in case is
// another file, written as any other output.
TEST_F(Filter, NameDifferingOnlyInLetterCaseIsAnotherFile)
{
    signal({10, 20, 30, 40}, 16);
    filtertext(sections(1));
    const std::string other = dir.file("IN.wav");  // in.wav in other letters: another file on Linux
    ffilter->toutfile->setText(other);
    EXPECT_EQ(apply().back(), "Filtered sample saved as " + other);
    EXPECT_EQ(testsupport::readFile(in), testsupport::makeWav({10, 20, 30, 40}, 8000, 16));
    // written() reads the file that out names, so out has to follow the new name first.
    out = other;
    EXPECT_EQ(written(16), (std::vector<int>{10, 20, 30, 40}));
}

// Replaces a field's text by typing, as a user does.
void type(plat::Edit* e, const std::string& text)
{
    // Selecting all and deleting comes first, because typed keys are inserted into the text
    // already there.
    QTest::keyClick(e->widget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e->widget(), Qt::Key_Delete);
    QTest::keyClicks(e->widget(), QString::fromStdString(text));
}

// The whole way through the windows: read a file, open the filter window from the menu command,
// type the stretch and the names, press "Apply" with the mouse.
TEST_F(Filter, FromReadingTheSignalToTheWrittenFile)
{
    std::vector<int> samples;
    for (int i = 0; i < 100; ++i)
        samples.push_back(i * 100 - 5000);
    testsupport::writeFile(in, testsupport::makeWav(samples, 11025, 16));
    filtertext(sections(1, "A 0 C 0 F 0 L 0 B 0 H -0.5"));  // halves the samples
    state().currentfile = in;
    readsignal();
    ASSERT_EQ(state().signalok, 1);
    // Reading a signal sets the stretch to all of it: from sample 1 over 100 - 1 = 99 segments.
    EXPECT_EQ(ffilter->tfxmin->text(), "1");
    EXPECT_EQ(ffilter->tfxdelta->text(), "99");

    runcommand(Command::filtersignal);  // "Filter signal"
    testsupport::settle();
    EXPECT_TRUE(ffilter->visible());
    EXPECT_EQ(ffilter->tinfile->text(), in);
    type(ffilter->tfilter, filterfile);
    type(ffilter->toutfile, out);
    type(ffilter->tfxmin, "11");
    type(ffilter->tfxdelta, "4");
    QTest::mouseClick(ffilter->bapplyfilter->widget(), Qt::LeftButton);
    finishfilter();
    testsupport::settle();

    EXPECT_EQ(fmessages->tty1->lines().back(), "Filtered sample saved as " + out);
    // Samples 11..15 are 1000 - 5000 .. 1400 - 5000, halved.
    EXPECT_EQ(written(16), (std::vector<int>{-2000, -1950, -1900, -1850, -1800}));
    const Bytes b = testsupport::readFile(out);
    // The low two bytes of the sample rate: 17 + 43 * 256 = 11025.
    EXPECT_EQ(b[24] | b[25] << 8, 11025);
    EXPECT_TRUE(testsupport::shownExceptions().empty());
}

TEST_F(Filter, ChoosingTheFilterFileWithTheDialog)
{
    EXPECT_EQ(ffilter->openfilter->filter(), "Biquads|*.mul");
    EXPECT_EQ(ffilter->openfilter->fileName(), "filter1.mul");
    EXPECT_EQ(ffilter->tfilter->text(), "filter1.mul");
    std::string asked;
    // The function answers in place of the user: a returned path counts as the file chosen. It
    // also records which dialog asked.
    plat::OpenDialog::setAnswer([&](const plat::OpenDialog& d) -> std::optional<std::string> {
        asked = d.name();
        return dir.file("chosen.mul");
    });
    ffilter->bpoints->click();
    EXPECT_EQ(asked, "openfilter");
    EXPECT_EQ(ffilter->tfilter->text(), dir.file("chosen.mul"));

    // An empty answer is a cancelled dialog, and the name chosen before must stay in the field.
    plat::OpenDialog::setAnswer([](const plat::OpenDialog&) -> std::optional<std::string> { return {}; });
    ffilter->bpoints->click();
    EXPECT_EQ(ffilter->tfilter->text(), dir.file("chosen.mul"));
}

// The example low-pass (data/lowpass.md): a 200 Hz tone passes, a 2500 Hz tone is attenuated by
// 37.57 dB. Both are measured on the written file over a whole number of their periods, after the
// filter has settled.
TEST_F(Filter, ExampleLowPassAttenuatesItsStopBandAsDesigned)
{
    const int rate = 11025, count = 8000, skip = 2000, window = 4410;  // 80 and 1000 periods
    const double pi = 3.141592653589793;
    std::vector<int> samples(count);
    // The two tones add up to at most 20000, well inside 16 bits, so the clamp never acts and
    // cannot distort the measurement.
    for (int t = 0; t < count; ++t)
        samples[t] = static_cast<int>(
            std::lround(10000 * std::sin(2 * pi * 200 * t / rate) + 10000 * std::sin(2 * pi * 2500 * t / rate)));
    signal(samples, 16, rate);
    ffilter->tfilter->setText(TESSIK_SOURCE_DIR "/data/lowpass.mul");
    const Lines lines = apply();
    EXPECT_EQ(lines[3], "The filter contains 2 biquads");
    const std::vector<int> y = written(16);
    // amplitude() reads up to index skip + window - 1 = 6409 without a check, so a shorter output
    // has to stop the test here.
    ASSERT_EQ(y.size(), static_cast<std::size_t>(count));

    // Correlates the samples with one frequency. A tone of amplitude A sums to A * window / 2 in
    // magnitude, hence the factor 2 / window. Over whole periods of both tones, the other one
    // cancels out, so each can be measured while both sound.
    auto amplitude = [&](const std::vector<int>& v, double f) {
        std::complex<double> sum = 0;
        for (int t = skip; t < skip + window; ++t)
            sum += static_cast<double>(v[t]) * std::polar(1.0, -2 * pi * f * t / rate);
        return 2 * std::abs(sum) / window;
    };
    // Dividing by the amplitude measured on the input leaves the filter's gain alone, in decibels.
    const double pass = 20 * std::log10(amplitude(y, 200) / amplitude(samples, 200));
    const double stop = 20 * std::log10(amplitude(y, 2500) / amplitude(samples, 2500));
    EXPECT_NEAR(pass, 0, 0.05);
    // -37.57 dB is a factor of about 0.0132, so the tone of 10000 leaves with an amplitude near
    // 132. The tolerance of 0.1 dB is about 1.5 units there, which leaves room for the truncation
    // to whole samples.
    EXPECT_NEAR(stop, -37.57, 0.1);
}

}  // namespace
