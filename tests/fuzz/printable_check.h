#pragma once
// What must hold for any bytes shown as text (a file name in a log line or a view, a word echoed to
// the terminal): no C0 or C1 control, DEL, line or paragraph separator and no bidirectional or
// zero-width control is left; each hidden character becomes one '?', so nothing grows; showing the
// shown text again changes nothing; and the terminal's form is well-formed UTF-8 throughout. The
// characters looked for are listed here on their own, not taken from the code under test. Shared by
// the libFuzzer target and the test that replays its corpus.
#include <cstdint>
#include <string>

#include "core/text/printable.h"

namespace fuzzcheck {

// The code point of the well-formed UTF-8 sequence at s[i] and its length; length 0 when there is
// none (a byte that is not UTF-8, an overlong form, a surrogate).
inline std::uint32_t utf8at(const std::string& s, std::size_t i, std::size_t& len)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    len = 0;
    if (b(0) < 0x80) {
        len = 1;
        return b(0);
    }
    std::size_t n = (b(0) & 0xE0) == 0xC0 ? 2 : (b(0) & 0xF0) == 0xE0 ? 3 : (b(0) & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size())
        return 0;
    std::uint32_t cp = b(0) & (0xFF >> (n + 1));
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80)
            return 0;
        cp = cp << 6 | (b(k) & 0x3F);
    }
    const std::uint32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    len = n;
    return cp;
}

// Characters that would break a line, move the cursor, or reorder or hide the text around them.
inline bool dangerous(std::uint32_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
        (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF ||
        c == 0x061C;
}

// What broke in one shown form (`whole`: every byte must be UTF-8), or "".
inline std::string shownform(const std::string& in, const std::string& out, bool whole)
{
    if (out.size() > in.size())
        return "the shown text is longer than the text";
    for (std::size_t i = 0; i < out.size();) {
        std::size_t len = 0;
        const std::uint32_t c = utf8at(out, i, len);
        if (len == 0) {
            if (whole)
                return "a byte that is not UTF-8 reaches the terminal";
            const auto byte = static_cast<unsigned char>(out[i]);
            if (byte < 0x20 || byte == 0x7F)
                return "a control byte is left";
            ++i;
            continue;
        }
        if (dangerous(c))
            return "a control or invisible format character is left";
        i += len;
    }
    return "";
}

inline std::string printabletext(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string log = strings::printable(text), terminal = strings::terminaltext(text);
    if (const std::string broken = shownform(text, log, false); !broken.empty())
        return "printable: " + broken;
    if (const std::string broken = shownform(text, terminal, true); !broken.empty())
        return "terminaltext: " + broken;
    if (strings::printable(log) != log || strings::terminaltext(terminal) != terminal)
        return "showing the shown text again changes it";
    if (strings::terminaltext(log) != terminal)
        return "the terminal's form differs from the log's beyond its bytes that are not UTF-8";
    return "";
}

}  // namespace fuzzcheck
