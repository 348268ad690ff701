#include "analyser/views/first/first.h"
#include "analyser/views/shared.h"
