// Sound goes to SDL's disk driver in the tests: the output file receives what was played.
//
// The driver writes through a buffered stream, which reaches the file in whole blocks while the device
// runs and completely only when the device closes or the process ends. Each test plays in a child
// process of its own and reads the output after the child has ended. The child records what it saw in
// memory shared with the test. Nothing waits on the clock: a test waits for the audio thread's events
// (a buffer filled, a sound ended) and holds that thread at a gate where it must be busy.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/sound.h"
#include "support/gate.h"
#include "support/soundbuffers.h"
#include "support/testsupport.h"
#include "support/wavbytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Waits for the sound to end, as the audio thread reports it; true once nothing plays.
bool waitUntilDone()
{
    plat::waitsoundended();
    return !plat::soundplaying();
}

// Bytes the calling thread has read through the system so far (its read calls, whatever the file).
long long bytesreadbythisthread()
{
    std::istringstream in(testsupport::readText("/proc/thread-self/io"));
    std::string key;
    long long value = -1;
    while (in >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

// Memory the child writes and the test reads after it ended.
template <class T> class Shared {
public:
    Shared()
    {
        void* p = mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::runtime_error("mmap failed");
        value_ = new (p) T{};
    }
    ~Shared() { munmap(value_, sizeof(T)); }
    T* operator->() { return value_; }
    T& operator*() { return *value_; }

private:
    T* value_;
};

// Runs `body` in a child process, which ends normally with its streams flushed (the disk driver's file
// then holds everything that was played). True when the child got through within `seconds`: a call
// that blocks is ended by the alarm and shows as false.
bool inchild(const std::function<void()>& body, unsigned seconds = 60)
{
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(seconds);
        body();
        std::fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The disk driver writes to the file named in the environment when a device opens, that is at the
// first sound of each format in a process.
// Sends the sound to the file `path` through SDL's disk driver. The driver writes in real time
// unless told its delay between buffers: a test that only checks what reaches the device runs it
// without delay, so it does not wait for the sound's length; a test of what happens while a sound
// plays (a stop, a replacement, a huge file) keeps real time.
void outputto(const std::string& path, bool realtime = false)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    if (realtime)
        unsetenv("SDL_DISKAUDIODELAY");
    else
        setenv("SDL_DISKAUDIODELAY", "0", 1);
}

Bytes pcm16(const std::vector<int>& samples)
{
    Bytes b;
    for (int s : samples) {
        b.push_back(static_cast<std::uint8_t>(s & 0xFF));
        b.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
    }
    return b;
}

using wavbytes::chunk;
using wavbytes::put16;
using wavbytes::put32;
using wavbytes::riff;

// A WAV file with any format chunk (tag, channels, bits; `extensible` appends the 24 bytes of a
// WAVE_FORMAT_EXTENSIBLE chunk with `tag` as its sub-format), a chunk of another kind before the data,
// and the data bytes as given.
Bytes wavfile(unsigned tag, unsigned channels, unsigned rate, unsigned bits, const Bytes& data, bool extensible = false)
{
    const unsigned align = channels * ((bits + 7) / 8);
    Bytes fmt;
    put16(fmt, extensible ? 0xFFFE : tag);
    put16(fmt, channels);
    put32(fmt, rate);
    put32(fmt, rate * align);
    put16(fmt, align);
    put16(fmt, bits);
    if (extensible) {
        put16(fmt, 22);
        put16(fmt, bits);
        put32(fmt, 0);
        put16(fmt, tag);
        const std::uint8_t guid[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), guid, guid + 14);
    }
    // A RIFF size that is wrong, as streaming writers leave it, and a chunk of an odd size, padded
    // to an even length.
    return riff({chunk("fmt ", fmt), chunk("LIST", {'a', 'b', 'c', 0}, 3), chunk("data", data)}, 0);
}

// Whether `raw` ends with `tail`.
bool endswith(const Bytes& raw, const Bytes& tail)
{
    return raw.size() >= tail.size() && std::equal(tail.begin(), tail.end(), raw.end() - tail.size());
}

// n samples of a sawtooth that `salt` shifts, none of them 0.
std::vector<int> tone(int n, int salt)
{
    std::vector<int> s(n);
    for (int i = 0; i < n; ++i) {
        s[i] = (i * 37 + salt * 1000) % 20000 - 10000;
        if (s[i] == 0)
            s[i] = 1;
    }
    return s;
}

long residentKiB()
{
    std::ifstream in("/proc/self/status");
    std::string key;
    long value = 0;
    while (in >> key) {
        if (key == "VmRSS:") {
            in >> value;
            return value;
        }
        in.ignore(1 << 12, '\n');
    }
    return -1;
}

}  // namespace

