#pragma once
// Opening files by name without ever waiting on them, and writing them so that nothing of a user's
// file is lost. Plain POSIX, no toolkit: every path of both programs that reads a file by name (a
// signal, a filter file, a sound, the palette) goes through openregular, so that a pipe, a folder or a
// device named by the user is refused at once instead of blocking the window inside open() or being
// read as endless bytes; every file they write goes through SaveFile.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace fileio {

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

// Writes a file by name so that the name holds either its old content or the whole new one, never
// a part of it. The bytes go to a temporary file in the target's folder; commit() moves it over the
// target only when every write, the flush to disk and the close succeeded. On any failure, and when
// the object goes away without a commit, the temporary file is removed and the target is untouched.
//
// The target must be a regular file or absent: a folder, a pipe or a device is refused by open()
// before anything is created. A symbolic link is followed, and the real file is replaced in its own
// folder, so the link stays a link. A new file gets the usual mode 0666 less the umask; an existing
// file keeps its mode (and, where the system allows, its owner and group).
class SaveFile {
public:
    SaveFile() = default;
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;
    ~SaveFile();

    // Checks the target and creates the temporary file. False, with the reason in `why` when given
    // ("Is a directory", "not a regular file", "Permission denied", "No such file or directory"...),
    // when the file cannot be written.
    bool open(const std::string& name, std::string* why = nullptr);

    // Appends n bytes. False once any write has failed (the system's reason is in error()); nothing
    // more is written after a failure.
    bool write(const void* data, std::size_t n);

    // Flushes the bytes to disk, closes and renames the temporary file over the target. False, with
    // the reason in `why`, when any step or an earlier write failed; the temporary file is then gone.
    bool commit(std::string* why = nullptr);

    // The reason of the first failure ("" while there is none).
    const std::string& error() const { return error_; }

private:
    bool create(const std::string& name);
    bool fail(int err);
    void discard();

    int fd_ = -1;
    std::string temp_;    // the temporary file, "" when there is none
    std::string target_;  // the real file it replaces (links followed)
    std::string error_;
};

}  // namespace fileio
