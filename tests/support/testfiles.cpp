#include "support/testfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "core/wav/wavheader.h"

namespace testsupport {

TempDir::TempDir()
{
    std::string templ = (std::filesystem::temp_directory_path() / "tessik-test-XXXXXX").string();
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool fileExists(const std::string& path)
{
    return std::filesystem::exists(path);
}

std::vector<std::string> listFolder(const std::string& path)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// Whether the thread `tid` of this process sleeps in the kernel on the named pipe `fifo`: in an open
// waiting for a partner at the other end (only the open of a named pipe sleeps there; which pipe is
// not told, and the tests have but one), or in a read or a write of it, waiting for data or for room.
// The kernel tells where a thread sleeps (/proc/.../wchan) and the call it sleeps in
// (/proc/.../syscall, whose first argument is a read's or a write's file descriptor).
bool sleepsonfifo(pid_t tid, const std::string& fifo)
{
    const std::string task = "/proc/self/task/" + std::to_string(tid);
    // The kernel's own names, which vary a little between releases (pipe_write, anon_pipe_write).
    const std::string wchan = readText(task + "/wchan");
    auto has = [&](const char* name) { return wchan.find(name) != std::string::npos; };
    if (has("wait_for_partner") || has("fifo_open"))
        return true;
    if (!has("pipe_read") && !has("pipe_write") && !has("pipe_wait"))
        return false;
    std::istringstream call(readText(task + "/syscall"));
    long number = 0;
    std::string fd;
    if (!(call >> number >> fd))
        return false;
    struct stat pipe, target;
    const std::string opened = "/proc/self/fd/" + std::to_string(std::strtol(fd.c_str(), nullptr, 0));
    return ::stat(opened.c_str(), &pipe) == 0 && ::stat(fifo.c_str(), &target) == 0 && pipe.st_dev == target.st_dev &&
        pipe.st_ino == target.st_ino;
}

}  // namespace

bool waitsOnFifo(const std::string& fifo, const std::function<void()>& action)
{
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    bool released = false;
    const pid_t acting = ::gettid();
    std::thread watchdog([&] {
        std::unique_lock lock(m);
        // Looks at where the acting thread sleeps until the action is done; only a sleep on the pipe
        // counts, however long the action takes. A minute is a guard for a kernel that does not say
        // where a thread sleeps, so that a fault there fails the test instead of hanging it.
        const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!cv.wait_for(lock, std::chrono::milliseconds(1), [&] { return done; }))
            if (sleepsonfifo(acting, fifo) || std::chrono::steady_clock::now() > guard)
                break;
        if (done)
            return;
        released = true;
        // A reader of ours releases a writer waiting in open(); a writer of ours, closed at once,
        // releases a reader waiting in open() and leaves it at the end of the pipe.
        const int r = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        const int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (w >= 0)
            ::close(w);
        char sink[4096];
        while (!cv.wait_for(lock, std::chrono::milliseconds(5), [&] { return done; }))
            while (r >= 0 && ::read(r, sink, sizeof sink) > 0) {
            }
        if (r >= 0)
            ::close(r);
    });
    action();
    {
        std::lock_guard lock(m);
        done = true;
    }
    cv.notify_all();
    watchdog.join();
    return released;
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes)
{
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldhandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::runtime_error("cannot limit the file size");
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldhandler_);
}

std::vector<std::uint8_t> makeWav(const std::vector<int>& samples, unsigned rate, int bits)
{
    const auto bps = static_cast<std::uint16_t>(bits / 8);
    const auto header = wavheader(bps, static_cast<std::uint32_t>(samples.size()), rate);
    std::vector<std::uint8_t> b(header.begin(), header.end());
    for (int s : samples) {
        if (bps == 1) {
            b.push_back(static_cast<std::uint8_t>(s + 128));
            continue;
        }
        for (int i = 0; i < bps; ++i)
            b.push_back(static_cast<std::uint8_t>((static_cast<unsigned>(s) >> (8 * i)) & 0xFF));
    }
    return b;
}

}  // namespace testsupport
