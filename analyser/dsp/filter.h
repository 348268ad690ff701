#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

// "Apply" of the filter window: passes the stretch of the input file through the biquads of the filter
// file into the output file. Every refusal and failure is one log line (a file that cannot be opened
// adds a line with the system's reason) and leaves no output behind: an output that is the input, the
// filter file or the current signal (in any spelling or through links; letter case counts, as for the
// system); a filter file that is missing, not a regular file or larger than 64 KiB; an input that
// cannot be opened or is not a regular file; the current signal's file changed since it was read
// ("The file <name> has changed since it was read; read it again"); another input file that does not
// reach the stretch's end; an input that ends or fails while it is read; an output that cannot be
// created (a folder, a pipe, a device, a link or a file the user's kernel would not let them write
// through or over). The output is written to a temporary file beside it and replaces the named file
// only once every byte is written; a failed write ("Impossible to write file <name>: <reason>") or a
// signal that ends the program leaves an existing file of that name as it was.
//
// The samples are filtered off the window's thread, in blocks, after every check above: the windows
// keep answering, the filter window's progress bar follows the run, and its outcome is the last line
// of the run. Meanwhile "Apply" is disabled (reached by other means it refuses with one line) and
// the signal cannot be read anew. Stop (or Escape in the filter window) ends the run with one line;
// so does an input that is cut, changed or removed meanwhile; neither leaves an output or a
// temporary file, and an existing output stays as it was.
//
// The fields become the run's parameters here, with the checks above; the run itself is a
// FilterPipeline (core/dsp/filterrun.h).
void bapplyfilterClick();

// "Stop" of the filter window, and Escape in it: ends the run in progress (see above). Once per run;
// without one it does nothing.
void bstopfilterClick();

// Whether a run is in progress.
bool filterrunning();

// Waits for the run in progress, if any, and reports its end at once.
void finishfilter();

// Stops the run in progress, if any, and waits for its end (quitting).
void stopfilter();

// For tests: called on the filtering thread after each block with the samples filtered so far,
// before the run looks at its stop flag; a test holds the run there to act while it is going.
void setfilterblockhook(std::function<void(std::int64_t filtered, const std::atomic<bool>& stop)> hook);

// "..." of the filter window: chooses the filter file.
void bpointsClick();
