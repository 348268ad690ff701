/*
 * Runs one task per input file, in this process or spread over forked workers, and works out the
 * output name for each input. The master sends file indices down one pipe per worker and reads
 * whole outcomes back from another, waiting in poll for whichever worker answers first. Outcomes
 * pass through a printer that puts standard output back into file order and redraws a progress bar
 * on standard error. A worker that dies costs the file it held, and a new one is started while
 * files remain. The naming half turns a folder, a pattern or a single name into one output per
 * input, and refuses a mapping that would overwrite an input or write one output twice.
 */
#include "cli/batch.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/text/printable.h"

namespace tessik {

namespace {

// ---- the pipes between the master and its workers ----

bool writeall(int fd, const void* data, std::size_t n)
{
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        // A pipe may take fewer bytes than asked, so the loop goes on from where the last write
        // stopped; a signal that interrupts the call is no failure.
        const ssize_t k = ::write(fd, p, n);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        p += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

bool readall(int fd, void* data, std::size_t n)
{
    char* p = static_cast<char*>(data);
    while (n > 0) {
        const ssize_t k = ::read(fd, p, n);
        if (k < 0 && errno == EINTR)
            continue;
        // Zero means the other side has closed the pipe. The caller gets false even when part of
        // the data has arrived, so a cut-off message is never taken for a whole one.
        if (k <= 0)
            return false;
        p += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

// The length goes first as 64 bits in the machine's own byte order, which will do because both
// ends are forks of one program.
bool writetext(int fd, const std::string& s)
{
    const std::uint64_t n = s.size();
    return writeall(fd, &n, sizeof n) && writeall(fd, s.data(), s.size());
}

bool readtext(int fd, std::string& s)
{
    std::uint64_t n = 0;
    // The length is checked before the resize, so that a garbled one does not ask for a huge
    // allocation.
    if (!readall(fd, &n, sizeof n) || n > (std::uint64_t{1} << 40))
        return false;
    s.resize(static_cast<std::size_t>(n));
    return readall(fd, s.data(), s.size());
}

// The order is the output text, the number of error lines, then each line; readoutcome must read
// in the same order. Nothing else of an Outcome crosses the pipe, so a further field would have to
// be added on both sides.
bool writeoutcome(int fd, const Outcome& o)
{
    const std::uint64_t lines = o.errors.size();
    if (!writetext(fd, o.out) || !writeall(fd, &lines, sizeof lines))
        return false;
    for (const std::string& l : o.errors)
        if (!writetext(fd, l))
            return false;
    return true;
}

bool readoutcome(int fd, Outcome& o)
{
    std::uint64_t lines = 0;
    if (!readtext(fd, o.out) || !readall(fd, &lines, sizeof lines) || lines > 1000000)
        return false;
    o.errors.resize(static_cast<std::size_t>(lines));
    for (std::string& l : o.errors)
        if (!readtext(fd, l))
            return false;
    return true;
}

// ---- the progress bar ----

class Bar {
public:
    Bar(bool on, std::size_t total) : on_(on), total_(total), start_(std::chrono::steady_clock::now()) { }

    void update(std::size_t done, std::size_t failed)
    {
        done_ = done, failed_ = failed;
        draw();
    }
    // Lines written to standard error go above the bar.
    void clear()
    {
        // The carriage return and the escape sequence erase the terminal line, so the next text
        // starts in column one. Without a drawn bar there is nothing to erase.
        if (on_ && drawn_)
            std::fputs("\r\033[K", stderr);
        drawn_ = false;
    }
    void draw()
    {
        if (!on_)
            return;
        constexpr int width = 30;
        // Integer division rounds down: 3 of 8 files fill 30 * 3 / 8 = 11 of the 30 cells. A total
        // of zero counts as full, which also avoids dividing by it.
        const int filled = total_ ? static_cast<int>(width * done_ / total_) : width;
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.resize(width, '.');
        std::string left = "--:--";
        if (done_ > 0 && done_ < total_) {
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
            // The mean time per finished file times the files left, rounded to whole seconds: 4 of
            // 10 files in 10 s give 10 / 4 * 6 = 15, shown as 0:15. Before the first file is done
            // there is no mean, and the dashes stay.
            const auto secs =
                static_cast<long>(elapsed / static_cast<double>(done_) * static_cast<double>(total_ - done_) + 0.5);
            char t[32];
            std::snprintf(t, sizeof t, "%ld:%02ld", secs / 60, secs % 60);
            left = t;
        } else if (done_ == total_) {
            left = "0:00";
        }
        std::fprintf(stderr, "\r\033[K[%s] %zu/%zu done, %zu failed, %s left", bar.c_str(), done_, total_, failed_,
                     left.c_str());
        std::fflush(stderr);
        drawn_ = true;
    }

private:
    bool on_;
    std::size_t total_, done_ = 0, failed_ = 0;
    std::chrono::steady_clock::time_point start_;
    bool drawn_ = false;
};

// Prints the outcomes in the order of the files, as far as they are in.
class Printer {
public:
    explicit Printer(Bar& bar) : bar_(bar) { }

    // Errors are printed at once, in order of arrival, while output text waits for its turn. If
    // outcomes arrive as 2, 0, 1, then 2 is held, 0 is printed, and 1 releases both itself and 2.
    // Each index must be added exactly once, since a gap would hold back all output after it.
    void add(std::size_t index, Outcome o)
    {
        if (!o.ok()) {
            ++failed_;
            bar_.clear();
            for (const std::string& l : o.errors)
                std::fprintf(stderr, "%s\n", l.c_str());
            std::fflush(stderr);
        }
        ++done_;
        // A failed file is entered too, even with empty text, or next_ would stop at its index.
        pending_[index] = std::move(o.out);
        while (!pending_.empty() && pending_.begin()->first == next_) {
            if (!pending_.begin()->second.empty()) {
                bar_.clear();
                std::fwrite(pending_.begin()->second.data(), 1, pending_.begin()->second.size(), stdout);
                std::fflush(stdout);
            }
            pending_.erase(pending_.begin());
            ++next_;
        }
        bar_.update(done_, failed_);
    }
    std::size_t failed() const { return failed_; }

private:
    Bar& bar_;
    std::map<std::size_t, std::string> pending_;
    std::size_t next_ = 0, done_ = 0, failed_ = 0;
};

// A pid of -1 marks a slot without a process; the poll loop passes over such slots.
struct Worker {
    pid_t pid = -1;
    int tasks = -1;          // the master writes file indices here
    int results = -1;        // and reads outcomes here
    std::int64_t busy = -1;  // the index it works on, -1 when idle
};

// Starts a worker: a child that runs the task for every index it reads, until its pipe closes.
bool startworker(Worker& w, const FileTask& task, std::vector<Worker>& all)
{
    // down carries indices to the worker and up carries outcomes back. The slot w is filled in
    // only after a successful fork, so a failed start leaves it as it was.
    int down[2], up[2];
    if (::pipe(down) != 0)
        return false;
    if (::pipe(up) != 0) {
        ::close(down[0]), ::close(down[1]);
        return false;
    }
    // The child inherits a copy of unflushed stdio buffers and would print that text a second time
    // at its own flush.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(down[0]), ::close(down[1]), ::close(up[0]), ::close(up[1]);
        return false;
    }
    if (pid == 0) {
        // The worker keeps only its own ends.
        for (const Worker& o : all) {
            // A later worker inherits the master's ends of the earlier workers' pipes. If it kept
            // a write end open, an earlier worker would not see its task pipe close, and
            // stopworker would wait for it forever.
            if (o.tasks >= 0)
                ::close(o.tasks);
            if (o.results >= 0)
                ::close(o.results);
        }
        ::close(down[1]);
        ::close(up[0]);
        // The master ignores SIGPIPE and a fork inherits that, so the default is restored here.
        std::signal(SIGPIPE, SIG_DFL);
        std::uint64_t index = 0;
        while (readall(down[0], &index, sizeof index)) {
            const Outcome o = task(static_cast<std::size_t>(index));
            if (!writeoutcome(up[1], o))
                break;
        }
        // _exit does not flush stdio, so whatever the task printed has to be flushed first.
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(0);
    }
    ::close(down[0]);
    ::close(up[1]);
    w.pid = pid;
    w.tasks = down[1];
    w.results = up[0];
    w.busy = -1;
    return true;
}

void stopworker(Worker& w)
{
    // The task pipe must be closed before the wait: its end is what makes the worker leave its
    // read loop.
    if (w.tasks >= 0)
        ::close(w.tasks);
    if (w.results >= 0)
        ::close(w.results);
    w.tasks = w.results = -1;
    if (w.pid > 0) {
        int status = 0;
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    w.pid = -1;
}

// Why a worker ended without an outcome.
std::string endof(pid_t pid)
{
    // This wait also reaps the child, so it may be called once per worker, and stopworker must not
    // wait for the same pid afterwards.
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return "its worker ended without a result";
    if (WIFSIGNALED(status))
        return std::string("its worker ended by signal ") + strsignal(WTERMSIG(status));
    return "its worker ended without a result (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
}

}  // namespace

// Returns the number of failed files. With more than one job the task usually runs in a forked
// child, so changes it makes to memory do not reach the caller; only its Outcome does.
std::size_t runbatch(std::size_t count, const BatchOptions& options, const FileTask& task)
{
    Bar bar(options.progress, count);
    Printer printer(bar);
    if (count == 0)
        return 0;
    bar.draw();
    // At least one job and no more than there are files: 0 becomes 1, and 8 jobs for 3 files
    // become 3.
    const std::size_t jobs = std::min<std::size_t>(static_cast<std::size_t>(std::max(options.jobs, 1)), count);
    if (jobs == 1) {
        for (std::size_t i = 0; i < count; ++i)
            printer.add(i, task(i));
        bar.clear();
        return printer.failed();
    }

    // A worker that has gone must not end the master through a write to its pipe.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<Worker> workers(jobs);
    std::size_t next = 0;
    // Hands the worker the next index, or stops it when none are left. An index counts as taken
    // from here on, whether or not the write succeeds.
    auto give = [&](Worker& w) {
        if (next >= count) {
            stopworker(w);
            return;
        }
        const std::uint64_t index = next++;
        // Set before the write, so that if the worker is already gone, the poll loop still knows
        // which file was lost with it.
        w.busy = static_cast<std::int64_t>(index);
        if (!writeall(w.tasks, &index, sizeof index)) {
            // Its outcome is taken from its end below.
        }
    };
    for (Worker& w : workers) {
        if (!startworker(w, task, workers)) {
            // No process to be had: the work runs here instead, one file at a time.
            break;
        }
        give(w);
    }
    auto alive = [&] {
        for (const Worker& w : workers)
            if (w.pid > 0)
                return true;
        return false;
    };
    // No worker started at all, so next is still 0 and the whole batch runs in this process.
    if (!alive()) {
        for (std::size_t i = next; i < count; ++i)
            printer.add(i, task(i));
        bar.clear();
        return printer.failed();
    }
    while (alive()) {
        std::vector<pollfd> fds;
        // Runs parallel to fds: of[k] is the worker behind fds[k]. Handling one entry changes that
        // worker alone, so the later entries stay valid for this round.
        std::vector<Worker*> of;
        for (Worker& w : workers)
            if (w.pid > 0) {
                fds.push_back({w.results, POLLIN, 0});
                of.push_back(&w);
            }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (std::size_t k = 0; k < fds.size(); ++k) {
            // poll also reports a hangup, though only POLLIN was asked for; that is how a dead
            // worker gets noticed.
            if (fds[k].revents == 0)
                continue;
            Worker& w = *of[k];
            Outcome o;
            // Blocks until the whole outcome is in. Other workers' results wait in their pipes
            // meanwhile.
            if (readoutcome(w.results, o)) {
                printer.add(static_cast<std::size_t>(w.busy), std::move(o));
                w.busy = -1;
                give(w);
                continue;
            }
            // The worker is gone: its file fails, and a new worker takes the rest.
            const std::int64_t lost = w.busy;
            ::close(w.tasks), ::close(w.results);
            // Cleared before a new worker starts: the new pipes may reuse these descriptor
            // numbers, and the child, closing what the slots list, would then close its own ends.
            w.tasks = w.results = -1;
            const std::string why = endof(w.pid);
            w.pid = -1;
            if (lost >= 0) {
                Outcome failed;
                const auto n = static_cast<std::size_t>(lost);
                const std::string name =
                    n < options.names.size() ? strings::printable(options.names[n]) : "file " + std::to_string(n + 1);
                failed.errors.push_back("tessik: " + name + ": " + why);
                printer.add(static_cast<std::size_t>(lost), std::move(failed));
            }
            // The lost file is not tried again, since next has already moved past it.
            if (next < count && startworker(w, task, workers))
                give(w);
        }
    }
    // Files no worker could take (no process to be had any more) run here.
    for (std::size_t i = next; i < count; ++i)
        printer.add(i, task(i));
    bar.clear();
    return printer.failed();
}

std::string stemof(const std::string& path)
{
    // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name.
    std::string name = path.substr(path.find_last_of('/') + 1);
    // Only the last extension goes: x/b.tar.gz gives b.tar. A dot in first place is kept, so .wav
    // stays .wav instead of becoming empty.
    if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

namespace {

bool isfolder(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The pattern with the words of one input put in; false with the reason for an unknown word.
bool expand(const std::string& pattern, const std::string& input, const std::string& view, std::string& out,
            std::string& why)
{
    const std::string::size_type slash = input.find_last_of('/');
    const std::string name = input.substr(slash == std::string::npos ? 0 : slash + 1);
    // x/a.wav gives x, a.wav gives a dot, and /a.wav gives the root.
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : input.substr(0, slash);
    out.clear();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Doubled braces are tested before single ones, so {{stem}} comes out as the literal text
        // {stem}.
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '}') {
            why = "a '}' without its '{' in the output pattern (write }} for a brace)";
            return false;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        const std::size_t end = pattern.find('}', i);
        if (end == std::string::npos) {
            why = "a '{' without its '}' in the output pattern (write {{ for a brace)";
            return false;
        }
        const std::string word = pattern.substr(i + 1, end - i - 1);
        if (word == "stem")
            out += stemof(input);
        else if (word == "view")
            out += view;
        else if (word == "name")
            out += name;
        else if (word == "dir")
            out += dir;
        else {
            why = "unknown {" + strings::printable(word) +
                "} in the output pattern: it knows {stem}, {view}, {name} and {dir}";
            return false;
        }
        // Leaves i on the closing brace, which the loop's own step then passes.
        i = end;
    }
    return true;
}

// What a name stands for: an existing file by its device and inode, an absent one by its folder's real
// path and its own name (the name as given where the folder does not exist either).
std::string filekey(const std::string& path)
{
    struct stat st { };
    // stat follows links, so a link and its target get the same key. The prefixes "file " and
    // "name " keep the two kinds of key apart.
    if (::stat(path.c_str(), &st) == 0)
        return "file " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    const std::string::size_type slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // With an existing folder out, out/a.png and ./out/a.png get one key although neither file
    // exists yet. realpath allocates its result, hence the free.
    if (char* real = ::realpath(dir.c_str(), nullptr)) {
        std::string key = std::string("name ") + real + "/" + name;
        std::free(real);
        return key;
    }
    return "name " + path;
}

}  // namespace

// outputs[i] belongs to inputs[i]. On failure the list is empty and why holds the reason; with no
// inputs the list may be empty too, with why left untouched.
std::vector<std::string> mapoutputs(const std::string& out, const std::vector<std::string>& inputs,
                                    const std::string& view, const std::string& extension, std::string& why)
{
    std::vector<std::string> outputs;
    // A trailing slash means a folder even if none exists yet, and an existing folder is taken as
    // one even with braces in its name. A lone closing brace still counts as a pattern, so that
    // expand can report it.
    const bool folder = !out.empty() && (out.back() == '/' || isfolder(out));
    const bool pattern = !folder && (out.find('{') != std::string::npos || out.find('}') != std::string::npos);
    if (out.empty()) {
        why = "-o names no output";
        return {};
    }
    if (!folder && !pattern && inputs.size() > 1) {
        why = "-o " + strings::printable(out) + " names one file for " + std::to_string(inputs.size()) +
            " inputs: give a folder (-o out/) or a pattern (-o '{stem}-{view}" + extension + "')";
        return {};
    }
    for (const std::string& in : inputs) {
        std::string o;
        if (folder) {
            // With out as the folder, x/a.wav as the input, spectrum as the view and .png as the
            // extension, this gives out/a-spectrum.png.
            o = out + (out.back() == '/' ? "" : "/") + stemof(in) + "-" + view + extension;
        } else if (pattern) {
            if (!expand(out, in, view, o, why))
                return {};
        } else {
            o = out;
        }
        outputs.push_back(o);
    }
    // An output onto an input would lose the input; two inputs onto one output, one of the pictures.
    // Files are told apart by what they are (an existing one by device and inode, through any link or
    // spelling; an absent one by its real folder and name).
    std::map<std::string, std::size_t> inputkeys, outputkeys;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        inputkeys.emplace(filekey(inputs[i]), i);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const std::string key = filekey(outputs[i]);
        // Each output is compared with all the inputs, not just its own, since it could overwrite
        // one that belongs to another file.
        if (inputkeys.count(key)) {
            why = "the output " + strings::printable(outputs[i]) + " is the input " +
                strings::printable(inputs[inputkeys[key]]);
            return {};
        }
        // emplace leaves an existing entry alone and returns it, so at->second is the earlier
        // input with the same output. Inputs x/a.wav and y/a.wav written to one folder end up
        // here.
        const auto [at, fresh] = outputkeys.emplace(key, i);
        if (!fresh) {
            why = "the inputs " + strings::printable(inputs[at->second]) + " and " + strings::printable(inputs[i]) +
                " both map to the output " + strings::printable(outputs[i]);
            return {};
        }
    }
    return outputs;
}

}  // namespace tessik
