#pragma once
// Asynchronous playback of a WAV file by name through the sound output.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace plat {

// Starts playing the WAV file `name` and returns at once; a sound already playing is stopped first.
// nullptr stops whatever plays. A name that is not a playable WAV file changes nothing and returns
// false, with the reason in `why` when given: the system's reason for a file that cannot be opened,
// "not a regular file", "not a WAV file with a format chunk and a data chunk", "a block align of 0",
// "a compressed coding (...)", "the sound output cannot be opened: ..." and the like. Only samples
// that core/wav's layout walk accepts as they are (whyunplayable) are played: nothing is decoded.
bool playsound(const char* name, std::string* why = nullptr);

// True while a sound started by playsound or playstretch still has samples to play.
bool soundplaying();

// Waits until no sound plays (soundplaying() is false): woken by the audio thread that finds a
// sound's last samples taken by its device, or by a stop. Returns at once when nothing plays.
void waitsoundended();

// Stops whatever plays and closes every sound device and the sound output; the next sound opens them
// again. Each close waits for its device's thread, at most a buffer. A program need not call it (its
// devices end with it); a test calls it when a case ends, so that the next case starts with no device
// open, and so that SDL's disk driver has written all of its output file.
void closesound();

// Called on a device's audio thread each time it has filled a buffer with samples of a sound: the
// sound's number (as playstretch and soundposition give it) and the frame of that sound the buffer
// starts with, below 0 for the silence that goes before the sound's first frame. It runs inside the
// device's callback, before the buffer goes to the device, so it can hold the audio thread there: a
// test does, to show that nothing on the window's thread waits for that thread, and a test waits on
// it for buffers played instead of on the clock. One observer at a time; an empty one removes it.
using SoundObserver = std::function<void(unsigned long long sound, std::int64_t firstframe)>;
void setsoundobserver(SoundObserver observer);

// A stretch of a file of PCM mono samples: `count` samples of `bytes` bytes each (1: unsigned 8-bit;
// 2, 3, 4: signed little-endian) from byte `offset`, played at `rate` samples a second.
struct PcmStretch {
    std::string name;
    std::uint64_t offset = 0;
    std::uint64_t count = 0;
    int bytes = 2;
    std::uint32_t rate = 0;
};

// Starts playing the stretch as playsound starts a file: any sound playing stops first, and the call
// returns at once. The samples come from the file while they play; a stretch that runs past the end
// of the file ends where the file does. Returns the sound's number (above 0, for soundposition), or 0
// with the reason in `why` when it cannot play: the system's reason for a file that cannot be opened,
// "not a regular file", "no samples", "the sound output cannot be opened: ...".
unsigned long long playstretch(const PcmStretch& stretch, std::string* why = nullptr);

// Where the sound started last stands: its number, and how many of its samples the listener has
// heard, counted from its first. It follows the output: the record the device's last request for
// samples left, advanced at the sound's rate for the time since then but never past the samples
// handed over with it. Empty once the sound has ended or been stopped or replaced.
struct SoundPosition {
    unsigned long long sound = 0;
    double heard = 0;
};
std::optional<SoundPosition> soundposition();

}  // namespace plat
