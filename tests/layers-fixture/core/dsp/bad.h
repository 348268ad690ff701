#pragma once
// A pure header that reaches into the program tier: the layer check must refuse it.
#include "shell/state.h"
