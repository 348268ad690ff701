#include "core/io/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fileio {

const char* const pseudofilereason = "a file of a kernel pseudo-filesystem (such as /proc or /sys)";

namespace {

// Closes fd on a thread of its own, which ends with it; inline when no thread can be started.
void releaselater(int fd)
{
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd);
    }
}

constexpr const char* notregular = "not a regular file";
constexpr const char* protectedlink =
    "Permission denied: a link in a shared folder that belongs to another user is not followed";
constexpr const char* otherowner = "Permission denied: the file belongs to another user";

// The kernel's own filesystems: their files are views of kernel state (a read may wait for events, or
// never end) or of this very process (/proc/self/fd/1 is the program's own output), never a user's
// document. A regular file on any of them is neither read nor written.
bool pseudofilesystem(int fd)
{
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return false;
    // The filesystems' magic numbers (linux/magic.h).
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x9fa0:      // proc
    case 0x62656572:  // sysfs
    case 0x64626720:  // debugfs
    case 0x74726163:  // tracefs
    case 0x73636673:  // securityfs
    case 0x27e0eb:    // cgroup
    case 0x63677270:  // cgroup2
    case 0x62656570:  // configfs
    case 0x6165676c:  // pstore
    case 0xcafe4a11:  // bpf
    case 0xde5e81e4:  // efivarfs
    case 0xf97cff8c:  // selinuxfs
    case 0x43415d53:  // smackfs
    case 0x1cd1:      // devpts
    case 0x42494e4d:  // binfmt_misc
    case 0x6e736673:  // nsfs
    case 0x7655821:   // resctrl
    case 0x9fa1:      // openprom
    case 0x9fa2:      // usbdevfs
    case 0x6c6f6f70:  // binderfs
    case 0x65735543:  // fusectl
    case 0x5a3c69f0:  // apparmorfs
    case 0x50495045:  // pipefs
    case 0x534f434b:  // sockfs
    case 0x09041934:  // anon_inodefs
        return true;
    default: return false;
    }
}

// An open folder (or any file descriptor) closed with its owner.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) { }
    Fd(Fd&& o) noexcept : fd_(o.release()) { }
    Fd& operator=(Fd&& o) noexcept
    {
        reset(o.release());
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return fd_; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// Where a name leads: its final folder, open, and the name within it; the file's status if it exists.
struct Place {
    Fd folder;
    std::string name;
    bool exists = false;
    struct stat st { };
};

// The parts of a path between slashes, empty ones dropped; a trailing slash adds "." (the name then
// stands for a folder).
std::vector<std::string> components(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at < path.size()) {
        const std::size_t slash = path.find('/', at);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > at)
            parts.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    if (!path.empty() && path.back() == '/')
        parts.push_back(".");
    return parts;
}

// Whether the kernel, with fs.protected_symlinks set, lets this user follow a link of status `link`
// that lies in the folder `folder`: outside a sticky world-writable folder always; inside one only a
// link owned by the user or by the folder's owner.
bool mayfollow(int folder, const struct stat& link)
{
    struct stat d;
    if (::fstat(folder, &d) != 0)
        return false;
    if ((d.st_mode & S_ISVTX) == 0 || (d.st_mode & S_IWOTH) == 0)
        return true;
    return link.st_uid == ::geteuid() || link.st_uid == d.st_uid;
}

// Whether a save follows the link of status `link` that stands for the file itself in `folder`. The
// kernel's rule lets a link owned by a shared folder's owner be followed, but then the owner of that
// folder chooses where another user's save writes (root's above all). So the file's own name is
// followed as a link only in a folder of the saving user or of root, and in a sticky world-writable
// folder only when the saving user owns the link.
bool mayfollowlast(int folder, const struct stat& link)
{
    struct stat d;
    if (::fstat(folder, &d) != 0)
        return false;
    const uid_t me = ::geteuid();
    if (d.st_uid != me && d.st_uid != 0)
        return false;
    if ((d.st_mode & S_ISVTX) != 0 && (d.st_mode & S_IWOTH) != 0)
        return link.st_uid == me;
    return true;
}

