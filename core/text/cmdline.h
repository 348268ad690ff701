#pragma once
// The programs' command lines: `--help` and `--version` answer on standard output and end the
// program, without a display; an unknown option, or an option given with a file, is a usage error;
// any other word is a file name ("--" ends the options, so a name may start with "-").
#include <cstdio>
#include <string>
#include <vector>

namespace cmdline {

// The programs' version and licence, as --version, the Help window and the manual pages give them.
// The version is the project's own (CMake's project(VERSION), given to cmdline.cpp at build time).
extern const char* const programversion;
inline constexpr const char* programlicence = "GPL-3.0-or-later";

struct Program {
    const char* name;      // "tessikw"
    const char* operands;  // what may follow the options in the usage line ("FILE"), or "" for none
    const char* summary;   // one line on what the program does
};

struct Parsed {
    enum class Action { run, help, version, usage } action = Action::run;
    std::vector<std::string> files;  // in order; only for a program that takes operands
    std::string problem;             // for `usage`: what is wrong, with the words given in terminaltext form
};

Parsed parse(const Program& program, int argc, const char* const* argv);

// "usage: tessikw [--help | --version | [--] FILE]"
std::string usageline(const Program& program);

// What --help prints: the usage line, the summary and the options.
std::string helptext(const Program& program);

// "tessikw 2.0" and the licence line.
std::string versiontext(const Program& program);

// Prints what a parsed line other than `run` asks for: help and version on `out`, a usage error
// (the program's name, the problem and the usage line) on `err`. Returns the exit status: 0; 1 when
// the help or the version could not be written whole (`out` is flushed to know it; one line on
// `err` says why); 2 for a usage error.
int answer(const Program& program, const Parsed& parsed, std::FILE* out, std::FILE* err);

}  // namespace cmdline
