#include "generator/window.h"
#include "analyser/model/state.h"
