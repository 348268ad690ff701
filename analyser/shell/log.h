#pragma once
// The message log: the memo of the "Messages" window. Every report that is not a picture is one line here.
#include <string>

// Formats like printf and appends the result as one new line, kept whole however long it is. Control
// characters in the result (from a file name, say) show as '?' (see strings::printable), so that one
// call is always exactly one line.
void logprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The line that follows a failed open, read or write: the file's name and the system's reason, as
// in "test.wav: Permission denied".
void logreason(const std::string& name, const std::string& why);

// The line that asks for a new read when the current file is no longer the one read.
void logchanged(const std::string& name);
