/*
 * Hands out one shared AnalysisState, built on the first call.
 */
#include "shell/state.h"

AnalysisState& state()
{
    static AnalysisState s;
    return s;
}
