#include "dsp/filter.h"
#include "analyser/model/log.h"
