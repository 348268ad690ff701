#include "analyser/model/state.h"

AnalysisState& state()
{
    static AnalysisState s;
    return s;
}