// Whether the kernel, with fs.protected_regular set, would refuse this user to open the existing
// file of status `file` in `folder` for writing: in a sticky folder that others may write, a file
// that belongs neither to the user nor to the folder's owner. Root is held to it too: the file is
// another user's, put where both could write.
bool protectedregular(int folder, const struct stat& file)
{
    struct stat d;
    if (::fstat(folder, &d) != 0)
        return true;
    if ((d.st_mode & S_ISVTX) == 0 || (d.st_mode & (S_IWOTH | S_IWGRP)) == 0)
        return false;
    return file.st_uid != ::geteuid() && file.st_uid != d.st_uid;
}

// Resolves `path` to the place a save of it writes: every folder is opened by the kernel relative to
// the one before it, with O_NOFOLLOW, so that each link met (in the folders or at the end) is seen
// and followed only as the kernel would follow it for this user (mayfollow), and "..", taken by the
// kernel from the open folder, is the real parent. Returns "" with `p` filled, or the reason.
std::string resolve(const std::string& path, Place& p)
{
    if (path.empty())
        return std::strerror(ENOENT);
    Fd dir(::open(path.front() == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return std::strerror(errno);
    std::vector<std::string> todo = components(path);  // in reverse: the next part is at the back
    std::reverse(todo.begin(), todo.end());
    if (todo.empty())
        return std::strerror(EISDIR);  // "/" itself
    for (int links = 0; !todo.empty();) {
        const std::string part = todo.back();
        todo.pop_back();
        const bool last = todo.empty();
        if (!last && part == ".")
            continue;
        if (last && (part == "." || part == ".."))
            return std::strerror(EISDIR);
        if (!last) {
            Fd next(::openat(dir.get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (next.get() >= 0) {
                dir = std::move(next);
                continue;
            }
            if (errno != ENOTDIR && errno != ELOOP)
                return std::strerror(errno);
        }
        struct stat st;
        if (::fstatat(dir.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (last && errno == ENOENT) {
                p.name = part;
                p.exists = false;
                break;
            }
            return std::strerror(errno);
        }
        if (!S_ISLNK(st.st_mode)) {
            if (!last)
                return std::strerror(ENOTDIR);
            p.name = part;
            p.exists = true;
            p.st = st;
            break;
        }
        // A link: followed only where the kernel would follow it, never out of a pseudo-filesystem
        // (the links of /proc/self/fd lead to whatever the process has open). The file's own name
        // is held to a stricter rule (mayfollowlast), since the save writes where it leads.
        if (pseudofilesystem(dir.get()))
            return pseudofilereason;
        if (!mayfollow(dir.get(), st))
            return protectedlink;
        if (last && !mayfollowlast(dir.get(), st))
            return std::string("Permission denied: the link ") + (links == 0 ? path : part) +
                " lies in a folder that another user may change and is not followed";
        if (++links > 40)
            return std::strerror(ELOOP);
        std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
        const ssize_t n = ::readlinkat(dir.get(), part.c_str(), target.data(), target.size());
        if (n < 0)
            return std::strerror(errno);
        if (static_cast<std::size_t>(n) >= target.size())
            return std::strerror(ENAMETOOLONG);  // the link grew while it was read
        const std::string text(target.data(), static_cast<std::size_t>(n));
        if (text.empty())
            return std::strerror(ENOENT);
        if (text.front() == '/') {
            dir.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (dir.get() < 0)
                return std::strerror(errno);
        }
        std::vector<std::string> more = components(text);
        if (more.empty())
            more.push_back(".");  // the link names "/"
        todo.insert(todo.end(), more.rbegin(), more.rend());
    }
    if (pseudofilesystem(dir.get()))
        return pseudofilereason;
    p.folder = std::move(dir);
    return "";
}

// A name for the temporary file that is unlikely to be taken: the target's name with a suffix made
// from the process, a counter and the clock, hidden, within the usual limit of 255 bytes.
std::string tempname(const std::string& target, unsigned attempt)
{
    static std::atomic<unsigned> counter{0};
    const auto now = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    const unsigned long long mix = now * 0x9E3779B97F4A7C15ull ^ (static_cast<unsigned long long>(::getpid()) << 20) ^
        (counter++ * 0x85EBCA6Bu) ^ attempt;
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%08llx.tmp", mix & 0xFFFFFFFFull);
    std::string name(".");
    name.append(target, 0, 200);
    name += suffix;
    return name;
}

// The temporary files being written, for the handler of the signals that end the program: it removes
// each one (unlinkat is async-signal-safe) and ends the program as the signal's default action would.
struct CleanupSlot {
    std::atomic<int> state{0};  // free, reserved (being filled), or live: remove on a signal
    int folder = -1;
    char name[256] = {};
};
enum : int { slotfree = 0, slotreserved = 1, slotlive = 2 };
CleanupSlot cleanupslots[16];
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void removetemporaries(int sig)
{
    const int saved = errno;
    for (CleanupSlot& s : cleanupslots)
        if (s.state.load(std::memory_order_acquire) == slotlive)
            ::unlinkat(s.folder, s.name, 0);
    struct sigaction dfl { };
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);  // delivered with the default action once the handler returns
    errno = saved;
}

// Installs the handler for each ending signal that still has its default action: one the program
// ignores (SIGHUP under nohup) or handles itself stays as it is.
void guardsignals()
{
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction old { };
        if (::sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL)
            continue;
        struct sigaction act { };
        act.sa_handler = removetemporaries;
        sigemptyset(&act.sa_mask);
        ::sigaction(sig, &act, nullptr);
    }
}

int reserveslot(int folder, const std::string& name)
{
    if (name.size() >= sizeof cleanupslots[0].name)
        return -1;
    for (int i = 0; i < static_cast<int>(std::size(cleanupslots)); ++i) {
        int expected = slotfree;
        if (cleanupslots[i].state.compare_exchange_strong(expected, slotreserved)) {
            cleanupslots[i].folder = folder;
            std::memcpy(cleanupslots[i].name, name.c_str(), name.size() + 1);
            return i;
        }
    }
    return -1;
}

// The process's umask, read without changing it (umask() would, for every thread at once).
mode_t processumask()
{
    std::FILE* f = std::fopen("/proc/self/status", "re");
    unsigned mask = 022;
    if (f) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "Umask: %o", &mask) == 1)
                break;
        std::fclose(f);
    }
    return static_cast<mode_t>(mask & 0777);
}

