#pragma once
// Reading a signal without windows: what Read signal does to a file before it touches a field. The
// same lines reach the log (the chunks, the verdict, the hint, "The file <name> is valid"), and the
// limits it would write into the views' fields come with the result, so that the windows and a
// program without windows (tessik) start from the same settings.
#include <cstdint>
#include <string>

#include "analyser/model/state.h"
#include "core/wav/wavwalk.h"

struct SignalRead {
    bool opened = false;  // false: the file could not be opened as a regular file
    WavVerdict verdict = WavVerdict::ReadError;
    SignalDescriptor descriptor;  // as the walk wrote it, also for a rejected file
    SignalDesc signal;            // the accepted signal (its file, layout and identity)
    WavFacts facts;               // the chunks and the format met
    std::string reason;           // a rejected file: the verdict's line ("Stereo files are not supported")

    bool ok() const { return opened && verdict == WavVerdict::Valid; }
};

// Opens `name` (a regular file only), walks its chunks and logs what Read signal logs for it, the line
// "The file <name> is valid" of an accepted file included. Touches neither the windows nor the state.
// The walk starts from `start`: the fields of the descriptor that the file does not give keep its
// values (the window's reader passes the signal read before).
SignalRead readsignalfile(const std::string& name, const SignalDescriptor& start = {});

// The limits Read signal gives the views for an accepted signal: every view from sample 1 over the
// whole signal, the waveform over the sample size's whole range, the amplitudes from 0 to its largest
// value (before the commit steps raise a lower amplitude under Sqrt and Log).
struct ReadLimits {
    double first = 1;
    double segments = 0;  // nsamples - 1
    double ymin = 0, ymax = 0;
    double amin = 0, amax = 0;
};
ReadLimits readlimits(const SignalDesc& signal);
