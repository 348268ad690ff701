#pragma once
// Writing what a view or the log shows into a file, with the line every write of it ends in.
#include <string>

// Writes `bytes` to `name` through the safe save (a temporary file, renamed only when whole). Logs
// "<what> saved as <name>", or "Cannot save <name>: <reason>" and leaves an existing file as it was.
bool saveexport(const std::string& name, const std::string& bytes, const std::string& what);
