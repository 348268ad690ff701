#pragma once
// Helpers for files in tests, shared by every test executable (the pure ones too: no toolkit here).
#include <sys/resource.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// A fresh temporary directory for the calling test, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> readFile(const std::string& path);
// The whole file as text (its bytes unchanged); empty when it cannot be read.
std::string readText(const std::string& path);
bool fileExists(const std::string& path);

// The names in a folder, sorted: what a case leaves behind there.
std::vector<std::string> listFolder(const std::string& path);

// Runs `action` and tells whether it waited on the named pipe `fifo`. A watchdog looks at where the
// acting thread sleeps in the kernel while the action runs; once it sleeps on the pipe (in an open()
// waiting for a partner, or in a read or a write of it), the watchdog opens both ends of the pipe
// itself and drains it, which releases the call: a fault then fails the test instead of hanging it.
// An action that is merely slow never counts as waiting (short of a guard of a minute, for a kernel
// that does not say where a thread sleeps).
bool waitsOnFifo(const std::string& fifo, const std::function<void()>& action);

// While alive, no file this process writes can grow beyond `bytes`: a write past that point fails
// with EFBIG ("File too large"), the way a full disk fails with ENOSPC. SIGXFSZ is ignored meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_;
    void (*oldhandler_)(int);
};

// A minimal PCM WAV file (the 44-byte header the programs write) with the given samples; bits is
// 8, 16, 24 or 32 (samples little-endian in that many bits, 8-bit ones offset by 128). The one WAV writer of the tests;
// files of any other layout are built with wavbytes.h.
std::vector<std::uint8_t> makeWav(const std::vector<int>& samples, unsigned rate, int bits);

}  // namespace testsupport
