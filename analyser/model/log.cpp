#include "analyser/model/log.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "core/text/format.h"
#include "core/text/printable.h"

namespace {

LogSink& sink()
{
    static LogSink s;
    return s;
}

LogBlockSink& blocksink()
{
    static LogBlockSink s;
    return s;
}

// The lines of the innermost LogBlock alive, or nullptr.
std::vector<std::string>*& collecting()
{
    static std::vector<std::string>* c = nullptr;
    return c;
}

void sendline(const std::string& line)
{
    if (sink())
        sink()(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

void setlogsink(LogSink s)
{
    sink() = std::move(s);
}

void setlogblocksink(LogBlockSink s)
{
    blocksink() = std::move(s);
}

LogBlock::LogBlock() : outer_(collecting())
{
    collecting() = &lines_;
}

LogBlock::~LogBlock()
{
    collecting() = outer_;
    if (outer_) {
        for (std::string& l : lines_)
            outer_->push_back(std::move(l));
    } else if (blocksink()) {
        blocksink()(std::move(lines_));
    } else {
        for (const std::string& l : lines_)
            sendline(l);
    }
}

void logprintf(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    // A line longer than any fixed buffer (a long path, say) is kept whole; a control character that
    // outside text brings in (a line feed in a file name) shows as '?', so one call stays one line.
    const std::string line = strings::printable(strings::vformat(fmt, ap));
    va_end(ap);
    if (collecting())
        collecting()->push_back(line);
    else
        sendline(line);
}

void logreason(const std::string& name, const std::string& why)
{
    logprintf("%s: %s", name.c_str(), why.c_str());
}

void logchanged(const std::string& name)
{
    logprintf("The file %s has changed since it was read; read it again", name.c_str());
}
