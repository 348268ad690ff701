#pragma once
// For the install tests: an install of the project into a temporary prefix, commands run through
// the shell with their output captured, and programs started as a desktop entry starts them.
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace installed {

// A path as one single-quoted shell word.
std::string quote(const std::string& path);

struct Result {
    int status = -1;  // exit status, or -1 when the command did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs a shell command line; DESTDIR from the caller's environment is left out.
Result run(const std::string& command);

// `cmake --install` of the build into `prefix` (created; it may hold spaces), staged below `destdir`
// when one is given. Returns the lines of the install manifest that this install wrote.
std::vector<std::string> install(const std::string& prefix, const std::string& destdir = "");

// The prefix that the whole test executable shares, installed once, with a space in its path.
const std::string& prefix();

// A folder of the calling test's own under the temporary directory, with a space in its name,
// readable by every user, removed with the object.
class Folder {
public:
    Folder();
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A program started in the background with an environment of its own.
struct Started {
    pid_t pid = -1;
    std::string exe;                // what the process runs once it has settled (after the launcher's exec)
    std::string cwd;                // its working folder then
    std::vector<std::string> args;  // its command line then
    bool running = false;           // it settled in its message loop, waiting for events
    int status = -1;                // exit status when it ended by itself
    std::string err;                // its standard error so far
};

// Starts `argv` (argv[0] an absolute path) in folder `cwd`, with the variables in `env` set (an
// empty optional removes one), waits until the process runs `expect` and sleeps in its message
// loop's wait for events (or ends), records what it sees, and ends the process.
struct Launch {
    std::vector<std::string> argv;
    std::string cwd;
    std::map<std::string, std::optional<std::string>> env;
    std::string expect;
    bool asnobody = false;  // when the tests run as root: run as user nobody, so permissions hold
};
Started start(const Launch& launch);

// The lines of `text` that begin with `prefix`.
std::vector<std::string> linesstarting(const std::string& text, const std::string& prefix);

}  // namespace installed
