#pragma once
// Opening files by name without ever waiting on them. Plain POSIX, no toolkit: every path of both
// programs that reads a file by name (a signal, a filter file, a sound, the palette) goes through
// openregular, so that a pipe, a folder or a device named by the user is refused at once instead of
// blocking the window inside open() or being read as endless bytes.
#include <cstdio>
#include <memory>
#include <string>

namespace plat {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
// An open stream closed when the owner goes out of scope.
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens `name` for binary reading. The open itself never blocks (it is non-blocking, so a FIFO
// without a writer opens at once), and the result is kept only if it is a regular file. Returns
// nullptr on failure and, when `why` is given, the reason: the system's own words for the open's
// error ("No such file or directory", "Permission denied", "Is a directory") or "not a regular file"
// for a pipe, a device or a socket.
File openregular(const std::string& name, std::string* why = nullptr);

}  // namespace plat
