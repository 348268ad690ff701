/*
 * Reads numbers from field texts and writes numbers as text. Both readers trim the text, check all
 * of it against a strict decimal form and only then call the C library, because strtoll and strtod
 * stop quietly at the first odd character and strtod also takes hexadecimal, "inf" and "nan". What
 * fails the check or the range throws ConversionError, quoting the text untrimmed.
 */
#include "core/text/convert.h"

#include "core/text/format.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace strings {

namespace {

// The text without surrounding blanks.
std::string trimmed(const std::string& text)
{
    auto b = text.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    auto e = text.find_last_not_of(" \t");
    return text.substr(b, e - b + 1);
}

bool isdigitc(char c)
{
    return c >= '0' && c <= '9';
}

// A plain decimal number: sign, digits with an optional point, optional exponent.
bool isdecimal(const std::string& t)
{
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < t.size() && isdigitc(t[i]))
        ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isdigitc(t[i]))
            ++i, ++digits;
    }
    // Digits on both sides of the point count together: "5." and ".5" pass, "." and "-" do not.
    if (digits == 0)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        size_t edigits = 0;
        while (i < t.size() && isdigitc(t[i]))
            ++i, ++edigits;
        if (edigits == 0)
            return false;
    }
    return i == t.size();
}

}  // namespace

int strtoint(const std::string& text)
{
    const std::string t = trimmed(text);
    size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    // A sign alone, or nothing at all, leaves no digit to read and is refused.
    bool ok = i < t.size();
    for (size_t k = i; k < t.size(); ++k)
        ok = ok && isdigitc(t[k]);
    if (ok) {
        errno = 0;
        long long v = std::strtoll(t.c_str(), nullptr, 10);
        // errno catches values beyond 64 bits, the comparison those that only exceed 32, such as
        // 2147483648.
        if (errno == 0 && v >= INT32_MIN && v <= INT32_MAX)
            return static_cast<int>(v);
    }
    throw ConversionError("'" + text + "' is not a valid integer value");
}

double strtofloat(const std::string& text)
{
    const std::string t = trimmed(text);
    if (isdecimal(t)) {
        // strtod follows the C locale's decimal point, which the program never changes.
        double v = std::strtod(t.c_str(), nullptr);
        // A well-formed text can still overflow: "1e999" becomes infinity and is refused.
        if (std::isfinite(v))
            return v;
    }
    throw ConversionError("'" + text + "' is not a valid floating point value");
}

std::string fmtlg(double v)
{
    return strings::format("%lg", v);
}

std::string fmtd(long long v)
{
    return strings::format("%lld", v);
}

std::string fmtcount(double v)
{
    // The bound lies below 2^63 (about 9.22e18), so the cast cannot overflow. "%lg" alone would
    // turn 1499999 into 1.5e+06.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e18)
        return strings::format("%lld", static_cast<long long>(v));
    return fmtlg(v);
}

}  // namespace strings
