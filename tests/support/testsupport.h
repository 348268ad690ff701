#pragma once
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

}  // namespace testsupport
