#pragma once
// What to do with a WAV file of a kind the analyser does not read: one line after the refusal,
// naming a command that makes of the file one the reader accepts.
#include <string>

#include "core/wav/wavwalk.h"

// The hint for a file the walk refused with `verdict`, as its descriptor describes it; empty where the
// file itself is broken and no conversion helps. The command is sox's: it writes a plain PCM header
// (format tag 1) only when told to (-t wavpcm), as above 16 bits or 2 channels it writes the
// extensible header otherwise.
std::string refusalhint(WavVerdict verdict, const SignalDescriptor& d);
