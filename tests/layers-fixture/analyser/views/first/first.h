#pragma once
// A view that includes another view: the layer check must refuse it.
#include "views/second/second.h"
