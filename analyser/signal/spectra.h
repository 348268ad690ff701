#pragma once
// The spectra of every segment of a stretch of the current signal (the spectrum's average and peak
// hold, key V): computed on threads of their own (core/dsp/segmentspectra.h) while the windows keep
// answering, then kept for the stretch and the signal they are of, so a redraw does not compute them
// again.
#include <functional>

#include "core/dsp/segmentspectra.h"

// The spectra of `run` in the current signal when they are ready; nullptr otherwise.
const SegmentSpectra* readyspectra(const SegmentRun& run);

// Starts computing the spectra of `run` in the current signal, unless they are ready or being
// computed: a computation of another run is stopped first. `progress` runs on the window's thread
// with the percentage done, now and then; `then` once they are ready. A file that cannot be read,
// or is no longer the one read, gets the views' lines then.
void startspectra(const SegmentRun& run, std::function<void(int percent)> progress, std::function<void()> then);

// Whether a computation is going on.
bool spectrarunning();

// Stops a computation going on and waits for its thread; nothing is kept and `then` is not called.
void cancelspectra();

// Waits on the window's thread until a computation going on has ended, and handles its end at once.
void waitspectra();
