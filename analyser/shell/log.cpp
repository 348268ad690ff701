#include "shell/log.h"

#include <cstdarg>

#include "platform/convert.h"
#include "shell/windows.h"

void logprintf(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    // A line longer than any fixed buffer (a long path, say) is kept whole.
    fmessages->tty1->appendLine(plat::vformat(fmt, ap));
    va_end(ap);
}
