#pragma once
// The message log: the memo of the "Messages" window. Every report that is not a picture is one line here.

// Formats like printf and appends the result as one new line, kept whole however long it is. Control
// characters in the result (from a file name, say) show as '?' (see strings::printable), so that one
// call is always exactly one line.
void logprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
