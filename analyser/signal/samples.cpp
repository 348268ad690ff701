#include "analyser/signal/samples.h"

#include "analyser/model/log.h"
#include "analyser/model/state.h"

#include "core/wav/samplereader.h"
#include <cstring>
#include <string>
#include <utility>

namespace {

SampleReader& signalfile()
{
    return state().signalfile;
}

// The name of the file open, for the line of a read that failed.
std::string& openedname()
{
    static std::string name;
    return name;
}

}  // namespace

bool opensignal()
{
    return opensignal(currentsignal());
}

bool opensignal(const SignalDesc& signal)
{
    signalfile().reset(signal.bytespersample, signal.dataoffset);
    openedname() = signal.file;
    std::string why;
    if (!signalfile().open(signal.file, &why)) {
        logprintf("File %s not found", signal.file.c_str());
        logreason(signal.file, why);
        return false;
    }
    // A file replaced, cut, grown or rewritten since the reader saw it would be read with a layout
    // that is not its own (zeros past a new end, another format's bytes as samples).
    if (signalfile().identity() != signal.identity) {
        signalfile().close();
        logchanged(signal.file);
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

std::size_t readsamplesat(std::int64_t n, std::int32_t* s, std::size_t count, std::int32_t missing,
                          SampleReader::Scratch& scratch)
{
    return std::as_const(signalfile()).readat(n, s, count, missing, scratch);
}

void keepreaderror(const SampleReader::Scratch& scratch)
{
    signalfile().keeperror(scratch);
}

void closesignal()
{
    if (signalfile().isopen() && signalfile().error() != 0)
        logprintf("The file %s could not be read: %s", openedname().c_str(), std::strerror(signalfile().error()));
    signalfile().close();
}