TEST(Sound, PlayingAFileSendsItsSamplesToTheOutputAndStopEndsIt)
{
    testsupport::TempDir dir;
    const std::string out = dir.file("out.raw");
    std::vector<int> samples;
    for (int i = 0; i < 2000; ++i)
        samples.push_back((i * 37) % 20000 - 10000);
    const std::string wav = dir.file("tone.wav");
    testsupport::writeFile(wav, testsupport::makeWav(samples, 8000, 16));

    struct Seen {
        bool playingAfterMissing, done, playingAfterStop;
    };
    Shared<Seen> seen;
    ASSERT_TRUE(inchild([&] {
        outputto(out);
        plat::playsound("no such file.wav");  // nothing to play, nothing happens
        seen->playingAfterMissing = plat::soundplaying();
        plat::playsound(wav.c_str());
        seen->done = waitUntilDone();
        plat::playsound(nullptr);
        seen->playingAfterStop = plat::soundplaying();
    }));
    EXPECT_FALSE(seen->playingAfterMissing);
    EXPECT_TRUE(seen->done);
    EXPECT_FALSE(seen->playingAfterStop);

    // The device writes silence before the sound starts; the sound starts at the first non-zero
    // sample (the test signal's first sample is not zero) and is the last thing written.
    const auto raw = testsupport::readFile(out);
    size_t start = 0;
    while (start + 1 < raw.size() && raw[start] == 0 && raw[start + 1] == 0)
        start += 2;
    ASSERT_EQ(raw.size(), start + samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        const size_t k = start + 2 * i;
        const int v = static_cast<int16_t>(raw[k] | (raw[k + 1] << 8));
        ASSERT_EQ(v, samples[i]) << "sample " << i;
    }
}

