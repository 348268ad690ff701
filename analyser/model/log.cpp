#include "analyser/model/log.h"

#include <cstdarg>

#include "analyser/model/windows.h"
#include "core/text/format.h"
#include "core/text/printable.h"
#include "platform/convert.h"

void logprintf(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    // A line longer than any fixed buffer (a long path, say) is kept whole; a control character that
    // outside text brings in (a line feed in a file name) shows as '?', so one call stays one line.
    fmessages->tty1->appendLine(strings::printable(strings::vformat(fmt, ap)));
    va_end(ap);
}
