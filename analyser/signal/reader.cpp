#include "analyser/signal/reader.h"

#include "analyser/model/log.h"
#include "analyser/model/state.h"
#include "analyser/model/upcalls.h"
#include "analyser/model/windows.h"
#include "analyser/signal/readfile.h"
#include "analyser/signal/summary.h"
#include "core/text/convert.h"

namespace {

// Field values that fit the accepted file: whole file in every view, full amplitude range.
void writefields()
{
    // Counts and the sample size's whole range written in full (8388607, not 8.38861e+06).
    const ReadLimits l = readlimits(currentsignal());
    const std::string first = strings::fmtcount(l.first), last = strings::fmtcount(l.segments);
    fpwave->txmin->setText(first);
    fpwave->txdelta->setText(last);
    fpspectrum->tsmin->setText(first);
    fpspectrum->tsdelta->setText(last);
    ffilter->tfxmin->setText(first);
    ffilter->tfxdelta->setText(last);
    fpwave->tymin->setText(strings::fmtcount(l.ymin));
    fpwave->tymax->setText(strings::fmtcount(l.ymax));
    fpspectrum->tamin->setText(strings::fmtlg(l.amin));
    fpspectrum->tamax->setText(strings::fmtcount(l.amax));
    fpfft->tfftamin->setText(strings::fmtlg(l.amin));
    fpfft->tfftamax->setText(strings::fmtcount(l.amax));
}

}  // namespace

void readsignal()
{
    AnalysisState& st = state();
    st.signalok = 0;
    cancelsummary();  // the summary of the signal read before is of no use now
    // The walk writes the descriptor as it meets the chunks, also for a file it then rejects.
    const SignalRead r = readsignalfile(
        st.currentfile, SignalDescriptor{st.samplerate, st.nchannels, st.bytespersample, st.dataoffset, st.nsamples});
    if (!r.opened)
        return;
    st.signalidentity = r.signal.identity;
    const SignalDescriptor& d = r.descriptor;
    st.samplerate = d.samplerate;
    st.nchannels = d.nchannels;
    st.bytespersample = d.bytespersample;
    st.dataoffset = d.dataoffset;
    st.nsamples = d.nsamples;
    if (!r.ok())
        return;

    writefields();
    st.signalok = 1;
    ffilter->hide();
    commitparameters();
    fpwave->show();
    fpspectrum->show();
    // The waveform's summary of the new signal, on a thread of its own: drawings read every sample
    // until it is ready.
    startsummary();
}
