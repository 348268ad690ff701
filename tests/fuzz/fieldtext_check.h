#pragma once
// What must hold for any text typed into a field and converted to a number (strtoint, strtofloat):
// each either gives a value or raises ConversionError naming the text whole, and nothing else; blanks
// around the text change nothing; an accepted integer is also accepted as a real number of the same
// value; an accepted real number is finite, made only of the characters of a decimal number, and
// reads back the same from its own "%.17g" form. Shared by the libFuzzer target and the test that
// replays its corpus.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "core/text/convert.h"

namespace fuzzcheck {

// The conversion's value, or nothing when it raised ConversionError with the message that names the
// text; `broken` says what went wrong otherwise (another exception, or a message without the text).
template <class T, class Convert>
std::optional<T> converted(Convert convert, const std::string& text, const char* kind, std::string& broken)
{
    try {
        return convert(text);
    } catch (const strings::ConversionError& e) {
        // what() ends at a NUL byte in the text, as the message box that shows it would.
        const std::string message = "'" + text + "' is not a valid " + kind + " value";
        if (std::string(e.what()) != message.c_str())
            broken = std::string("the message does not name the text: ") + e.what();
    } catch (...) {
        broken = "an exception other than ConversionError";
    }
    return std::nullopt;
}

inline std::optional<int> asint(const std::string& text, std::string& broken)
{
    return converted<int>([](const std::string& t) { return strings::strtoint(t); }, text, "integer", broken);
}

inline std::optional<double> asreal(const std::string& text, std::string& broken)
{
    return converted<double>([](const std::string& t) { return strings::strtofloat(t); }, text, "floating point",
                             broken);
}

// Checks the conversions of one text; returns what broke, or "" when every invariant holds.
inline std::string fieldtext(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string broken;
    const std::optional<int> i = asint(text, broken);
    const std::optional<double> r = asreal(text, broken);
    const std::optional<int> iblank = asint(" \t" + text + "  ", broken);
    const std::optional<double> rblank = asreal("\t " + text + "\t", broken);
    if (!broken.empty())
        return broken;
    if (i != iblank || r.has_value() != rblank.has_value() || (r && *r != *rblank))
        return "blanks around the text change the outcome";
    if (i && (!r || *r != static_cast<double>(*i)))
        return "an integer that is not the same real number";
    if (i && asint(strings::fmtd(*i), broken) != i)
        return "an integer that does not read back from its own text";
    if (!r)
        return "";
    if (!std::isfinite(*r))
        return "a real number that is not finite";
    if (text.find_first_not_of("0123456789+-.eE \t") != std::string::npos)
        return "a real number read from a character no decimal number has";
    char again[40];
    std::snprintf(again, sizeof again, "%.17g", *r);
    const std::optional<double> back = asreal(again, broken);
    if (!back || *back != *r)
        return "a real number that does not read back from its own \"%.17g\" text";
    return "";
}

}  // namespace fuzzcheck