// Stop and a Play that replaces a sound return at once, however long a buffer of the device lasts (at
// 1 Hz the audio thread writes a sample a second): they never wait for the audio thread, which is held
// here inside its callback, at a gate, while they are called (a call that waited for it would never
// return, and the child would end by its alarm). A sound that ends leaves its last sample as the last
// thing written: nothing, not even silence, follows it.
TEST(Sound, StopAndReplacingReturnAtOnceAtAnyRateAndASoundEndsWithItsLastSample)
{
    struct Case {
        unsigned rate;
        int longsamples, shortsamples;
    };
    for (const Case c : {Case{1, 30, 3}, Case{8000, 80000, 800}, Case{48000, 480000, 4800}}) {
        SCOPED_TRACE(c.rate);
        testsupport::TempDir dir;
        const std::string out = dir.file("out.raw");
        const std::string a = dir.file("a.wav"), b = dir.file("b.wav"), last = dir.file("c.wav");
        testsupport::writeFile(a, testsupport::makeWav(tone(c.longsamples, 1), c.rate, 16));
        testsupport::writeFile(b, testsupport::makeWav(tone(c.longsamples, 2), c.rate, 16));
        const std::vector<int> ending = tone(c.shortsamples, 3);
        testsupport::writeFile(last, testsupport::makeWav(ending, c.rate, 16));

        struct Seen {
            bool heldina, heldinb;               // the audio thread stood at the gate in a's, then b's callback
            bool replaced, stopped, playedlast;  // each call returned while the audio thread was held
            bool playingAfterStop, done;
            bool sigdefault;
        };
        Shared<Seen> seen;
        ASSERT_TRUE(inchild([&] {
            // SIGTERM and SIGINT at their default action, whatever the test was started with (a shell
            // starts a command in the background with SIGINT ignored): SDL would take over only those.
            struct sigaction dfl { };
            dfl.sa_handler = SIG_DFL;
            sigemptyset(&dfl.sa_mask);
            sigaction(SIGTERM, &dfl, nullptr);
            sigaction(SIGINT, &dfl, nullptr);
            outputto(out, true);
            // The audio thread is held in the callback of the first buffer of the first sound and of the
            // second one.
            testsupport::Gate ina, inb;
            const std::atomic<bool> never{false};
            plat::setsoundobserver([&, sounds = 0, last = 0ULL](unsigned long long sound, std::int64_t) mutable {
                if (sound == last)
                    return;
                last = sound;
                if (++sounds == 1)
                    ina.pass(never);
                else if (sounds == 2)
                    inb.pass(never);
            });
            plat::playsound(a.c_str());
            seen->heldina = ina.reached();
            seen->replaced = plat::playsound(b.c_str());
            ina.open();
            seen->heldinb = inb.reached();
            plat::playsound(nullptr);
            seen->stopped = true;
            seen->playingAfterStop = plat::soundplaying();
            seen->playedlast = plat::playsound(last.c_str());
            inb.open();
            seen->done = waitUntilDone();
            plat::setsoundobserver({});
            struct sigaction term {
            }, intr{};
            sigaction(SIGTERM, nullptr, &term);
            sigaction(SIGINT, nullptr, &intr);
            seen->sigdefault = term.sa_handler == SIG_DFL && intr.sa_handler == SIG_DFL;
        })) << "a call waited for the held audio thread";
        EXPECT_TRUE(seen->heldina);
        EXPECT_TRUE(seen->heldinb);
        EXPECT_TRUE(seen->replaced);
        EXPECT_TRUE(seen->stopped);
        EXPECT_TRUE(seen->playedlast);
        EXPECT_FALSE(seen->playingAfterStop);
        EXPECT_TRUE(seen->done);
        EXPECT_TRUE(seen->sigdefault) << "SDL installed signal handlers";
        EXPECT_TRUE(endswith(testsupport::readFile(out), pcm16(ending)));
    }
}

