#pragma once
// Asynchronous playback of a WAV file by name through the sound output.

namespace plat {

// Starts playing the WAV file `name` and returns at once; a sound already playing is stopped first.
// nullptr stops whatever plays. A name that is not a playable WAV file does nothing at all.
// Nothing is reported.
void playsound(const char* name);

// True while a sound started by playsound still has samples to play.
bool soundplaying();

}  // namespace plat
