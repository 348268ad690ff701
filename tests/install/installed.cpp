/*
 * Runs `cmake --install`, shell commands and the installed programs for the tests, and hands back
 * what they did as plain values. Commands go through run(), which sends both output streams to
 * temporary files and reads them once the command is over; install() builds on it and then reads
 * the manifest from the build folder. start() instead forks, follows the child through /proc until
 * it settles or ends, and stops and reaps it before returning. The shared prefix is installed on
 * first use and kept until the test executable ends.
 */
#include "installed.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/testfiles.h"
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace installed {

namespace fs = std::filesystem;

namespace {

// A temporary file name of our own (the file is created empty).
std::string tempfile()
{
    std::string templ = (fs::temp_directory_path() / "tessik-install-test-XXXXXX").string();
    const int fd = mkstemp(templ.data());
    if (fd < 0)
        throw std::runtime_error("mkstemp failed");
    close(fd);
    return templ;
}

// Whether the process's main thread sleeps in a wait for events (poll, select, epoll), as a program
// does in its message loop once it has nothing to do: where the kernel says it sleeps.
bool waitsforevents(const std::string& proc)
{
    const std::string wchan = testsupport::readText(proc + "/wchan");
    for (const char* wait : {"poll", "select"})
        if (wchan.find(wait) != std::string::npos)
            return true;
    return false;
}

std::string readlinkpath(const std::string& link)
{
    std::error_code ec;
    const fs::path p = fs::read_symlink(link, ec);
    return ec ? std::string() : p.string();
}

}  // namespace

std::string quote(const std::string& path)
{
    std::string out = "'";
    // Nothing can be escaped inside single quotes, so each quote closes the word, adds an escaped
    // one and opens it again: it's becomes 'it'\''s'.
    for (char c : path)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

Result run(const std::string& command)
{
    const std::string out = tempfile(), err = tempfile();
    // The brackets make the redirections cover the whole command, even one with several parts.
    // DESTDIR is unset ahead of them, so a command may still set its own.
    const std::string line = "unset DESTDIR; (" + command + ") >" + quote(out) + " 2>" + quote(err) + " </dev/null";
    const int status = std::system(line.c_str());
    Result r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = testsupport::readText(out);
    r.err = testsupport::readText(err);
    fs::remove(out);
    fs::remove(err);
    return r;
}

std::vector<std::string> install(const std::string& prefix, const std::string& destdir)
{
    const std::string env = destdir.empty() ? "" : "DESTDIR=" + quote(destdir) + " ";
    // The component also names the manifest: with tessik CMake writes install_manifest_tessik.txt,
    // which must be read before another install replaces it.
    const Result r =
        run(env + "cmake --install " + quote(TESSIK_BINARY_DIR) + " --prefix " + quote(prefix) + " --component tessik");
    if (r.status != 0)
        throw std::runtime_error("cmake --install failed: " + r.err);
    std::vector<std::string> lines;
    std::istringstream in(testsupport::readText(std::string(TESSIK_BINARY_DIR) + "/install_manifest_tessik.txt"));
    for (std::string l; std::getline(in, l);)
        if (!l.empty())
            lines.push_back(l);
    return lines;
}

const std::string& prefix()
{
    // The static is set up on the first call only. If the install throws, the Folder is removed
    // and the next call tries again.
    static const std::unique_ptr<Folder> folder = [] {
        auto f = std::make_unique<Folder>();
        install(f->path());
        return f;
    }();
    return folder->path();
}

Folder::Folder()
{
    std::string templ = (fs::temp_directory_path() / "tessik install XXXXXX").string();
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = templ;
    // mkdtemp() makes the folder for its owner alone (0700); a program started as nobody must be
    // able to enter it.
    chmod(path_.c_str(), 0755);
}

Folder::~Folder()
{
    std::error_code ec;
    // Folders a test made read-only must be writable again to be removed.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // is_directory() follows links, so links are left out lest the mode of a folder elsewhere
        // change. The mode is set before the iterator steps on, since that step is what opens the
        // folder.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
}

Started start(const Launch& launch)
{
    const std::string err = tempfile();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (chdir(launch.cwd.c_str()) != 0)
            _exit(120);
        for (const auto& [name, value] : launch.env) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        const int null = open("/dev/null", O_RDWR);
        // Opened before setpriv gives up root, as nobody could not open a file that mkstemp() made
        // for its owner; the open descriptor stays usable.
        const int errfd = open(err.c_str(), O_WRONLY | O_TRUNC);
        dup2(null, 0);
        dup2(null, 1);
        dup2(errfd, 2);
        std::vector<std::string> args;
        if (launch.asnobody && geteuid() == 0)
            args = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        args.insert(args.end(), launch.argv.begin(), launch.argv.end());
        std::vector<char*> argv;
        // These point into the strings, so `args` must be complete by now: a later insert could
        // move them.
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }

    Started s;
    s.pid = pid;
    const std::string proc = "/proc/" + std::to_string(pid);
    using namespace std::chrono_literals;
    int status = 0;
    bool ended = false;
    // Looks at the process until it has ended, or runs `expect` and sleeps in its message loop's wait
    // for events: it has then settled, and whatever it does next it does for an event. The minute is
    // only a guard against a fault; nothing here depends on how fast the process gets there.
    const auto guard = std::chrono::steady_clock::now() + 1min;
    bool settled = false;
    while (!settled && std::chrono::steady_clock::now() < guard) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        settled = readlinkpath(proc + "/exe") == launch.expect && waitsforevents(proc);
        if (!settled)
            std::this_thread::sleep_for(1ms);
    }
    if (!ended) {
        s.exe = readlinkpath(proc + "/exe");
        s.cwd = readlinkpath(proc + "/cwd");
        std::istringstream cmdline(testsupport::readText(proc + "/cmdline"));
        for (std::string arg; std::getline(cmdline, arg, '\0');)
            s.args.push_back(arg);
        // The process may have ended while /proc was read, so it is asked once more; `running`
        // holds only for one that had settled and had not ended by then.
        ended = waitpid(pid, &status, WNOHANG) == pid;
        s.running = settled && !ended;
    }
    if (!ended) {
        kill(pid, SIGTERM);
        bool reaped = false;
        const auto end = std::chrono::steady_clock::now() + 1min;  // a guard: SIGKILL after it
        while (!reaped && std::chrono::steady_clock::now() < end) {
            reaped = waitpid(pid, &status, WNOHANG) == pid;
            if (!reaped)
                std::this_thread::sleep_for(1ms);
        }
        if (!reaped) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    } else {
        // Reached when the process ended before any signal was sent; one stopped above keeps -1.
        // Here 127 can mean that execv() failed, and 120 that the folder could not be entered.
        s.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Read only after the process has been reaped, so that what it wrote up to its end is there.
    s.err = testsupport::readText(err);
    fs::remove(err);
    return s;
}

std::vector<std::string> linesstarting(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.rfind(prefix, 0) == 0)
            out.push_back(l);
    return out;
}

}  // namespace installed
