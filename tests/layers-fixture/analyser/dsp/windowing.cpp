#include "analyser/views/plot.h"
