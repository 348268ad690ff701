#pragma once
#include "core/dsp/good.h"
