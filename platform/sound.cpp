// Playback through SDL's audio devices, fed by a callback from a sound that streams from its file.
//
// Threads: playsound and soundplaying run on the window's thread; each device's callback runs on that
// device's own audio thread. They share only the small records below, under one mutex that neither
// side holds while it reads a file or waits for the device. Stop, replacing a sound and a sound's end
// never wait for an audio thread (pausing a device still writes a buffer of silence every period, so
// it is never done): the window's thread hands a sound over, or takes it back, and returns at once.
// Only the close of a device waits: the one kept longest unused, for a format beyond the kept ones,
// or every device at closesound.
//
// A device is opened for each format (rate, sample type, channels) and kept for the next sound of that
// format. When its sound ends or is stopped, its callback waits inside the device's thread until the
// next sound of that format, so nothing more at all goes to the output: the last buffer a sound fills
// ends with its last sample, since the silence that makes up whole buffers goes before its first
// sample instead of after its last. At most maxdevices are kept: a sound of yet another format first
// closes the device used longest ago (its callback is woken and returns a last buffer of silence, and
// the close waits for its thread, at most one buffer: 1/20 s at rates of 20 Hz and above). So any
// number of formats in a row plays, where a device kept for every format would run out at SDL's limit
// of sixteen.
#include "platform/sound.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/io/openpolicy.h"
#include "core/wav/wavlayout.h"

namespace plat {

namespace {

// The samples of one sound, taken from its file in blocks. Only samples that the layout walk
// (core/wav/wavlayout.h) accepts as they are reach the device: SDL is never given a file to parse or
// samples to decode, so a compressed file (ADPCM, A-law, mu-law) is refused with the walk's reason.
class Sound {
public:
    SDL_AudioSpec spec{};  // what the device is to play: freq, format, channels

    // The sound of the file `name`, ready to play; nullptr with the reason in `why` when it cannot be.
    static std::unique_ptr<Sound> open(const char* name, std::string& why);
    // The sound of a stretch of PCM mono samples of a file; nullptr with the reason when it cannot be.
    static std::unique_ptr<Sound> open(const PcmStretch& stretch, std::string& why);

    // Bytes still to be handed to the device.
    std::uint64_t left() const { return fileleft_ / inbytes_ * outbytes_; }

    // Fills out[0..len): the first buffer starts with as much silence as makes the sound end exactly at
    // the end of a buffer, then the samples follow. A read that fails ends the sound with silence.
    // Returns the number of the frame that out[0] holds, counted from the sound's first frame: below
    // 0 in the first buffer, whose silence goes before the sound.
    std::int64_t fill(Uint8* out, std::size_t len, Uint8 silence);

    // Bytes of one frame on the device.
    int framebytes() const { return outbytes_ * spec.channels; }

    unsigned long long serial = 0;  // the sound's number (soundposition)

private:
    std::size_t take(Uint8* out, std::size_t n);
    std::size_t widen(Uint8* out, std::size_t n);

