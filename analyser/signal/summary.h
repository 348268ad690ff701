#pragma once
// The waveform summary of the current signal: the extremes of its samples at several resolutions
// (see core/plot/minmaxsummary.h), built once after each successful read on a thread of its own while
// the windows keep answering. A drawing of a long stretch then reads from the file only the samples
// at the edges of its pixel columns; until the summary is ready it reads every sample, as before.
//
// The build reads the file through its own handle with the layout the reader found. A file that is
// no longer the one read when the build starts or ends (cut, grown, rewritten or replaced meanwhile),
// or that cannot be read to its end, gives no summary: one line says so.
#include <cstdint>
#include <functional>

class MinMaxSummary;

// Stops a build going on and starts one for the current signal (a signal of fewer samples than one
// summary block needs none). The reader calls it after it has accepted a file.
void startsummary();

// Stops a build going on and waits for its thread; the build leaves no summary and no line. The
// reader calls it before it reads a file; closing the windows calls it too.
void cancelsummary();

// The summary of the current signal when its build has ended well and the signal is still the one
// it was built from (same file, layout and identity); nullptr otherwise.
const MinMaxSummary* signalsummary();

// Whether a build for the current signal is going on.
bool summarybuilding();

// Runs `then` on the window's thread once the build going on for the current signal has ended, well or
// not (its end handled first); at once when there is none. A build stopped by the next read drops it.
void aftersummary(std::function<void()> then);

// Waits on the window's thread until a build going on has ended, and handles its end at once (the
// summary installed, or its line logged).
void waitsummary();

// For tests: called on the build's thread after each stretch it has read, with the number of samples
// summarised so far (an empty function: none).
void setsummaryprobe(std::function<void(std::int64_t summarised)> probe);
