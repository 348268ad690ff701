#include "shell/log.h"

#include <cstdarg>

#include "core/text/format.h"
#include "core/text/printable.h"
#include "platform/convert.h"
#include "shell/windows.h"

void logprintf(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    // A line longer than any fixed buffer (a long path, say) is kept whole; a control character that
    // outside text brings in (a line feed in a file name) shows as '?', so one call stays one line.
    fmessages->tty1->appendLine(strings::printable(strings::vformat(fmt, ap)));
    va_end(ap);
}

void logreason(const std::string& name, const std::string& why)
{
    logprintf("%s: %s", name.c_str(), why.c_str());
}

void logchanged(const std::string& name)
{
    logprintf("The file %s has changed since it was read; read it again", name.c_str());
}
