#include "core/io/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

#include "core/io/openpolicy.h"

namespace fileio {

void Fd::reset(int fd)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

namespace {

constexpr const char* protectedlink =
    "Permission denied: a link in a shared folder that belongs to another user is not followed";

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

}  // namespace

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

}  // namespace fileio
