#pragma once
#include "core/dsp/bad.h"
#include <cstdint>
