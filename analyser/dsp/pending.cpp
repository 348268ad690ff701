// Not built yet: the filter.
#include "dsp/filter.h"

void bapplyfilterClick() {}
void bpointsClick() {}
