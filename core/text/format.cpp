/*
 * Formats into a 256-byte stack buffer and repeats the work on the heap only when the result does
 * not fit; a formatting error gives an empty string.
 */
#include "core/text/format.h"

#include <cstdio>
#include <vector>

namespace strings {

std::string vformat(const char* fmt, va_list ap)
{
    va_list again;
    // The first vsnprintf uses up ap, so a second pass needs its own copy.
    va_copy(again, ap);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, fmt, ap);
    std::string out;
    if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else if (n > 0) {
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), fmt, again);
        out.assign(big.data(), static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}

std::string format(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string out = vformat(fmt, ap);
    va_end(ap);
    return out;
}

}  // namespace strings
