// Not built yet: analysis windows and the filter.
#include "dsp/filter.h"
#include "dsp/windowing.h"

void applywindow(double*) {}
void updatewindowmean() {}
void bapplyfilterClick() {}
void bpointsClick() {}