// The name under which the kernel shows an open descriptor of this process.
std::string procfdpath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

std::atomic<bool>& tmpfileoff()
{
    static std::atomic<bool> off{false};
    return off;
}
bool tmpfileunsupported()
{
    return tmpfileoff().load();
}

std::function<void()>& committing()
{
    static std::function<void()> hook;
    return hook;
}

}  // namespace

namespace testing {
void usenamedtemporaries(bool on)
{
    tmpfileoff() = on;
}
void setcommithook(std::function<void()> hook)
{
    committing() = std::move(hook);
}
}  // namespace testing

File openregular(const std::string& name, std::string* why)
{
    const auto refuse = [why](const char* reason) {
        if (why)
            *why = reason;
        return File();
    };
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refuse(std::strerror(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return refuse(folder ? std::strerror(EISDIR) : notregular);
    }
    if (pseudofilesystem(fd)) {
        ::close(fd);
        return refuse(pseudofilereason);
    }
    // The descriptor stays non-blocking: a read that would wait (a file whose filesystem cannot
    // deliver at once) fails with EAGAIN instead of holding the window.
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        const int err = errno;
        ::close(fd);
        return refuse(std::strerror(err));
    }
    return File(f);
}

FileIdentity identity(std::FILE* f)
{
    FileIdentity id;
    struct stat st;
    if (!f || ::fstat(::fileno(f), &st) != 0)
        return id;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::int64_t>(st.st_size);
    id.mtimesec = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    id.mtimensec = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return id;
}

