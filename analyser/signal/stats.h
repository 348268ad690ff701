#pragma once
// The statistics of a stretch of the current signal, the `m` key of the waveform and the spectrogram:
// the samples are read on threads of their own (core/dsp/stretchstats.h) while the windows keep
// answering, and the result is one line of the log (statsline).
#include <cstdint>

// Logs the statistics of samples first .. first + span of the current signal, the stretch first
// brought into the signal as the views bring theirs (core/plot/stretch.h) and its ends truncated
// toward zero. Nothing without a signal. A file that cannot be opened, or is no longer the one read,
// gets the views' lines at once and no pass. A pass still going for an earlier stretch is stopped
// and gives no line; so does one whose signal is no longer the current one when it ends.
void logstats(double first, double span);

// Whether a pass is going on.
bool statsrunning();

// Stops a pass going on and waits for its thread; it gives no line.
void cancelstats();

// Waits on the window's thread until a pass going on has ended, and writes its line at once.
void waitstats();
