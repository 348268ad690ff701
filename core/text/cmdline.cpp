/*
 * Sorts a program's argument list into one action plus its file names, and builds and prints the
 * texts that answer it. parse() only classifies and writes nothing; answer() takes its result,
 * prints what it asks for and gives the exit status. For a plain run answer() prints nothing and
 * returns 0, the same status as help that was printed, so a caller must look at the action itself
 * to tell the two apart.
 */
#include "core/text/cmdline.h"

#include <cerrno>
#include <cstring>

#include "core/text/printable.h"

// The build names the version (TESSIK_VERSION, from CMake's project(VERSION)); nowhere else is it written.
#ifndef TESSIK_VERSION
#error "TESSIK_VERSION is not defined: build through CMake, which takes it from project(VERSION)"
#endif

namespace cmdline {

const char* const programversion = TESSIK_VERSION;

Parsed parse(const Program& program, int argc, const char* const* argv)
{
    Parsed p;
    bool help = false, showversion = false, optionsended = false;
    std::string firstoption;
    for (int i = 1; i < argc; ++i) {
        // A null entry is read as an empty word. Empty words and a lone "-" are too short to be
        // options and end up among the files.
        const std::string word = argv[i] ? argv[i] : "";
        if (!optionsended && word == "--") {
            // Only the first "--" is swallowed; after it every word is a file name, so "-- --"
            // gives one file called "--".
            optionsended = true;
        } else if (!optionsended && word.size() > 1 && word[0] == '-') {
            if (word == "--help" || word == "-h")
                help = true;
            else if (word == "--version" || word == "-V")
                showversion = true;
            else {
                p.action = Parsed::Action::usage;
                // Echoed to a terminal: escape sequences in it must not reach the terminal as such.
                p.problem = "unknown option " + strings::terminaltext(word);
                p.files.clear();  // a usage error runs nothing, whatever came before it
                return p;
            }
            // Kept to name the culprit later: "-V -h x" is reported as "-V takes no file".
            if (firstoption.empty())
                firstoption = word;
        } else {
            p.files.push_back(word);
        }
    }
    // Tested before the help and version cases, so a program without operands refuses a stray word
    // even next to --help. Further down, help wins when both options are given.
    if (!p.files.empty() && *program.operands == '\0') {
        p.action = Parsed::Action::usage;
        p.problem = "takes no file";
    } else if ((help || showversion) && !p.files.empty()) {
        p.action = Parsed::Action::usage;
        p.problem = firstoption + " takes no file";
    } else if (help)
        p.action = Parsed::Action::help;
    else if (showversion)
        p.action = Parsed::Action::version;
    // Files survive only for a run, so no other action can carry names along.
    if (p.action != Parsed::Action::run)
        p.files.clear();
    return p;
}

std::string usageline(const Program& program)
{
    std::string line = std::string("usage: ") + program.name + " [--help | --version";
    if (*program.operands != '\0')
        line += std::string(" | [--] ") + program.operands;
    return line + "]";
}

std::string helptext(const Program& program)
{
    std::string text = usageline(program) + "\n\n" + program.summary + "\n\n";
    text += "  -h, --help     print this help and exit\n"
            "  -V, --version  print the version and the licence and exit\n";
    if (*program.operands != '\0')
        text += std::string("  --             what follows is a file name, even if it starts with -\n");
    text +=
        std::string("\nIn the program, F1 shows the keys and the mouse actions. See also man ") + program.name + ".\n";
    return text;
}

std::string versiontext(const Program& program)
{
    return std::string(program.name) + " " + programversion + "\nLicence: " + programlicence +
        " (GNU General Public License, version 3 or any later version)\n";
}

namespace {

// Writes the text to `out` and flushes it; a failure (a full disk, a closed pipe) is said on `err` and
// gives 1, so that a script sees that the text did not arrive.
int written(const Program& program, const std::string& text, std::FILE* out, std::FILE* err)
{
    // Cleared first, so that an error number left by an earlier call is not reported as the cause.
    errno = 0;
    // fputs may only fill the stream's buffer; a full disk can show up as late as the flush, so
    // both results count.
    if (std::fputs(text.c_str(), out) != EOF && std::fflush(out) == 0 && !std::ferror(out))
        return 0;
    // Saved before fprintf, which may change errno itself.
    const int error = errno;
    std::fprintf(err, "%s: cannot write to standard output: %s\n", program.name,
                 error != 0 ? std::strerror(error) : "write error");
    return 1;
}

}  // namespace

int answer(const Program& program, const Parsed& parsed, std::FILE* out, std::FILE* err)
{
    switch (parsed.action) {
    case Parsed::Action::help: return written(program, helptext(program), out, err);
    case Parsed::Action::version: return written(program, versiontext(program), out, err);
    case Parsed::Action::usage:
        std::fprintf(err, "%s: %s\n%s\n", program.name, parsed.problem.c_str(), usageline(program).c_str());
        return 2;
    case Parsed::Action::run: break;
    }
    return 0;
}

}  // namespace cmdline
