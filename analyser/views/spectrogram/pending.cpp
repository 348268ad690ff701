// Not built yet: the spectrogram view.
#include "views/spectrogram/spectrogram.h"

void spectrogramevent(char, int, int) {}
