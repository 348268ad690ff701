#pragma once
// The temporary files being written under a name, for the signals that end the program: a handler of
// SIGTERM, SIGINT and SIGHUP removes each one and then ends the program as the signal's default
// action would. For SaveFile's hidden temporary files (a file without a name needs none of this).
// The registry holds a fixed number of entries; a file that finds none free is not removed by a
// signal, and nothing else changes.
#include <string>

namespace fileio {

// Installs the handler for each ending signal that still has its default action: one the program
// ignores (SIGHUP under nohup) or handles itself stays as it is.
void guardsignals();

// Takes an entry for the file `name` in the open folder `folder`, not yet removed by a signal: the
// entry's number, or -1 when none is free or the name is too long (255 bytes at most).
int reserveslot(int folder, const std::string& name);

// From now on a signal removes the file of entry `slot` (once it has been created).
void setslotlive(int slot);

// Gives the entry back: a signal no longer removes its file (once it is gone or has its final name).
void freeslot(int slot);

}  // namespace fileio