// What plays is the file's samples as they are: 8-bit, 16-bit stereo, 24-bit (as 32-bit samples with
// the same top three bytes, the device having no 24-bit type), 32-bit integer and float, the extensible
// format, and 12 and 20 valid bits in 2- and 3-byte samples, played as the samples of their container.
TEST(Sound, EveryStreamedEncodingPlaysItsSamplesUnchanged)
{
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        Bytes file, played;
    };
    Bytes u8, s16, s24, s24out, s32, f32, ext, s12, s20, s20out;
    for (int i = 0; i < 3000; ++i) {
        u8.push_back(static_cast<std::uint8_t>(1 + i % 250));
        put16(s16, static_cast<unsigned>(i * 7 + 1));
        put16(s16, static_cast<unsigned>(65535 - i * 5));
        const std::uint32_t v = 0x10000u + static_cast<std::uint32_t>(i) * 2731u;
        s24.insert(
            s24.end(),
            {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16)});
        s24out.insert(
            s24out.end(),
            {0, static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16)});
        put32(s32, 0x7FFFFFFFu - static_cast<std::uint32_t>(i) * 1431655u);
        const float f = 0.5f - static_cast<float>(i) / 6000.0f + 0.0001f;
        std::uint8_t fb[4];
        std::memcpy(fb, &f, 4);
        f32.insert(f32.end(), fb, fb + 4);
        put16(ext, static_cast<unsigned>(30000 - i * 3));
        // 12 valid bits at the top of 2 bytes, 20 at the top of 3: the low bits as a writer leaves them.
        put16(s12, static_cast<unsigned>(i * 16 * 7 + 0x8001));
        const std::uint32_t w = 0x800000u + static_cast<std::uint32_t>(i) * 16u * 1013u + 3u;
        s20.insert(
            s20.end(),
            {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w >> 16)});
        s20out.insert(
            s20out.end(),
            {0, static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w >> 16)});
    }
    const Case cases[] = {
        {"u8", wavfile(1, 1, 11025, 8, u8), u8},
        {"s16 stereo", wavfile(1, 2, 22050, 16, s16), s16},
        {"s24", wavfile(1, 1, 16000, 24, s24), s24out},
        {"s32", wavfile(1, 1, 32000, 32, s32), s32},  // a rate of its own: s24 plays on a device of 32-bit samples too
        {"f32", wavfile(3, 1, 12000, 32, f32), f32},
        {"extensible", wavfile(1, 1, 24000, 16, ext, true), ext},
        {"12 bits in 2 bytes", wavfile(1, 1, 13000, 12, s12), s12},
        {"20 bits in 3 bytes", wavfile(1, 1, 14000, 20, s20), s20out},
    };
    struct Seen {
        bool done[std::size(cases)];
    };
    Shared<Seen> seen;
    ASSERT_TRUE(inchild([&] {
        for (size_t i = 0; i < std::size(cases); ++i) {
            const std::string wav = dir.file(std::to_string(i) + ".wav");
            testsupport::writeFile(wav, cases[i].file);
            outputto(dir.file(std::to_string(i) + ".raw"));
            plat::playsound(wav.c_str());
            seen->done[i] = waitUntilDone();
        }
    }));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(seen->done[i]);
        const Bytes raw = testsupport::readFile(dir.file(std::to_string(i) + ".raw"));
        EXPECT_TRUE(endswith(raw, cases[i].played)) << raw.size() << " bytes written";
    }
}

