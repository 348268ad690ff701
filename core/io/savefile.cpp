#include "core/io/savefile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "core/io/cleanup.h"
#include "core/io/flusher.h"
#include "core/io/openpolicy.h"
#include "core/io/paths.h"

namespace fileio {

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

constexpr const char* otherowner = "Permission denied: the file belongs to another user";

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
        return refuse(notregularreason);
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
                setslotlive(slot_);
            if (fd_ < 0 && slot_ >= 0)
                freeslot(slot_);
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
                    setslotlive(slot_);
            } else {
                const int err = errno;
                if (slot_ >= 0)
                    freeslot(slot_);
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
        freeslot(slot_);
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
