#pragma once
// Helpers shared by the test executables.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Replaces the application's exception display by a recorder; the messages are kept in order.
void installExceptionRecorder();
std::vector<std::string>& shownExceptions();

// Runs the event loop until nothing is pending (paints, queued calls).
void settle();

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
bool fileExists(const std::string& path);

// A minimal PCM WAV file (44-byte header) with the given samples; bits is 8 or 16.
std::vector<std::uint8_t> makeWav(const std::vector<int>& samples, unsigned rate, int bits);

}  // namespace testsupport
