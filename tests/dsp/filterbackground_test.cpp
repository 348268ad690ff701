// The filter's run off the window's thread: the same bytes as filtering one sample at a time, the
// windows answering while it goes, Stop and Escape, quitting, and an input that changes under it.
// The run is held at a gate after a chosen block, so that every case happens while it is going,
// whatever the speed of the machine.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QTest>

#include "analyser/dsp/filter.h"
#include "analyser/shell/commands.h"
#include "core/dsp/biquad.h"
#include "core/dsp/filterfile.h"
#include "core/dsp/filterio.h"
#include "core/wav/samplereader.h"
#include "core/wav/wavheader.h"
#include "filterfixture.h"
#include "platform/app.h"
#include "platform/background.h"
#include "support/currentsignal.h"
#include "support/gate.h"

namespace {

namespace fs = std::filesystem;

// The output of the stretch first..last filtered one sample at a time, as the filter always did.
Bytes plainfilter(const std::string& in, int b, std::int64_t first, std::int64_t last, const std::string& filtertext,
                  unsigned rate)
{
    const auto header = wavheader(static_cast<std::uint16_t>(b), static_cast<std::uint32_t>(last - first + 1), rate);
    Bytes out(header.begin(), header.end());
    SampleReader r(static_cast<std::uint16_t>(b), 44);
    EXPECT_TRUE(r.open(in));
    r.seek(first);
    BiquadCascade cascade(parsefilterfile(filtertext).sections);
    cascade.reset();
    for (std::int64_t k = first; k <= last; ++k) {
        std::int32_t s = 0;
        EXPECT_TRUE(r.read(s));
        const int w = outputsample(cascade.run(s), b);
        out.push_back(static_cast<std::uint8_t>(w));
        if (b == 2)
            out.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    return out;
}

class FilterRun : public Filter {
public:
    void SetUp() override
    {
        Filter::SetUp();
        ffilter->show();
    }
    void TearDown() override
    {
        gate->open();
        setfilterblockhook(nullptr);
        Filter::TearDown();
    }

    // A signal of several blocks and the example low-pass of 44.1 kHz.
    void longsignal(int bits = 16, int count = 100000)
    {
        std::vector<int> samples(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            samples[static_cast<std::size_t>(i)] = bits == 8 ? (i * 7) % 256 - 128 : (i * 7919) % 65536 - 32768;
        signal(samples, bits, 44100);
        filtertext(testsupport::readText(TESSIK_SOURCE_DIR "/data/lowpass44100.mul"));
    }

    // Holds the run at the gate once `filtered` samples are done (0: after the first block; -1: after
    // the last).
    void holdafter(std::int64_t filtered)
    {
        setfilterblockhook([this, filtered, held = false](std::int64_t done, const std::atomic<bool>& stop) mutable {
            const std::int64_t total = state().nsamples;
            if (!held && (filtered == 0 || (filtered < 0 ? done == total : done >= filtered))) {
                held = true;
                gate->pass(stop);
            }
        });
    }

    // Clicks "Apply" and waits until the run stands at the gate.
    void startheld()
    {
        before = fmessages->tty1->lines().size();
        ffilter->bapplyfilter->click();
        ASSERT_TRUE(gate->reached());
        ASSERT_TRUE(filterrunning());
    }

    // Opens the gate, waits for the end and returns the lines after "Filtering ...".
    Lines finish()
    {
        gate->open();
        finishfilter();
        testsupport::settle();
        return since("Filtering " + in + " with filter ");
    }

    // The log lines after the last one that starts with `start`.
    Lines since(const std::string& start) const
    {
        const auto& all = fmessages->tty1->lines();
        auto it = std::find_if(all.rbegin(), all.rend(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
        return Lines(it.base(), all.end());
    }

    std::unique_ptr<testsupport::Gate> gate = std::make_unique<testsupport::Gate>();
    std::size_t before = 0;
};

// Every run gives the bytes of filtering one sample at a time: the shipped filters and a cascade of
// thirty sections, on 8- and 16-bit signals of several blocks, whole and in a stretch whose ends
// lie inside blocks.
TEST_F(FilterRun, BackgroundRunsGiveTheBytesOfOneSampleAtATime)
{
    const std::string thirty = sections(30, "A 0.01 C 0.02 F 0.3 L -1 B -0.02 H -1.001");
    const std::vector<std::string> filters = {
        testsupport::readText(TESSIK_SOURCE_DIR "/data/lowpass44100.mul"),
        testsupport::readText(TESSIK_SOURCE_DIR "/data/highpass48000.mul"),
        testsupport::readText(TESSIK_SOURCE_DIR "/data/filter1.mul"),
        testsupport::readText(TESSIK_SOURCE_DIR "/data/passthrough.mul"),
        thirty,
    };
    for (int bits : {8, 16}) {
        for (const std::string& text : filters) {
            for (auto [first, last] : {std::pair<std::int64_t, std::int64_t>{1, 100000}, {33000, 70001}}) {
                SCOPED_TRACE(std::to_string(bits) + " bits, " + text.substr(0, 40) + ", from " + std::to_string(first));
                longsignal(bits);
                filtertext(text);
                ffilter->tfxmin->setText(std::to_string(first));
                ffilter->tfxdelta->setText(std::to_string(last - first));
                EXPECT_EQ(apply().back(), "Filtered sample saved as " + out);
                EXPECT_EQ(testsupport::readFile(out), plainfilter(in, bits / 8, first, last, text, 44100));
            }
        }
    }
    EXPECT_TRUE(testsupport::shownExceptions().empty());
}

// While the run is held, the windows handle what reaches them: a posted call, a menu command, the
// progress bar; "Apply" is disabled and, reached all the same, refuses in one line; the signal cannot
// be read anew by the menu, a drop or a name. Released, the run ends as one that was never held.
TEST_F(FilterRun, TheWindowsAnswerWhileARunGoes)
{
    longsignal();
    ASSERT_EQ(apply().back(), "Filtered sample saved as " + out);
    const Bytes unheld = testsupport::readFile(out);
    fs::remove(out);

    holdafter(0);
    startheld();
    EXPECT_FALSE(ffilter->bapplyfilter->enabled());
    EXPECT_TRUE(ffilter->bstopfilter->enabled());

    bool handled = false;
    plat::post([&] { handled = true; });
    fwave->clickMenuItem("Plotwaveform1");
    testsupport::settle();
    EXPECT_TRUE(handled);
    EXPECT_TRUE(fpwave->visible());
    EXPECT_TRUE(filterrunning());

    const std::size_t lines = fmessages->tty1->lines().size();
    ffilter->bapplyfilter->click();  // disabled: nothing
    EXPECT_EQ(fmessages->tty1->lines().size(), lines);
    bapplyfilterClick();  // Return in a field, say
    readfile(in);
    readdropped({in, in});
    runcommand(Command::readsignal);
    const std::string reading = "The filter is running: read a signal once it has ended or been stopped";
    EXPECT_EQ(since("Filtering " + in + " with filter "),
              (Lines{"The filter is running: wait for it or press Stop", reading, reading, reading}));
    EXPECT_TRUE(filterrunning());

    EXPECT_EQ(finish().back(), "Filtered sample saved as " + out);
    EXPECT_FALSE(filterrunning());
    EXPECT_TRUE(ffilter->bapplyfilter->enabled());
    EXPECT_FALSE(ffilter->bstopfilter->enabled());
    EXPECT_EQ(ffilter->progress->percent(), 100);
    EXPECT_EQ(testsupport::readFile(out), unheld);
    EXPECT_TRUE(testsupport::shownExceptions().empty());
}

// Stop, Escape in the filter window, Stop twice and Stop while the last block is written all end the
// run in one line: no output (an existing one as it was), no temporary file; the next run works.
TEST_F(FilterRun, StopAndEscapeLeaveNoOutput)
{
    const struct {
        const char* what;
        std::int64_t holdafter;
        std::function<void()> stop;
    } cases[] = {
        {"Stop", 0, [] { QTest::mouseClick(ffilter->bstopfilter->widget(), Qt::LeftButton); }},
        {"Escape", 40000, [] { QTest::keyClick(ffilter->tfxmin->widget(), Qt::Key_Escape); }},
        {"Stop twice", 0,
         [] {
             ffilter->bstopfilter->click();
             bstopfilterClick();
         }},
        {"Stop after the last block", -1, [] { ffilter->bstopfilter->click(); }},
    };
    for (const auto& c : cases) {
        for (bool existing : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (existing ? ", existing output" : ""));
            longsignal();
            if (existing)
                testsupport::writeFile(out, {1, 2, 3});
            else
                fs::remove(out);
            const auto folder = testsupport::listFolder(dir.path());
            gate = std::make_unique<testsupport::Gate>();
            holdafter(c.holdafter);
            startheld();
            c.stop();
            testsupport::settle();
            EXPECT_EQ(finish(), Lines{"Filtering stopped: " + out + " not written"});
            EXPECT_EQ(testsupport::listFolder(dir.path()), folder);
            if (existing) {
                EXPECT_EQ(testsupport::readFile(out), (Bytes{1, 2, 3}));
            }
            EXPECT_EQ(ffilter->progress->percent(), 0);
            EXPECT_TRUE(ffilter->bapplyfilter->enabled());
            EXPECT_FALSE(ffilter->bstopfilter->enabled());
            bstopfilterClick();  // after the end: nothing
            EXPECT_EQ(since("Filtering " + in + " with filter ").size(), 1u);
        }
    }
    setfilterblockhook(nullptr);
    EXPECT_EQ(apply().back(), "Filtered sample saved as " + out);
    EXPECT_TRUE(testsupport::shownExceptions().empty());
}

// Quitting while a run goes (the windows are destroyed after the message loop ends) stops it:
// nothing is written, no temporary file is left, nothing waits.
TEST_F(FilterRun, QuittingDuringARunStopsIt)
{
    longsignal();
    testsupport::writeFile(out, {1, 2, 3});
    const auto folder = testsupport::listFolder(dir.path());
    holdafter(0);
    startheld();
    destroywindows();  // what the program does once Quit has ended its message loop
    EXPECT_FALSE(filterrunning());
    EXPECT_EQ(testsupport::listFolder(dir.path()), folder);
    EXPECT_EQ(testsupport::readFile(out), (Bytes{1, 2, 3}));
    createwindows();  // for the fixture's end
}

// An input that is changed, cut, replaced or removed while it is filtered gives one line and no
// output, and leaves no temporary file.
TEST_F(FilterRun, InputThatChangesDuringTheRunGivesNoOutput)
{
    const struct {
        const char* what;
        std::function<void(FilterRun&)> change;
        std::function<std::string(FilterRun&)> line;
    } cases[] = {
        {"grown",
         [](FilterRun& f) {
             const int fd = ::open(f.in.c_str(), O_WRONLY | O_APPEND);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::write(fd, "xx", 2), 2);
             ::close(fd);
         },
         [](FilterRun& f) { return "The file " + f.in + " changed while it was filtered: " + f.out + " not written"; }},
        {"rewritten in place, same size",
         [](FilterRun& f) {
             const int fd = ::open(f.in.c_str(), O_WRONLY);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::pwrite(fd, "zz", 2, 50000), 2);
             const timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 10, 0}};
             ASSERT_EQ(::futimens(fd, later), 0);
             ::close(fd);
         },
         [](FilterRun& f) { return "The file " + f.in + " changed while it was filtered: " + f.out + " not written"; }},
        {"cut", [](FilterRun& f) { fs::resize_file(f.in, 44 + 2 * 300000); },
         [](FilterRun& f) { return "Impossible to read file " + f.in + ": it ended before sample 300001"; }},
        {"replaced",
         [](FilterRun& f) {
             testsupport::writeFile(f.dir.file("new.wav"), testsupport::readFile(f.in));
             fs::rename(f.dir.file("new.wav"), f.in);
         },
         [](FilterRun& f) { return "The file " + f.in + " changed while it was filtered: " + f.out + " not written"; }},
        {"removed", [](FilterRun& f) { fs::remove(f.in); },
         [](FilterRun& f) {
             return "The file " + f.in + " was removed while it was filtered: " + f.out + " not written";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        longsignal(16, 400000);  // more than the blocks read ahead while the run is held
        testsupport::writeFile(out, {1, 2, 3});
        gate = std::make_unique<testsupport::Gate>();
        holdafter(0);
        startheld();
        c.change(*this);
        auto folder = testsupport::listFolder(dir.path());  // less the run's temporary file
        std::erase_if(folder, [](const std::string& name) { return name.rfind(".out.wav.", 0) == 0; });
        EXPECT_EQ(finish(), Lines{c.line(*this)});
        EXPECT_EQ(testsupport::listFolder(dir.path()), folder);
        EXPECT_EQ(testsupport::readFile(out), (Bytes{1, 2, 3}));
    }
    EXPECT_TRUE(testsupport::shownExceptions().empty());
}

// A signal of n silent samples of b bytes in a sparse file: long files without the disk they take.
void sparsesignal(FilterRun& f, std::int64_t n, int b)
{
    auto header = wavheader(static_cast<std::uint16_t>(b), static_cast<std::uint32_t>(n), 8000);
    for (int i = 4; i < 8; ++i)
        header[static_cast<std::size_t>(i)] = 0xFF;  // a streamed RIFF size: b n + 36 may pass 32 bits
    testsupport::writeFile(f.in, Bytes(header.begin(), header.end()));
    fs::resize_file(f.in, 44 + static_cast<std::uintmax_t>(n * b));
    AnalysisState& st = state();
    st.currentfile = f.in;
    st.samplerate = 8000;
    st.nchannels = 1;
    st.bytespersample = static_cast<std::uint16_t>(b);
    st.dataoffset = 44;
    st.nsamples = static_cast<std::uint32_t>(n);
    st.signalidentity = fileio::identity(fileio::openregular(f.in).get());
    st.signalok = 1;
    ffilter->tinfile->setText(f.in);
    ffilter->toutfile->setText(f.out);
    ffilter->tfilter->setText(f.filterfile);
    ffilter->tfxmin->setText("1");
    f.filtertext("SR=8000 n 0");
}

// A WAV file's sizes are 32-bit: a stretch one sample longer than its data can hold is refused before
// anything is written, and the longest one that fits is written whole, with a header that tells its
// true sizes.
TEST_F(FilterRun, TheLongestStretchAWavFileHoldsAndNoLonger)
{
    // The 4 GiB output goes to memory where there is room (its writing and flush then take seconds
    // rather than tens of seconds on a virtual disk), or else beside the input.
    std::string folder = dir.path();
    char shm[] = "/dev/shm/tessik-filterXXXXXX";
    struct statvfs space { };
    const bool inmemory = ::statvfs("/dev/shm", &space) == 0 && space.f_bavail * space.f_frsize > (6ull << 30) &&
        ::mkdtemp(shm) != nullptr;
    if (inmemory)
        folder = shm;
    else if (::statvfs(folder.c_str(), &space) != 0 || space.f_bavail * space.f_frsize < (6ull << 30))
        GTEST_SKIP() << "needs 6 GiB of free space for a 4 GiB output";
    struct Cleanup {
        std::string folder;
        bool remove;
        ~Cleanup()
        {
            if (remove)
                fs::remove_all(folder);
        }
    } cleanup{folder, inmemory};

    const std::int64_t fits = maxwavsamples(2);
    ASSERT_EQ(fits, 2147483629);
    sparsesignal(*this, fits + 1, 2);
    out = folder + "/out.wav";
    ffilter->toutfile->setText(out);
    testsupport::writeFile(out, {1, 2, 3});
    ffilter->tfxdelta->setText(std::to_string(fits));  // samples 1 .. fits + 1
    EXPECT_EQ(apply().back(),
              "Samples 1 to 2147483630 do not fit in a WAV file: at most 2147483629 samples fit "
              "(Segments 2147483628)");
    EXPECT_EQ(testsupport::readFile(out), (Bytes{1, 2, 3}));
    EXPECT_EQ(testsupport::listFolder(folder), std::vector<std::string>{"out.wav"});

    ffilter->tfxmin->setText("2");
    ffilter->tfxdelta->setText(std::to_string(fits - 1));  // samples 2 .. fits + 1
    EXPECT_EQ(apply().back(), "Filtered sample saved as " + out);
    EXPECT_EQ(fs::file_size(out), 44u + 2u * static_cast<std::uintmax_t>(fits));
    const auto header = wavheader(2, static_cast<std::uint32_t>(fits), 8000);
    Bytes head(44);
    std::ifstream(out, std::ios::binary).read(reinterpret_cast<char*>(head.data()), 44);
    EXPECT_EQ(head, Bytes(header.begin(), header.end()));
    const Bytes riff(head.begin() + 4, head.begin() + 8), data(head.begin() + 40, head.end());
    EXPECT_EQ(riff, (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));  // 36 + data: within a byte of the last RIFF size
    EXPECT_EQ(data, (Bytes{0xDA, 0xFF, 0xFF, 0xFF}));
    fs::remove(out);
}

// A change of the input is noticed while the run goes, after at most 32 MiB more of it, not at the end
// of a long file: appending to it, touching it, or replacing it.
TEST_F(FilterRun, AChangedInputStopsTheRunSoon)
{
    const std::int64_t n = std::int64_t{150} << 20;                      // 300 MiB of 16-bit samples
    const std::int64_t soon = (std::int64_t{32} << 20) / 2 + 8 * 32768;  // the check's step, the blocks ahead
    const struct {
        const char* what;
        std::function<void(FilterRun&)> change;
    } cases[] = {
        {"appended",
         [](FilterRun& f) {
             const int fd = ::open(f.in.c_str(), O_WRONLY | O_APPEND);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::write(fd, "xx", 2), 2);
             ::close(fd);
         }},
        {"touched",
         [](FilterRun& f) {
             const timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 10, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, f.in.c_str(), later, 0), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sparsesignal(*this, n, 2);
        ffilter->tfxdelta->setText(std::to_string(n - 1));
        gate = std::make_unique<testsupport::Gate>();
        std::int64_t reached = 0;
        setfilterblockhook([this, &reached](std::int64_t done, const std::atomic<bool>& stop) {
            if (reached == 0)
                gate->pass(stop);
            reached = done;
        });
        startheld();
        c.change(*this);
        EXPECT_EQ(finish(), Lines{"The file " + in + " changed while it was filtered: " + out + " not written"});
        EXPECT_LE(reached, soon);
        EXPECT_FALSE(fs::exists(out));
    }
}

}  // namespace
