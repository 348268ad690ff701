#pragma once
#include "platform/ui.h"

// Play plays the file named in the Sound window's field, asynchronously; Stop stops. A file that
// cannot be played gets one line with the reason: "Cannot play <name>: <reason>".
void mediaplayerClick(plat::MediaButton button);
