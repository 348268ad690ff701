#pragma once
// Path resolution for the files the programs write, and the same-file check built on it. A name is
// resolved one folder at a time, relative to open folders, so that every link met is followed only
// where the kernel would follow it for this user.
#include <string>
#include <sys/stat.h>

namespace fileio {

// Whether two names denote the same file: the same text; for an existing second file, the same
// device and inode as the first (through any link or spelling); for an absent one, the same name in
// the same folder once links and "." and ".." are resolved. Letter case is never ignored.
bool samefile(const std::string& a, const std::string& b);

// For SaveFile and this folder's own use.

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
    void reset(int fd = -1);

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

// Resolves `path` to the place a save of it writes: every folder is opened by the kernel relative to
// the one before it, with O_NOFOLLOW, so that each link met (in the folders or at the end) is seen
// and followed only as the kernel would follow it for this user (fs.protected_symlinks), and "..",
// taken by the kernel from the open folder, is the real parent. A link that stands for the file
// itself is followed only in a folder of the user or of root, and in a sticky world-writable folder
// only when the user owns it; no link is followed out of a kernel pseudo-filesystem, and a place on
// one is refused. Returns "" with `p` filled, or the reason.
std::string resolve(const std::string& path, Place& p);

}  // namespace fileio
