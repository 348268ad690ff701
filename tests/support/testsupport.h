#pragma once
// Helpers shared by the test executables of the program tier (they need the application object).
#include <string>
#include <vector>

#include "support/testfiles.h"

namespace testsupport {

// Replaces the application's exception display by a recorder; the messages are kept in order.
void installExceptionRecorder();
std::vector<std::string>& shownExceptions();

// Runs the event loop until nothing is pending (paints, queued calls).
void settle();

}  // namespace testsupport
