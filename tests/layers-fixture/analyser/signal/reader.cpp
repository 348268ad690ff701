#include "analyser/signal/reader.h"
#include "analyser/views/second/second.h"