bool samefile(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    Place pa, pb;
    if (!resolve(b, pb).empty())
        return false;  // no save can be made there either
    if (pb.exists) {
        struct stat sa;
        return ::stat(a.c_str(), &sa) == 0 && sa.st_dev == pb.st.st_dev && sa.st_ino == pb.st.st_ino;
    }
    struct stat fa, fb;
    return resolve(a, pa).empty() && pa.name == pb.name && ::fstat(pa.folder.get(), &fa) == 0 &&
        ::fstat(pb.folder.get(), &fb) == 0 && fa.st_dev == fb.st_dev && fa.st_ino == fb.st_ino;
}

// Flushes a file to disk on a thread of its own, a step behind its writing: the last flush before the
// rename then has little left to do. On a virtual machine, or a disk with a large cache, the data the
// kernel has sent on still waits in a cache that only a flush empties, and a flush of a few hundred
// megabytes at the end took a tenth of a second; a flush every few tens of megabytes meanwhile takes
// that time while the file is still being made.
class Flusher {
public:
    explicit Flusher(int fd) : fd_(fd), thread_([this] { work(); }) { }
    ~Flusher() { finish(); }
    Flusher(const Flusher&) = delete;
    Flusher& operator=(const Flusher&) = delete;

    // Asks for a flush of everything written so far; returns at once.
    void request()
    {
        std::lock_guard<std::mutex> lock(m_);
        wanted_ = true;
        cv_.notify_one();
    }

    // Ends the thread after the flush under way, if any; the error number of the first flush that
    // failed, or 0.
    int finish()
    {
        {
            std::lock_guard<std::mutex> lock(m_);
            quit_ = true;
            cv_.notify_one();
        }
        if (thread_.joinable())
            thread_.join();
        return error_;
    }

private:
    void work()
    {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            cv_.wait(lock, [this] { return quit_ || wanted_; });
            if (quit_)
                return;
            wanted_ = false;
            lock.unlock();
            const int r = ::fdatasync(fd_);
            const int err = r != 0 ? errno : 0;
            lock.lock();
            if (err != 0 && error_ == 0)
                error_ = err;
        }
    }

    const int fd_;
    std::mutex m_;
    std::condition_variable cv_;
    bool wanted_ = false, quit_ = false;
    int error_ = 0;
    std::thread thread_;
};

SaveFile::SaveFile() = default;

SaveFile::~SaveFile()
{
    discard();
}

bool SaveFile::open(const std::string& name, std::string* why)
{
    discard();
    error_.clear();
    const bool ok = create(name);
    if (why && !ok)
        *why = error_;
    return ok;
}

