#pragma once

// "Apply" of the filter window: passes the stretch of the input file through the biquads of the filter
// file into the output file.
void bapplyfilterClick();

// "..." of the filter window: chooses the filter file.
void bpointsClick();
