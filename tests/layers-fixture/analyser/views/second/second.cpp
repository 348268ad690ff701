#include "analyser/views/second/second.h"
#include "analyser/views/plot.h"
