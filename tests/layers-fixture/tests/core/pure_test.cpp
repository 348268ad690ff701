#include "core/dsp/good.h"
#include "support/testsupport.h"
#include <gtest/gtest.h>
