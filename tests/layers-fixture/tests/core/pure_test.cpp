#include <gtest/gtest.h>
#include "core/dsp/good.h"
#include "support/testsupport.h"