// A compressed file is refused with the layout walk's reason and never reaches the sound library's
// own WAV parser and decoders: nothing plays, and no device is opened for it (the disk driver would
// create its file then).
TEST(Sound, CompressedFilesAreRefusedAndNothingIsDecoded)
{
    testsupport::TempDir dir;
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"mu-law", wavfile(7, 1, 8000, 8, Bytes{0x80, 0x00, 0xFF, 0x80, 0x00})},
        {"A-law", wavfile(6, 1, 8000, 8, Bytes(64, 0xD5))},
        {"IMA ADPCM", wavfile(0x11, 1, 8000, 4, Bytes(256, 0x17))},
        {"MS ADPCM", wavfile(2, 1, 8000, 4, Bytes(256, 0x17))},
        {"extensible mu-law", wavfile(7, 1, 8000, 8, Bytes(64, 0x80), true)},
    };
    outputto(dir.file("out.raw"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string wav = dir.file("compressed.wav");
        testsupport::writeFile(wav, c.file);
        std::string why;
        EXPECT_FALSE(plat::playsound(wav.c_str(), &why));
        EXPECT_EQ(why, "a compressed coding (only PCM and floating-point samples are played)");
        EXPECT_FALSE(plat::soundplaying());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.raw")));
}

// A 4 GB file starts at once and plays from a fixed buffer: Play reads its header, not its samples
// (the window's thread reads a few blocks through the system at most), and memory stays bounded
// while the device takes buffer after buffer.
TEST(Sound, AHugeFileStartsAtOnceWithBoundedMemory)
{
    testsupport::TempDir dir;
    const std::string wav = dir.file("huge.wav");
    const std::uint32_t datasize = 0xFFFFFF00u;
    {
        Bytes header = wavfile(1, 1, 44100, 16, {});
        header.resize(header.size() - 4);
        put32(header, datasize);
        testsupport::writeFile(wav, header);
        ASSERT_EQ(truncate(wav.c_str(), static_cast<off_t>(header.size() + datasize)), 0);  // sparse
    }
    struct Seen {
        long long read;
        bool started, playing;
        long grown;
    };
    Shared<Seen> seen;
    ASSERT_TRUE(inchild([&] {
        outputto(dir.file("out.raw"), true);
        testsupport::SoundBuffers buffers;
        const long before = residentKiB();
        const long long readbefore = bytesreadbythisthread();
        plat::playsound(wav.c_str());
        seen->read = bytesreadbythisthread() - readbefore;
        seen->started = buffers.waitfor(buffers.latest(), 8);  // about a third of a second of sound
        seen->playing = plat::soundplaying();
        seen->grown = residentKiB() - before;
        plat::playsound(nullptr);
    }));
    EXPECT_LT(seen->read, 1 << 20) << "bytes read by Play";
    EXPECT_TRUE(seen->started);
    EXPECT_TRUE(seen->playing);
    EXPECT_LT(seen->grown, 16 * 1024) << "KiB";
}

// A name that is not a regular file is refused at once, even a pipe without a writer (whose open
// would wait for one; the child would end by its alarm) or an endless device, and a compressed file
// is not read through: each call reads a few blocks through the system at most, nothing plays and
// nothing waits.
TEST(Sound, NamesThatAreNoRegularFileNeverBlockAndPlayNothing)
{
    testsupport::TempDir dir;
    const std::string fifo = dir.file("pipe.wav");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = dir.file("big.ulaw.wav");
    // A compressed file beyond the size SDL decodes into memory.
    testsupport::writeFile(big, wavfile(7, 1, 8000, 8, Bytes(5u << 20, 0x80)));
    struct Seen {
        long long read[5];
        bool playing[5];
    };
    Shared<Seen> seen;
    const std::string names[] = {fifo, dir.path(), "/dev/zero", big, ""};
    ASSERT_TRUE(inchild(
        [&] {
            outputto(dir.file("out.raw"), true);
            for (size_t i = 0; i < std::size(names); ++i) {
                const long long before = bytesreadbythisthread();
                plat::playsound(names[i].c_str());
                seen->read[i] = bytesreadbythisthread() - before;
                seen->playing[i] = plat::soundplaying();
            }
        },
        10));
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_LT(seen->read[i], 1 << 20) << names[i];
        EXPECT_FALSE(seen->playing[i]) << names[i];
    }
}

// Devices are kept per format, at most a few: any number of formats in a row plays (SDL refuses a
// seventeenth open device). Each format's device writes to its own file here; every file receives its
// sound, followed at most by one buffer of silence where its device was closed for a later format.
// The devices run in real time, as a sound card does: without the driver's wait between buffers, a
// closed device's thread would write silence as fast as it can until the close takes its lock.
TEST(Sound, AnyNumberOfFormatsInARowPlays)
{
    testsupport::TempDir dir;
    constexpr int formats = 24;
    struct Seen {
        bool played[formats];
        char why[formats][128];
    };
    Shared<Seen> seen;
    ASSERT_TRUE(inchild([&] {
        for (int i = 0; i < formats; ++i) {
            const std::string wav = dir.file(std::to_string(i) + ".wav");
            testsupport::writeFile(wav, testsupport::makeWav(tone(200, i), 8000 + 100u * static_cast<unsigned>(i), 16));
            outputto(dir.file(std::to_string(i) + ".raw"), true);
            std::string why;
            seen->played[i] = plat::playsound(wav.c_str(), &why) && waitUntilDone();
            std::snprintf(seen->why[i], sizeof seen->why[i], "%s", why.c_str());
        }
    }));
    for (int i = 0; i < formats; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(seen->played[i]) << seen->why[i];
        Bytes raw = testsupport::readFile(dir.file(std::to_string(i) + ".raw"));
        const Bytes played = pcm16(tone(200, i));
        std::size_t silence = 0;
        while (!raw.empty() && raw.back() == 0 && silence < 2 * 512 && !endswith(raw, played)) {
            raw.pop_back();
            ++silence;
        }
        EXPECT_TRUE(endswith(raw, played));
    }
}

