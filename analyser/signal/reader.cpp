#include "analyser/signal/reader.h"

#include "analyser/model/log.h"
#include "analyser/model/state.h"
#include "analyser/model/upcalls.h"
#include "analyser/model/windows.h"
#include "analyser/signal/summary.h"
#include "core/io/openpolicy.h"
#include "core/text/convert.h"
#include "core/wav/refusalhint.h"
#include "core/wav/samplerange.h"
#include "core/wav/wavwalk.h"

namespace {

// Field values that fit the accepted file: whole file in every view, full amplitude range.
void writefields(const AnalysisState& st)
{
    // The sample size's whole range, written in full (8388607, not 8.38861e+06).
    const double maxv = samplemax(st.bytespersample);
    const std::string last = strings::fmtcount(st.nsamples - 1u);  // nsamples >= 1 for an accepted file
    fpwave->txmin->setText(strings::fmtcount(1));
    fpwave->txdelta->setText(last);
    fpspectrum->tsmin->setText(strings::fmtcount(1));
    fpspectrum->tsdelta->setText(last);
    ffilter->tfxmin->setText(strings::fmtcount(1));
    ffilter->tfxdelta->setText(last);
    fpwave->tymin->setText(strings::fmtcount(-maxv - 1));
    fpwave->tymax->setText(strings::fmtcount(maxv));
    fpspectrum->tamin->setText(strings::fmtlg(0));
    fpspectrum->tamax->setText(strings::fmtcount(maxv));
    fpfft->tfftamin->setText(strings::fmtlg(0));
    fpfft->tfftamax->setText(strings::fmtcount(maxv));
}

}  // namespace

void readsignal()
{
    AnalysisState& st = state();
    st.signalok = 0;
    cancelsummary();  // the summary of the signal read before is of no use now
    // Only a regular file is read: a folder, a pipe, a device or a kernel pseudo-file is refused at
    // once, with the system's reason after the line for a file that cannot be opened.
    std::string why;
    const fileio::File file = fileio::openregular(st.currentfile, &why);
    if (!file) {
        logprintf("File %s not found", st.currentfile.c_str());
        logreason(st.currentfile, why);
        return;
    }
    // What the walk reads: every later reading checks that the file is still this one.
    st.signalidentity = fileio::identity(file.get());

    // The walk writes the descriptor as it meets the chunks, also for a file it then rejects.
    SignalDescriptor d{st.samplerate, st.nchannels, st.bytespersample, st.dataoffset, st.nsamples};
    FileSource in(file.get());
    const WavVerdict verdict = walkwav(
        in, st.currentfile, [](const std::string& l) { logprintf("%s", l.c_str()); }, d);
    st.samplerate = d.samplerate;
    st.nchannels = d.nchannels;
    st.bytespersample = d.bytespersample;
    st.dataoffset = d.dataoffset;
    st.nsamples = d.nsamples;
    if (verdict != WavVerdict::Valid) {
        if (const std::string hint = refusalhint(verdict, d); !hint.empty())
            logprintf("%s", hint.c_str());
        return;
    }

    writefields(st);
    st.signalok = 1;
    ffilter->hide();
    logprintf("The file %s is valid", st.currentfile.c_str());
    commitparameters();
    fpwave->show();
    fpspectrum->show();
    // The waveform's summary of the new signal, on a thread of its own: drawings read every sample
    // until it is ready.
    startsummary();
}
