/*
 * Holds the one program-wide state, built on first use, and copies the signal descriptor out of
 * it.
 */
#include "analyser/model/state.h"

AnalysisState& state()
{
    static AnalysisState s;
    return s;
}

SignalDesc currentsignal()
{
    const AnalysisState& st = state();
    return {st.currentfile, st.samplerate, st.bytespersample, st.dataoffset, st.nsamples, st.signalidentity};
}
