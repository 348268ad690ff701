#pragma once
// The message log: every report that is not a picture is one line here. The lines go to the sink that
// the shell sets at start-up, the memo of the "Messages" window; before that, to standard error.
#include <functional>
#include <string>
#include <vector>

// Formats like printf and appends the result as one new line, kept whole however long it is. Control
// characters in the result (from a file name, say) show as '?' (see strings::printable), so that one
// call is always exactly one line.
void logprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The line that follows a failed open, read or write: the file's name and the system's reason, as
// in "test.wav: Permission denied".
void logreason(const std::string& name, const std::string& why);

// The line that asks for a new read when the current file is no longer the one read.
void logchanged(const std::string& name);

// Where the lines go from now on; an empty sink restores standard error.
using LogSink = std::function<void(const std::string& line)>;
void setlogsink(LogSink sink);

// Where a block of lines goes at once (see LogBlock); without one, its lines go to the sink one by one.
using LogBlockSink = std::function<void(std::vector<std::string>&& lines)>;
void setlogblocksink(LogBlockSink sink);

// While one lives, the lines logged are kept and handed to the log in one block when it ends (also
// when an exception ends the scope): the same lines in the same order, for a listing of thousands.
class LogBlock {
public:
    LogBlock();
    ~LogBlock();
    LogBlock(const LogBlock&) = delete;
    LogBlock& operator=(const LogBlock&) = delete;

private:
    std::vector<std::string> lines_;
    std::vector<std::string>* outer_;
};
