#pragma once
#include <cstdint>
// Helpers shared by the test executables of the program tier (they need the application object).
#include <functional>
#include <string>
#include <vector>

#include "support/testfiles.h"

namespace testsupport {

// Replaces the application's exception display by a recorder; the messages are kept in order.
void installExceptionRecorder();
std::vector<std::string>& shownExceptions();

// Runs the event loop until nothing is pending (paints, queued calls).
void settle();

// Runs the event loop until `cond` holds, sleeping between events until the next one comes (a call a
// thread posts, a timer of the program, an event the test sent): it waits on events, never for a
// fixed time. False only when nothing has made `cond` hold after a minute, a guard against a fault,
// so that the test fails instead of hanging.
bool waitUntil(const std::function<bool()>& cond);

// Whether a pixel is ink of text in the colour `font` drawn on black: the font's colour at a coverage
// above `least` (the glyphs are smoothed, so an edge pixel holds a part of it), each channel within 1.
bool isink(std::uint32_t pixel, std::uint32_t font, double least = 0);

}  // namespace testsupport
