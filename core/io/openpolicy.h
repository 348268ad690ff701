#pragma once
// Opening files by name without ever waiting on them. Plain POSIX, no toolkit: every path of both
// programs that reads a file by name (a signal, a filter file, a sound, the palette) goes through
// openregular, so that a pipe, a folder, a device or a file of the kernel's own filesystems named by
// the user is refused at once instead of blocking the window inside open() or read().
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace fileio {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
// An open stream closed when the owner goes out of scope.
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens `name` for binary reading. The open never blocks and the stream stays non-blocking, so a
// read that would wait fails instead (ferror set, errno EAGAIN). The result is kept only if it is a
// regular file outside the kernel's pseudo-filesystems (proc, sys, debugfs, cgroup...), whose
// "files" may block or never end. Returns nullptr on failure and, when `why` is given, the reason:
// the system's own words for the open's error ("No such file or directory", "Permission denied",
// "Is a directory"), notregularreason for a pipe, a device or a socket, or pseudofilereason.
File openregular(const std::string& name, std::string* why = nullptr);

// The reason openregular and SaveFile give for a file of a kernel pseudo-filesystem.
extern const char* const pseudofilereason;
// The reason they give for a pipe, a device or a socket: "not a regular file".
extern const char* const notregularreason;

// Whether the open file or folder `fd` lies on one of the kernel's own filesystems (proc, sysfs,
// debugfs, cgroup, pipes and sockets...): their files are views of kernel state, never a user's
// document, and are neither read nor written. False when the system cannot tell.
bool pseudofilesystem(int fd);

// What a reader saw of a file: which file it was (device and inode) and its size and modification
// time. A later reader compares its own with it to tell whether the file is still the one read.
struct FileIdentity {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = -1;  // -1: nothing identified
    std::int64_t mtimesec = 0, mtimensec = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of an open stream; size -1 when the system cannot tell.
FileIdentity identity(std::FILE* f);

}  // namespace fileio
