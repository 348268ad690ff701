#pragma once
#include "platform/ui.h"

// Play plays the file named in the Sound window's field, asynchronously; Stop stops. A file that
// cannot be played gets one line with the reason: "Cannot play <name>: <reason>".
void mediaplayerClick(plat::MediaButton button);

// The views whose shown stretch P plays.
enum class ShownView { waveform, spectrogram };

// P in the waveform or the spectrogram: plays the stretch of the current signal that the view shows,
// from its first sample to its last, and moves a cursor line over both views at the sample being
// heard. P while that stretch plays stops it. Nothing to play (no signal, no drawing, a stretch
// beyond the file) or a file that cannot play gets one line.
void playshown(ShownView view);

// Escape: stops whatever plays and removes the cursor.
void stopplaying();

// One step of the cursor: places it at the sample being heard, or removes it once that sound has
// ended, was stopped or replaced, or the signal has changed. A ticker calls it while a stretch plays.
void cursorframe();
