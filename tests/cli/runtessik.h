#pragma once
// Runs a built program as a user runs it from a shell, without a display, and keeps what it printed.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace runtessik {

struct Ran {
    int status = -1;
    std::string out, err;
};

inline std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> l;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);)
        l.push_back(line);
    return l;
}

// Runs `argv` (the program's path first) in `folder`, without DISPLAY, standard input empty. As
// root, `asnobody` runs it as the user nobody, whom a folder's modes do bind.
inline Ran run(std::vector<std::string> argv, const std::string& folder, bool asnobody = false)
{
    const std::string out = folder + "/.stdout", err = folder + "/.stderr";
    if (asnobody && geteuid() == 0)
        argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        const int in = open("/dev/null", O_RDONLY);
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        dup2(in, 0), dup2(o, 1), dup2(e, 2);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    Ran r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(out);
    r.err = slurp(err);
    unlink(out.c_str());
    unlink(err.c_str());
    return r;
}

inline Ran tessik(std::vector<std::string> args, const std::string& folder, bool asnobody = false)
{
    args.insert(args.begin(), TESSIK_PROGRAM);
    return run(args, folder, asnobody);
}

}  // namespace runtessik
