#pragma once
// Asynchronous playback of a WAV file by name through the sound output.
#include <string>

namespace plat {

// Starts playing the WAV file `name` and returns at once; a sound already playing is stopped first.
// nullptr stops whatever plays. A name that is not a playable WAV file changes nothing and returns
// false, with the reason in `why` when given: the system's reason for a file that cannot be opened,
// "not a regular file", "not a WAV file with a format chunk and a data chunk", "a block align of 0",
// "the sound output cannot be opened: ..." and the like.
bool playsound(const char* name, std::string* why = nullptr);

// True while a sound started by playsound still has samples to play.
bool soundplaying();

}  // namespace plat