bool SaveFile::create(const std::string& name)
{
    Place p;
    if (const std::string why = resolve(name, p); !why.empty()) {
        error_ = why;
        return false;
    }
    const struct stat& st = p.st;
    if (p.exists && S_ISDIR(st.st_mode))
        return fail(EISDIR);
    if (p.exists && !S_ISREG(st.st_mode))
        return refuse(notregular);
    const uid_t user = ::geteuid();
    if (p.exists && st.st_uid != user && (user != 0 || protectedregular(p.folder.get(), st)))
        return refuse(otherowner);
    // A file the user may not write is not replaced either.
    if (p.exists && ::faccessat(p.folder.get(), p.name.c_str(), W_OK, AT_EACCESS) != 0)
        return fail(errno);
    dirfd_ = p.folder.release();
    name_ = p.name;
    written_ = startedto_ = flushedto_ = 0;
    synced_ = false;

    // The replacement gets the old file's mode exactly; a new file 0666 less the umask.
    mode_ = p.exists ? st.st_mode & 07777 : 0666 & ~processumask();
    // The file has no name while it is written, so that no one can open it, and nothing is left of
    // it when the program ends in any way, a kill included. Where the filesystem cannot do that, it
    // is a hidden file open to its owner alone until it is whole.
    unnamed_ = false;
    if (!tmpfileunsupported()) {
        fd_ = ::openat(dirfd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        // The name is given through the descriptor's entry in /proc, which must be there.
        if (fd_ >= 0 && ::faccessat(AT_FDCWD, procfdpath(fd_).c_str(), F_OK, AT_SYMLINK_NOFOLLOW) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
        unnamed_ = fd_ >= 0;
    }
    if (fd_ < 0) {
        guardsignals();
        for (unsigned attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            temp_ = tempname(name_, attempt);
            slot_ = reserveslot(dirfd_, temp_);
            fd_ = ::openat(dirfd_, temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            const int err = errno;
            if (fd_ >= 0 && slot_ >= 0)
                cleanupslots[slot_].state.store(slotlive, std::memory_order_release);
            if (fd_ < 0 && slot_ >= 0)
                cleanupslots[slot_].state.store(slotfree, std::memory_order_release);
            if (fd_ < 0)
                slot_ = -1;
            errno = err;
            if (fd_ < 0 && errno != EEXIST)
                break;
        }
        if (fd_ < 0) {
            const int err = errno;
            temp_.clear();  // not created: nothing to remove
            return fail(err);
        }
    }
    if (p.exists) {
        // The replacement takes the old file's group (where allowed) and owner (only root may give
        // one other than its own, and only root gets this far with another's file).
        (void)!::fchown(fd_, static_cast<uid_t>(-1), st.st_gid);
        if (st.st_uid != user && ::fchown(fd_, st.st_uid, static_cast<gid_t>(-1)) != 0)
            return refuse(otherowner);
    }
    // A file without a name may take its final mode at once; a named one takes it when whole.
    if (unnamed_)
        (void)!::fchmod(fd_, mode_);
    return true;
}

bool SaveFile::write(const void* data, std::size_t n)
{
    if (fd_ < 0)
        return false;
    synced_ = synced_ && n == 0;
    written_ += n;
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t k = ::write(fd_, p, n);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return fail(k < 0 ? errno : ENOSPC);
        p += k;
        n -= static_cast<std::size_t>(k);
    }
#ifdef __linux__
    // A large file starts on its way to the disk while it is written, so that the flush at the end
    // waits for little (the call only starts the writing, it does not wait for it).
    constexpr std::uint64_t writebackstep = 8 << 20;
    if (written_ - startedto_ >= writebackstep) {
        ::sync_file_range(fd_, static_cast<off_t>(startedto_), static_cast<off_t>(written_ - startedto_),
                          SYNC_FILE_RANGE_WRITE);
        startedto_ = written_;
    }
#endif
    // And it is flushed on the way (see Flusher).
    constexpr std::uint64_t flushstep = 24 << 20;
    if (written_ - flushedto_ >= flushstep) {
        try {
            if (!flusher_)
                flusher_ = std::make_unique<Flusher>(fd_);
            flusher_->request();
        } catch (const std::system_error&) {
            // No thread: the flush at the end does it all.
        }
        flushedto_ = written_;
    }
    return true;
}

// Ends the flushes on the way; false, with their reason, when one failed.
bool SaveFile::stopflusher()
{
    if (!flusher_)
        return true;
    const int err = flusher_->finish();
    flusher_.reset();
    return err == 0 || fail(err);
}

bool SaveFile::sync()
{
    if (fd_ < 0 || !stopflusher())
        return false;
    if (::fsync(fd_) != 0)
        return fail(errno);
    synced_ = true;
    return true;
}

bool SaveFile::commit(std::string* why)
{
    bool ok = fd_ >= 0 && stopflusher();
    if (ok && !synced_ && ::fsync(fd_) != 0)
        ok = fail(errno);
    if (ok && !unnamed_ && ::fchmod(fd_, mode_) != 0)
        ok = fail(errno);
    if (ok && !unnamed_) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            ok = fail(errno);
    }
    if (ok && committing())
        committing()();
    // A file without a name gets one: the target's own where there is none yet, or else a hidden
    // one that the rename below moves over the target at once.
    if (ok && unnamed_) {
        const std::string self = procfdpath(fd_);
        if (::linkat(AT_FDCWD, self.c_str(), dirfd_, name_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            ::close(fd_);  // flushed and named: nothing more can fail
            fd_ = -1;
            discard();
            return true;
        }
        if (errno != EEXIST)
            ok = fail(errno);
        for (unsigned attempt = 0; ok && attempt < 100 && temp_.empty(); ++attempt) {
            const std::string t = tempname(name_, attempt);
            guardsignals();
            slot_ = reserveslot(dirfd_, t);
            if (::linkat(AT_FDCWD, self.c_str(), dirfd_, t.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                temp_ = t;
                if (slot_ >= 0)
                    cleanupslots[slot_].state.store(slotlive, std::memory_order_release);
            } else {
                const int err = errno;
                if (slot_ >= 0)
                    cleanupslots[slot_].state.store(slotfree, std::memory_order_release);
                slot_ = -1;
                if (err != EEXIST)
                    ok = fail(err);
            }
        }
        if (ok && temp_.empty())
            ok = fail(EEXIST);
        if (ok) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    // The rename replaces the name in the folder found at open(), whatever has become of the path.
    // A file it replaces is held by a path-only reference (which opens nothing) across the rename,
    // so that freeing its blocks, a tenth of a second for a few hundred megabytes, happens on a
    // thread of its own after the new file has its name rather than within the rename.
    const int replaced = ok ? ::openat(dirfd_, name_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1;
    if (ok && ::renameat(dirfd_, temp_.c_str(), dirfd_, name_.c_str()) != 0)
        ok = fail(errno);
    if (replaced >= 0)
        releaselater(replaced);
    if (ok) {
        temp_.clear();
        discard();
    }
    if (!ok && error_.empty())
        error_ = std::strerror(EBADF);  // nothing was opened
    if (why && !ok)
        *why = error_;
    return ok;
}

bool SaveFile::fail(int err)
{
    return refuse(std::strerror(err));
}

bool SaveFile::refuse(const char* reason)
{
    if (error_.empty())
        error_ = reason;
    discard();
    return false;
}

void SaveFile::discard()
{
    // A file dropped unfinished may hold gigabytes: freeing them (at the last close) and ending a
    // flush under way happen on a thread of their own, so that the caller, the window above all,
    // never waits for them. Its name, if it has one, goes at once.
    if (!temp_.empty())
        ::unlinkat(dirfd_, temp_.c_str(), 0);
    temp_.clear();
    if (slot_ >= 0)
        cleanupslots[slot_].state.store(slotfree, std::memory_order_release);
    slot_ = -1;
    if (fd_ >= 0 || flusher_) {
        std::shared_ptr<Flusher> flusher(std::move(flusher_));
        const int fd = fd_;
        try {
            std::thread([flusher, fd]() mutable {
                flusher.reset();  // before the file it flushes is closed
                if (fd >= 0)
                    ::close(fd);
            }).detach();
        } catch (const std::system_error&) {
            flusher.reset();
            if (fd >= 0)
                ::close(fd);
        }
    }
    fd_ = -1;
    if (dirfd_ >= 0)
        ::close(dirfd_);
    dirfd_ = -1;
}

}  // namespace fileio
