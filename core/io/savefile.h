#pragma once
// Writing files so that nothing of a user's file is lost: every file both programs write goes
// through SaveFile. Plain POSIX, no toolkit.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace fileio {

// Writes a file by name so that the name holds either its old content or the whole new one, never
// a part of it. commit() gives the new file the target's name only when every write and the flush
// to disk succeeded. On any failure, when the object goes away without a commit, and when the
// program ends in any way meanwhile, nothing is left of the new file and the target is untouched.
//
// The new file has no name while it is written (O_TMPFILE in the target's folder), so that no other
// user can open it and even a kill leaves nothing behind; commit() links it under the target's name,
// or beside it and renames it over the target at once. Where the filesystem cannot make a file
// without a name, it is a hidden file of mode 0600 that takes its final mode when whole and that
// SIGTERM, SIGINT or SIGHUP (where those still have their default action) remove (cleanup.h). A
// large file is flushed to disk on the way (flusher.h). A file dropped unfinished is freed on a thread
// of its own: the caller never waits for its blocks.
//
// The name is resolved with the kernel's checks, relative to open folders (paths.h): a symbolic link is
// followed only where the kernel's protection of links in shared folders (fs.protected_symlinks)
// would follow it for this user, never through or into a kernel pseudo-filesystem such as /proc or
// /sys. A link that stands for the file itself is held to more: it is followed only in a folder of
// the user or of root, and in a sticky world-writable folder only when the user owns it, since the
// save writes where it leads. The real file is then replaced in its own folder, so a link stays a
// link.
//
// The target must be a regular file or absent: a folder, a pipe or a device is refused before
// anything is created. A file owned by another user is not replaced (the replacement could not
// keep its owner), except by a user who may give it that owner (root), and not even by root in a
// sticky folder that others may write, unless it belongs to the folder's owner (as the kernel's
// fs.protected_regular refuses). A new file gets the usual mode 0666 less the umask; an existing
// file keeps its mode and, where the system allows, its group and owner; the new file never has more
// permission than it will have in the end.
class Flusher;

class SaveFile {
public:
    SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;
    ~SaveFile();

    // Checks the target and creates the temporary file. False, with the reason in `why` when given
    // ("Is a directory", "not a regular file", "Permission denied", "No such file or directory", a
    // refused link or owner...), when the file cannot be written.
    bool open(const std::string& name, std::string* why = nullptr);

    // Appends n bytes. False once any write has failed (the system's reason is in error()); nothing
    // more is written after a failure.
    bool write(const void* data, std::size_t n);

    // Flushes the bytes written so far to disk, the slow step of a large file, so that a long run can
    // still be stopped after it and before commit(). False, the temporary file gone, on failure.
    bool sync();

    // Flushes the bytes to disk (unless sync() did since the last write), closes and renames the temporary file over
    // the target. False, with the reason in `why`, when any step or an earlier write failed; the temporary file is then
    // gone.
    bool commit(std::string* why = nullptr);

    // The reason of the first failure ("" while there is none).
    const std::string& error() const { return error_; }

private:
    bool create(const std::string& name);
    bool fail(int err);
    bool refuse(const char* reason);
    void discard();

    bool stopflusher();

    bool unnamed_ = false;  // the temporary file has no name (O_TMPFILE)
    unsigned mode_ = 0600;  // the mode the file has in the end

    int dirfd_ = -1;                             // the real target's folder, once resolved
    std::string name_;                           // the target's name in that folder
    int fd_ = -1;                                // the temporary file
    bool synced_ = false;                        // on disk as far as written
    std::uint64_t written_ = 0, startedto_ = 0;  // bytes written; those sent on to the disk
    std::uint64_t flushedto_ = 0;                // those whose flush was asked for
    std::string temp_;                           // its name in the folder, "" when there is none
    int slot_ = -1;                              // its entry in the list that the signal handler removes
    std::string error_;
    std::unique_ptr<Flusher> flusher_;  // a large file's flushes while it is written
};

// For tests: a filesystem without files that have no name (the hidden temporary file instead), and
// a call made in commit() once the file is whole and flushed, just before it gets its name.
namespace testing {
void usenamedtemporaries(bool on);
void setcommithook(std::function<void()> hook);
}  // namespace testing

}  // namespace fileio
