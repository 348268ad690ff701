// Not built yet: the spectrum view.
#include "views/spectrum/spectrum.h"

void plotspectrum() {}
void spectrumevent(char, int, int) {}
void listspectrum() {}
