#pragma once

// "Apply" of the filter window: passes the stretch of the input file through the biquads of the filter
// file into the output file. Every refusal and failure is one log line and leaves no output behind:
// an output that is the input, the filter file or the current signal (in any spelling, through links
// or in another letter case); a filter file that is missing, not a regular file or larger than
// 64 KiB; an input that cannot be opened or is not a regular file; an output that cannot be created
// (a folder, a pipe, a device). The output is written to a temporary file beside it and replaces the
// named file only once every byte is written; a failed write ("Impossible to write file <name>:
// <reason>") leaves an existing file of that name as it was.
void bapplyfilterClick();

// "..." of the filter window: chooses the filter file.
void bpointsClick();
