#include "analyser/signal/samples.h"

#include "analyser/model/log.h"
#include "analyser/model/state.h"

#include "core/wav/samplereader.h"
#include <cstring>
#include <string>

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
    std::string why;
    if (!signalfile().open(st.currentfile, &why)) {
        logprintf("File %s not found", st.currentfile.c_str());
        logreason(st.currentfile, why);
        return false;
    }
    // A file replaced, cut, grown or rewritten since the reader saw it would be read with a layout
    // that is not its own (zeros past a new end, another format's bytes as samples).
    if (signalfile().identity() != st.signalidentity) {
        signalfile().close();
        logchanged(st.currentfile);
        return false;
    }
    return true;
}

void seeksample(std::int64_t n)
{
    signalfile().seek(n);
}

bool readsample(std::int32_t& s)
{
    return signalfile().read(s);
}

std::size_t readsamples(std::int32_t* s, std::size_t n, std::int32_t missing)
{
    return signalfile().read(s, n, missing);
}

std::size_t readsamples(std::int16_t* s, std::size_t n, std::int16_t missing)
{
    return signalfile().read(s, n, missing);
}

std::size_t readsamplesat(std::int64_t n, std::int32_t* s, std::size_t count, std::int32_t missing)
{
    return signalfile().readat(n, s, count, missing);
}

std::size_t readsamplesat(std::int64_t n, std::int16_t* s, std::size_t count, std::int16_t missing)
{
    return signalfile().readat(n, s, count, missing);
}

void closesignal()
{
    if (signalfile().isopen() && signalfile().error() != 0)
        logprintf("The file %s could not be read: %s", state().currentfile.c_str(),
                  std::strerror(signalfile().error()));
    signalfile().close();
}