    fileio::File file_;
    std::uint64_t fileleft_ = 0;      // bytes of samples still in the file
    int inbytes_ = 1, outbytes_ = 1;  // per sample in the file and on the device (24-bit samples widen to 32)
    bool started_ = false;
    std::uint64_t handed_ = 0;  // bytes of samples handed to the device so far
};

SDL_AudioFormat deviceformat(const WavLayout& l, int bytes)
{
    if (l.coding == WavCoding::ieeefloat)
        return AUDIO_F32LSB;
    switch (bytes) {
    case 1: return AUDIO_U8;
    case 2: return AUDIO_S16LSB;
    default: return AUDIO_S32LSB;
    }
}

// The regular file `name`, opened for reading, and its size; an empty file with the reason in `why`
// when it cannot be opened or its size is unknown.
fileio::File openwithsize(const char* name, std::uint64_t& size, std::string& why)
{
    fileio::File f = fileio::openregular(name, &why);
    struct stat st;
    if (f && ::fstat(::fileno(f.get()), &st) != 0) {
        why = std::strerror(errno);
        f.reset();
    }
    if (f)
        size = static_cast<std::uint64_t>(st.st_size);
    return f;
}

std::unique_ptr<Sound> Sound::open(const char* name, std::string& why)
{
    std::uint64_t filesize = 0;
    fileio::File f = openwithsize(name, filesize, why);
    if (!f)
        return nullptr;
    FileSource source(f.get());
    const WavLayout l = wavlayout(source);
    if (l.coding == WavCoding::none) {
        why = "not a WAV file with a format chunk and a data chunk";
        return nullptr;
    }
    if (const char* unplayable = whyunplayable(l)) {
        why = unplayable;
        return nullptr;
    }
    const int bytes = streambytes(l);  // a 12-bit sample in 2 bytes plays as the 16-bit one the reader reads
    if (::fseeko(f.get(), static_cast<off_t>(l.dataoffset), SEEK_SET) != 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    auto s = std::make_unique<Sound>();
    s->spec.freq = static_cast<int>(std::min<std::uint32_t>(l.rate, INT32_MAX));
    s->spec.format = deviceformat(l, bytes);
    s->spec.channels = static_cast<Uint8>(l.channels);
    s->inbytes_ = bytes;
    s->outbytes_ = bytes == 3 ? 4 : bytes;
    s->fileleft_ = l.databytes - l.databytes % l.blockalign;
    s->file_ = std::move(f);
    if (s->left() == 0) {
        why = "no samples";
        return nullptr;
    }
    return s;
}

std::unique_ptr<Sound> Sound::open(const PcmStretch& stretch, std::string& why)
{
    if (stretch.bytes < 1 || stretch.bytes > 4 || stretch.rate == 0) {
        why = stretch.rate == 0 ? "a sampling rate of 0" : "samples of neither 1, 2, 3 nor 4 bytes";
        return nullptr;
    }
    std::uint64_t filesize = 0;
    fileio::File f = openwithsize(stretch.name.c_str(), filesize, why);
    if (!f)
        return nullptr;
    // As many whole samples of the stretch as the file holds.
    const auto bytes = static_cast<std::uint64_t>(stretch.bytes);
    const std::uint64_t inside = stretch.offset < filesize ? (filesize - stretch.offset) / bytes : 0;
    const std::uint64_t count = std::min(stretch.count, inside);
    if (count == 0) {
        why = "no samples";
        return nullptr;
    }
    if (::fseeko(f.get(), static_cast<off_t>(stretch.offset), SEEK_SET) != 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    auto s = std::make_unique<Sound>();
    s->spec.freq = static_cast<int>(std::min<std::uint32_t>(stretch.rate, INT32_MAX));
    s->spec.format = stretch.bytes == 1 ? AUDIO_U8 : stretch.bytes == 2 ? AUDIO_S16LSB : AUDIO_S32LSB;
    s->spec.channels = 1;
    s->inbytes_ = stretch.bytes;
    s->outbytes_ = stretch.bytes == 3 ? 4 : stretch.bytes;
    s->fileleft_ = count * bytes;
    s->file_ = std::move(f);
    return s;
}

std::int64_t Sound::fill(Uint8* out, std::size_t len, Uint8 silence)
{
    std::size_t done = 0;
    if (!started_) {
        started_ = true;
        done = static_cast<std::size_t>((len - left() % len) % len);
        std::memset(out, silence, done);
    }
    const auto first = (static_cast<std::int64_t>(handed_) - static_cast<std::int64_t>(done)) / framebytes();
    while (done < len) {
        const std::size_t n = take(out + done, len - done);
        if (n == 0)
            break;
        done += n;
        handed_ += n;
    }
    if (done < len) {
        std::memset(out + done, silence, len - done);
        fileleft_ = 0;
    }
    return first;
}

// Copies up to n bytes of samples to out; returns how many (0 at the end or on a failed read).
std::size_t Sound::take(Uint8* out, std::size_t n)
{
    if (inbytes_ == 3)
        return widen(out, n);
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(n, fileleft_));
    const std::size_t got = std::fread(out, 1, want, file_.get());
    fileleft_ -= got;
    return got;
}

// 24-bit samples become 32-bit ones with the same value in their top three bytes.
std::size_t Sound::widen(Uint8* out, std::size_t n)
{
    Uint8 in[3 * 1024];
    const std::uint64_t samples = std::min<std::uint64_t>({n / 4, fileleft_ / 3, sizeof in / 3});
    const std::size_t got = std::fread(in, 3, static_cast<std::size_t>(samples), file_.get());
    for (std::size_t i = 0; i < got; ++i) {
        out[4 * i] = 0;
        std::memcpy(out + 4 * i + 1, in + 3 * i, 3);
    }
    fileleft_ -= 3 * got;
    return 4 * got;
}

// One opened device and the sound it plays.
struct Device {
    SDL_AudioDeviceID id = 0;
    int freq = 0;
    SDL_AudioFormat format = 0;
    Uint8 channels = 0;
    Uint8 silence = 0;
    bool started = false;  // unpaused (once, right after opening: SDL starts a device paused)
    // Shared under the player's mutex:
    std::unique_ptr<Sound> pending;  // handed over by playsound, taken by the next callback
    bool cancel = false;             // the callback drops the sound it plays
    bool busy = false;               // a sound is pending, or its samples are not all through the device
    bool closing = false;            // the callback returns at once: the device is being closed
    unsigned long long sound = 0;    // the number of the sound handed to it last
    unsigned long long lastuse = 0;  // when it last got a sound (Player::uses); the window's thread only
    // Only the device's own thread touches this one:
    std::unique_ptr<Sound> current;
};

// The devices kept open at most.
constexpr std::size_t maxdevices = 8;

using Clock = std::chrono::steady_clock;

// What the device's last request for samples of a sound left: the frame it began with and how many
// it took, when, and at what rate they play.
struct PlayClock {
    unsigned long long sound = 0;
    std::int64_t first = 0;
    int frames = 0;
    Clock::time_point at;
    double rate = 1;
};

struct Player {
    std::mutex mutex;
    std::condition_variable ended;  // a device's sound ended, or every sound was dropped
    unsigned long long sounds = 0;  // counts the sounds started: the last one's number
    unsigned long long latest = 0;  // the number of the sound started last while it plays; 0 after
    PlayClock clock;
    std::condition_variable wake;                  // a device's callback waits on it while there is nothing to play
    std::vector<std::unique_ptr<Device>> devices;  // changed by the window's thread only
    unsigned long long uses = 0;                   // counts the sounds handed to devices
    bool ready = false;                            // the sound output is open; the window's thread only
    // The observer of the buffers filled, under its own mutex: the audio threads call a copy of it
    // outside every lock, so that it may hold them.
    std::mutex observermutex;
    std::shared_ptr<const SoundObserver> observer;
};

// Never destroyed: the audio threads may still run while the program ends.
Player& player()
{
    static Player* p = new Player;
    return *p;
}

// The audio thread asks for the next len bytes. Waits without writing while nothing is to be played.
void SDLCALL feed(void* userdata, Uint8* out, int len)
{
    Device& dev = *static_cast<Device*>(userdata);
    Player& p = player();
    {
        std::unique_lock<std::mutex> lock(p.mutex);
        for (;;) {
            if (dev.closing) {
                dev.current.reset();
                std::memset(out, dev.silence, static_cast<std::size_t>(len));
                return;
            }
            if (dev.cancel) {
                dev.current.reset();
                dev.cancel = false;
            }
            if (dev.pending)
                dev.current = std::move(dev.pending);
            if (dev.current && dev.current->left() > 0)
                break;
            // The buffer before this call held the last samples, and the device has taken it.
            dev.current.reset();
            if (dev.busy) {
                dev.busy = false;
                p.ended.notify_all();
            }
            if (dev.sound == p.latest)
                p.latest = 0;
            p.wake.wait(lock);
        }
    }
    const std::int64_t first = dev.current->fill(out, static_cast<std::size_t>(len), dev.silence);
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.clock = {dev.current->serial, first, len / dev.current->framebytes(), Clock::now(),
                   static_cast<double>(dev.freq)};
    }
    std::shared_ptr<const SoundObserver> observer;
    {
        std::lock_guard<std::mutex> lock(p.observermutex);
        observer = p.observer;
    }
    if (observer && *observer)
        (*observer)(dev.current->serial, first);
}

// Frames per device buffer: about 1/20 s, a power of two from 1 to 4096. Small at low rates, so that a
// buffer never lasts long.
Uint16 bufferframes(int freq)
{
    Uint16 n = 1;
    while (n < 4096 && 2 * n <= freq / 20)
        n *= 2;
    return n;
}

// Closes the device used longest ago. Its callback is woken and told to return, so that SDL's close,
// which waits for the device's thread, waits at most for the buffer being played.
void closeoldest()
{
    Player& p = player();
    const auto oldest = std::min_element(p.devices.begin(), p.devices.end(),
                                         [](const auto& a, const auto& b) { return a->lastuse < b->lastuse; });
    if (oldest == p.devices.end())
        return;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        (*oldest)->closing = true;
        (*oldest)->pending.reset();
        (*oldest)->busy = false;
        if ((*oldest)->sound == p.latest)
            p.latest = 0;
    }
    p.wake.notify_all();
    p.ended.notify_all();
    SDL_CloseAudioDevice((*oldest)->id);
    p.devices.erase(oldest);
}

// The device for sounds of this format: the one kept for it, or a new one. nullptr, with SDL's
// reason in `why`, when none can be opened.
Device* deviceFor(const SDL_AudioSpec& spec, std::string& why)
{
    Player& p = player();
    for (auto& d : p.devices)
        if (d->freq == spec.freq && d->format == spec.format && d->channels == spec.channels)
            return d.get();
    if (p.devices.size() >= maxdevices)
        closeoldest();
    auto d = std::make_unique<Device>();
    SDL_AudioSpec want{};
    want.freq = spec.freq;
    want.format = spec.format;
    want.channels = spec.channels;
    want.samples = bufferframes(spec.freq);
    want.callback = feed;
    want.userdata = d.get();
    SDL_AudioSpec have{};
    // The device takes the file's own format, so the output receives the file's samples as they are.
    d->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (d->id == 0 && !p.devices.empty()) {
        closeoldest();  // the system may allow fewer devices than are kept: one more try
        d->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (d->id == 0) {
        why = std::string("the sound output cannot be opened: ") + SDL_GetError();
        return nullptr;
    }
    d->freq = spec.freq;
    d->format = spec.format;
    d->channels = spec.channels;
    d->silence = have.silence;
    p.devices.push_back(std::move(d));
    return p.devices.back().get();
}

// Opens the sound output at the first sound, and again at the first one after closesound.
bool audioready()
{
    Player& p = player();
    if (!p.ready) {
        // SDL would otherwise catch SIGINT and SIGTERM for an event loop the programs do not run, and
        // neither Ctrl+C nor kill would end them any more.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        p.ready = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    return p.ready;
}

// Every device drops its sound; `next` (if any) becomes the pending sound of `target`. Returns the
// number `next` gets, 0 without one.
unsigned long long handover(Device* target, std::unique_ptr<Sound> next)
{
    Player& p = player();
    if (target)
        target->lastuse = ++p.uses;
    unsigned long long number = 0;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        for (auto& d : p.devices) {
            d->cancel = true;
            d->pending.reset();
            d->busy = false;
        }
        p.latest = 0;
        p.ended.notify_all();
        if (target && next) {
            number = next->serial = ++p.sounds;
            p.latest = number;
            target->sound = number;
            target->pending = std::move(next);
            target->busy = true;
        }
    }
    p.wake.notify_all();
    return number;
}

// Hands the sound to the device kept for its format and starts the device; the sound's number, or 0
// with the reason in `why`.
unsigned long long start(std::unique_ptr<Sound> sound, std::string& why)
{
    Device* dev = deviceFor(sound->spec, why);
    if (!dev)
        return 0;
    const unsigned long long number = handover(dev, std::move(sound));
    // Pausing takes the device's lock, which its callback holds while it waits: a device is
    // unpaused once, while its callback has never run, and never paused again.
    if (!dev->started) {
        dev->started = true;
        SDL_PauseAudioDevice(dev->id, 0);
    }
    return number;
}

}  // namespace

bool playsound(const char* name, std::string* why)
{
    std::string reason;
    const bool ok = [&] {
        if (!audioready()) {
            reason = std::string("no sound output: ") + SDL_GetError();
            return false;
        }
        if (name == nullptr) {
            handover(nullptr, nullptr);
            return true;
        }
        auto sound = Sound::open(name, reason);
        return sound && start(std::move(sound), reason) != 0;
    }();
    if (why)
        *why = ok ? std::string() : reason;
    return ok;
}

unsigned long long playstretch(const PcmStretch& stretch, std::string* why)
{
    std::string reason;
    unsigned long long number = 0;
    if (!audioready()) {
        reason = std::string("no sound output: ") + SDL_GetError();
    } else if (auto sound = Sound::open(stretch, reason)) {
        number = start(std::move(sound), reason);
    }
    if (why)
        *why = number ? std::string() : reason;
    return number;
}

std::optional<SoundPosition> soundposition()
{
    Player& p = player();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.latest == 0)
        return std::nullopt;
    if (p.clock.sound != p.latest)
        return SoundPosition{p.latest, 0};  // handed over, not yet asked for by the device
    const double since = std::chrono::duration<double>(Clock::now() - p.clock.at).count() * p.clock.rate;
    const double heard = static_cast<double>(p.clock.first) + std::min(since, static_cast<double>(p.clock.frames));
    return SoundPosition{p.latest, std::max(heard, 0.0)};
}

bool soundplaying()
{
    Player& p = player();
    std::lock_guard<std::mutex> lock(p.mutex);
    return std::any_of(p.devices.begin(), p.devices.end(), [](const auto& d) { return d->busy; });
}

void waitsoundended()
{
    Player& p = player();
    std::unique_lock<std::mutex> lock(p.mutex);
    p.ended.wait(
        lock, [&] { return std::none_of(p.devices.begin(), p.devices.end(), [](const auto& d) { return d->busy; }); });
}

void closesound()
{
    Player& p = player();
    if (!p.ready)
        return;
    handover(nullptr, nullptr);
    while (!p.devices.empty())
        closeoldest();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.latest = 0;
        p.clock = PlayClock{};
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    p.ready = false;
}

void setsoundobserver(SoundObserver observer)
{
    Player& p = player();
    auto next = observer ? std::make_shared<const SoundObserver>(std::move(observer)) : nullptr;
    std::lock_guard<std::mutex> lock(p.observermutex);
    p.observer = std::move(next);
}

}  // namespace plat
