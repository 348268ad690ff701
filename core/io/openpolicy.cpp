#include "core/io/openpolicy.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace fileio {

const char* const pseudofilereason = "a file of a kernel pseudo-filesystem (such as /proc or /sys)";
const char* const notregularreason = "not a regular file";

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
        return refuse(folder ? std::strerror(EISDIR) : notregularreason);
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

}  // namespace fileio
