// Not built yet: the WAV reader.
#include "signal/reader.h"

void readsignal() {}
