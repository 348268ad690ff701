#pragma once
// tessik's commands on one file each: the filter, the generator and the filter design.
#include <map>
#include <string>

namespace tessik {

// tessik filter IN FILTER OUT: the Filter window's run, its lines on standard error. `first` and
// `segments` as typed ("" for what Read signal gives: the whole signal). Returns the exit status.
int filtercommand(const std::string& in, const std::string& filter, const std::string& out, const std::string& first,
                  const std::string& segments, bool force);

// tessik generate OUT: the file vobrin writes first from these fields (option name -> text; a field
// not given keeps the window's starting text). Returns the exit status.
int generatecommand(const std::string& out, const std::map<std::string, std::string>& fields, bool correct, bool force);

// tessik design KIND: a filter file of standard second-order sections. Texts as typed ("" for the
// default). Returns the exit status.
int designcommand(const std::string& kind, const std::string& rate, const std::string& freq, const std::string& q,
                  const std::string& gain, const std::string& sections, const std::string& out, bool force);

// "tessik: <line>" on standard error.
void sayerror(const std::string& line);

// Whether `path` names anything (a file, a folder, a link, even a broken one).
bool pathexists(const std::string& path);

}  // namespace tessik
