#pragma once
#include "support/analyserfixture.h"

using ShellTest = AnalyserTest;
