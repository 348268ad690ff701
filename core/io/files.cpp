#include "core/io/files.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileio {

namespace {

File refuse(std::string* why, const char* reason)
{
    if (why)
        *why = reason;
    return nullptr;
}

constexpr const char* notregular = "not a regular file";

// The folder part of a path ("." for a bare name) and the name within it.
std::string folderof(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameof(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows `path` through symbolic links to the file they lead to, which may be absent. Returns 0
// with `real` and, when the file exists, its status in `st` (`exists` set); otherwise an errno value.
int followlinks(const std::string& path, std::string& real, struct stat& st, bool& exists)
{
    real = path;
    exists = false;
    for (int hops = 0;; ++hops) {
        if (::lstat(real.c_str(), &st) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode)) {
            exists = true;
            return 0;
        }
        if (hops == 40)
            return ELOOP;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(real.c_str(), target, sizeof target);
        if (n < 0)
            return errno;
        if (static_cast<std::size_t>(n) == sizeof target)
            return ENAMETOOLONG;
        const std::string link(target, static_cast<std::size_t>(n));
        real = !link.empty() && link.front() == '/' ? link : folderof(real) + "/" + link;
    }
}

// A name for the temporary file that is unlikely to be taken: the target's name with a suffix made
// from the process, a counter and the clock.
std::string tempname(const std::string& target, unsigned attempt)
{
    static std::atomic<unsigned> counter{0};
    const auto now = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    const unsigned long long mix = now * 0x9E3779B97F4A7C15ull ^ (static_cast<unsigned long long>(::getpid()) << 20) ^
        (counter++ * 0x85EBCA6Bu) ^ attempt;
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%08llx.tmp", mix & 0xFFFFFFFFull);
    // Keep the whole name within the usual limit of 255 bytes.
    return folderof(target) + "/." + nameof(target).substr(0, 200) + suffix;
}

}  // namespace

File openregular(const std::string& name, std::string* why)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refuse(why, std::strerror(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return refuse(why, folder ? std::strerror(EISDIR) : "not a regular file");
    }
    // Reads of a regular file never wait; clearing the flag keeps stdio's behaviour plain.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        const int err = errno;
        ::close(fd);
        return refuse(why, std::strerror(err));
    }
    return File(f);
}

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
    struct stat st;
    bool exists = false;
    if (const int err = name.empty() ? ENOENT : followlinks(name, target_, st, exists))
        return fail(err);
    if (exists && S_ISDIR(st.st_mode))
        return fail(EISDIR);
    if (exists && !S_ISREG(st.st_mode)) {
        error_ = notregular;
        return false;
    }
    // A file the user may not write is not replaced either.
    if (exists && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)
        return fail(errno);
    // A new file gets 0666 less the umask from the system itself.
    for (unsigned attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = tempname(target_, attempt);
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        const int err = errno;
        temp_.clear();  // not created: nothing to remove
        return fail(err);
    }
    if (exists) {
        // The replacement takes the old file's owner (where allowed) and mode.
        (void)!::fchown(fd_, st.st_uid, st.st_gid);
        (void)!::fchmod(fd_, st.st_mode & 07777);
    }
    return true;
}

bool SaveFile::write(const void* data, std::size_t n)
{
    if (fd_ < 0)
        return false;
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
    return true;
}

bool SaveFile::commit(std::string* why)
{
    bool ok = fd_ >= 0;
    if (ok && ::fsync(fd_) != 0)
        ok = fail(errno);
    if (ok) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            ok = fail(errno);
    }
    if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0)
        ok = fail(errno);
    if (ok)
        temp_.clear();
    if (!ok && error_.empty())
        error_ = std::strerror(EBADF);  // nothing was opened
    if (why && !ok)
        *why = error_;
    return ok;
}

bool SaveFile::fail(int err)
{
    if (error_.empty())
        error_ = std::strerror(err);
    discard();
    return false;
}

void SaveFile::discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
}

}  // namespace fileio
