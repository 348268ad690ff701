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

}  // namespace

void setlogsink(LogSink s)
{
    sink() = std::move(s);
}

void logprintf(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    // A line longer than any fixed buffer (a long path, say) is kept whole; a control character that
    // outside text brings in (a line feed in a file name) shows as '?', so one call stays one line.
    const std::string line = strings::printable(strings::vformat(fmt, ap));
    va_end(ap);
    if (sink())
        sink()(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void logreason(const std::string& name, const std::string& why)
{
    logprintf("%s: %s", name.c_str(), why.c_str());
}

void logchanged(const std::string& name)
{
    logprintf("The file %s has changed since it was read; read it again", name.c_str());
}
