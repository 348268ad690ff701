#include "analyser/signal/samples.h"

#include "analyser/model/log.h"
#include "analyser/model/state.h"
#include "core/wav/samplereader.h"

namespace {

SampleReader& signalfile()
{
    return state().signalfile;
}

}  // namespace

bool opensignal()
{
    const AnalysisState& st = state();
    signalfile().reset(st.bytespersample, st.dataoffset);
    if (signalfile().open(st.currentfile))
        return true;
    logprintf("File %s not found", st.currentfile.c_str());
    return false;
}

void seeksample(std::int64_t n)
{
    signalfile().seek(n);
}

bool readsample(std::int16_t& s)
{
    return signalfile().read(s);
}

std::size_t readsamples(std::int16_t* s, std::size_t n, std::int16_t missing)
{
    return signalfile().read(s, n, missing);
}

void closesignal()
{
    signalfile().close();
}