namespace {

// Bytes of `n` samples of `bytes` bytes each (1: unsigned, others signed little-endian), none silent,
// after `lead` bytes of something else.
Bytes rawsamples(int bytes, int n, int lead)
{
    Bytes b(static_cast<std::size_t>(lead), 0x5A);
    for (int i = 0; i < n; ++i) {
        const long long v = (static_cast<long long>(i) * 7919 % 200 - 100) * 3 + 1;  // small, never 0
        if (bytes == 1) {
            b.push_back(static_cast<std::uint8_t>(128 + v % 127));
            continue;
        }
        const long long wide = v << (8 * (bytes - 1) - 7);  // the top bits of each size in use
        for (int k = 0; k < bytes; ++k)
            b.push_back(static_cast<std::uint8_t>((wide >> (8 * k)) & 0xFF));
    }
    return b;
}

// The bytes the device receives for samples of the file: 24-bit ones as 32-bit with a zero low byte.
Bytes devicebytes(const Bytes& file, std::size_t from, std::size_t count, int bytes)
{
    Bytes out;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* s = file.data() + from + i * static_cast<std::size_t>(bytes);
        if (bytes == 3)
            out.push_back(0);
        out.insert(out.end(), s, s + bytes);
    }
    return out;
}

}  // namespace

// A stretch plays just its samples, of any size, from its offset; one that runs past the end of the
// file ends with the file; one that starts past it plays nothing and says so.
TEST(Sound, AStretchPlaysJustItsSamplesOfAnySizeAndEndsWhereTheFileDoes)
{
    for (int bytes : {1, 2, 3, 4}) {
        SCOPED_TRACE(bytes);
        testsupport::TempDir dir;
        const std::string name = dir.file("samples.raw");
        const Bytes file = rawsamples(bytes, 3000, 37);
        testsupport::writeFile(name, file);
        struct Seen {
            unsigned long long middle, tail, outside;
            char why[128];
        };
        Shared<Seen> seen;
        const std::string out = dir.file("out.raw");
        ASSERT_TRUE(inchild([&] {
            outputto(out);
            plat::PcmStretch s{name, 37 + 100u * static_cast<unsigned>(bytes), 500, bytes, 8000};
            seen->middle = plat::playstretch(s);
            waitUntilDone();
            s.offset = 37 + 2900u * static_cast<unsigned>(bytes);  // 100 samples left, 500 asked for
            seen->tail = plat::playstretch(s);
            waitUntilDone();
            s.offset = file.size() + 10;
            std::string why;
            seen->outside = plat::playstretch(s, &why);
            std::snprintf(seen->why, sizeof seen->why, "%s", why.c_str());
        }));
        EXPECT_GT(seen->middle, 0u);
        EXPECT_GT(seen->tail, seen->middle);
        EXPECT_EQ(seen->outside, 0u);
        EXPECT_STREQ(seen->why, "no samples");
        // The output: silence, the 500 samples from the 101st, silence, the last 100 samples.
        const Bytes raw = testsupport::readFile(out);
        const Bytes middle = devicebytes(file, 37 + 100u * static_cast<unsigned>(bytes), 500, bytes);
        const Bytes tail = devicebytes(file, 37 + 2900u * static_cast<unsigned>(bytes), 100, bytes);
        EXPECT_TRUE(endswith(raw, tail));
        ASSERT_GT(raw.size(), tail.size() + middle.size());
        const Bytes head(raw.begin(), raw.end() - static_cast<std::ptrdiff_t>(tail.size()));
        EXPECT_NE(std::search(head.begin(), head.end(), middle.begin(), middle.end()), head.end());
    }
}

