#pragma once
#include "platform/ui.h"

// Play plays the file named in the Sound window's field, asynchronously; Stop stops. Nothing is logged.
void mediaplayerClick(plat::MediaButton button);
