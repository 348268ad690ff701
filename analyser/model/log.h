#pragma once
// The message log: every report that is not a picture is one line here. The lines go to the sink that
// the shell sets at start-up, the memo of the "Messages" window; before that, to standard error.
#include <functional>
#include <string>

// Formats like printf and appends the result as one new line, kept whole however long it is. Control
// characters in the result (from a file name, say) show as '?' (see strings::printable), so that one
// call is always exactly one line.
void logprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Where the lines go from now on; an empty sink restores standard error.
using LogSink = std::function<void(const std::string& line)>;
void setlogsink(LogSink sink);