// The position follows what the output has taken: at any moment within one device buffer of the
// samples written, plus what the disk driver's stream holds back (4096 bytes at most). It only moves
// forward, and it is gone once the sound has ended or is stopped. The samples written are counted
// from the sound's first one: a device still paused when it opens writes silence before it, for as
// long as its thread runs before the sound starts it (more than a buffer on a loaded machine).
TEST(Sound, ThePositionFollowsTheSamplesTheOutputTook)
{
    testsupport::TempDir dir;
    const std::string name = dir.file("samples.raw");
    const int bytes = 4, rate = 48000, buffer = 2048;  // frames per device buffer at this rate
    const int count = 10 * buffer;                     // whole buffers: no silence within the sound
    testsupport::writeFile(name, rawsamples(bytes, count + 100, 0));
    const std::string out = dir.file("out.raw");
    // Looks kept: one each time the position has moved by an eighth of a buffer or the output has
    // grown since the last one kept, about 80 over the sound's ten buffers.
    constexpr int most = 1000;
    struct Seen {
        int looks;
        double before[most], heard[most], after[most];
        bool started, ended, restarted, stopped;
    };
    Shared<Seen> seen;
    ASSERT_TRUE(inchild([&] {
        outputto(out, true);
        auto written = [&] {
            struct stat st { };
            return stat(out.c_str(), &st) == 0 ? static_cast<double>(st.st_size) / bytes : 0.0;
        };
        const unsigned long long sound =
            plat::playstretch({name, 0, static_cast<std::uint64_t>(count), bytes, static_cast<std::uint32_t>(rate)});
        seen->started = sound > 0;
        double keptheard = -buffer, keptafter = -1;
        while (const auto now = plat::soundposition()) {
            const double before = written();
            const auto at = plat::soundposition();
            const double after = written();
            if (!at || seen->looks == most)
                break;
            if (at->heard - keptheard < buffer / 8.0 && after == keptafter) {
                std::this_thread::yield();
                continue;
            }
            keptheard = at->heard;
            keptafter = after;
            seen->before[seen->looks] = before;
            seen->heard[seen->looks] = at->heard;
            seen->after[seen->looks] = after;
            ++seen->looks;
        }
        seen->ended = !plat::soundplaying();
        testsupport::SoundBuffers buffers;
        const unsigned long long again =
            plat::playstretch({name, 0, static_cast<std::uint64_t>(count), bytes, static_cast<std::uint32_t>(rate)});
        seen->restarted = buffers.waitfor(again, 1);  // under way
        plat::playsound(nullptr);
        seen->stopped = !plat::soundposition().has_value();
    }));
    // The silence before the sound, in frames (no sample of the sound is 0).
    const Bytes raw = testsupport::readFile(out);
    std::size_t lead = 0;
    while (lead + bytes <= raw.size() &&
           std::all_of(raw.begin() + static_cast<std::ptrdiff_t>(lead),
                       raw.begin() + static_cast<std::ptrdiff_t>(lead + bytes), [](std::uint8_t b) { return b == 0; }))
        lead += bytes;
    const double silence = static_cast<double>(lead / bytes);
    const double slack = buffer + 4096.0 / bytes;
    int outside = 0, backward = 0;
    double worst = 0;
    for (int k = 0; k < seen->looks; ++k) {
        const double heard = seen->heard[k];
        const bool inside = heard >= seen->before[k] - silence - slack && heard <= seen->after[k] - silence + buffer;
        outside += !inside;
        if (!inside)
            worst = heard - (seen->after[k] - silence);
        backward += k > 0 && heard < seen->heard[k - 1];
    }
    EXPECT_EQ(outside, 0) << "e.g. " << worst << " samples ahead of the output (" << silence
                          << " frames of silence before the sound)";
    EXPECT_EQ(backward, 0);
    EXPECT_TRUE(seen->started);
    EXPECT_GT(seen->looks, 20);  // the sound lasts over 0.4 s
    EXPECT_TRUE(seen->ended);
    EXPECT_TRUE(seen->restarted);
    EXPECT_TRUE(seen->stopped);
}
