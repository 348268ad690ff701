#pragma once
// The analyser's log lines kept while one lives, instead of going to standard error.
#include <string>
#include <vector>

#include "analyser/model/log.h"

namespace tessik {

class LogCapture {
public:
    LogCapture()
    {
        setlogblocksink(nullptr);
        setlogsink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { setlogsink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The last line logged ("" for none).
    std::string last() const { return lines.empty() ? std::string() : lines.back(); }

    std::vector<std::string> lines;
};

}  // namespace tessik
