#pragma once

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
void bapplyfilterClick();

// "..." of the filter window: chooses the filter file.
void bpointsClick();
