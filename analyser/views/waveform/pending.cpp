// Not built yet: the waveform view.
#include "views/waveform/waveform.h"

void plotwaveform() {}
void waveevent(char, int, int) {}
void applywaveform() {}
void bcopywaveClick() {}
void tymaxExit() {}
