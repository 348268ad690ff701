/*
 * Turns a name into a checked descriptor and then a stream; each failure returns through one
 * helper that reports why.
 */
#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

File refuse(std::string* why, const char* reason)
{
    if (why)
        *why = reason;
    return nullptr;
}

}  // namespace

File openregular(const std::string& name, std::string* why)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refuse(why, std::strerror(errno));
    struct stat st;
    // Asks the descriptor, not the name, so the file checked is the file read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return refuse(why, folder ? std::strerror(EISDIR) : "not a regular file");
    }
    // Reads of a regular file never wait; clearing the flag keeps stdio's behaviour plain.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        // Saved first, since close() may overwrite errno.
        const int err = errno;
        ::close(fd);
        return refuse(why, std::strerror(err));
    }
    // The stream now owns fd: fclose closes both.
    return File(f);
}

}  // namespace plat
