#pragma once
// Text-to-number conversions of the edit fields and the number writers used for field texts and log lines.
#include <cstdarg>
#include <stdexcept>
#include <string>

namespace strings {

// Raised when a field's text is not a number; the message names the text.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whole text as a decimal integer (blanks around it allowed, 32-bit signed range).
// Throws ConversionError: "'2.5' is not a valid integer value".
int strtoint(const std::string& text);

// Whole text as a decimal real number in the C locale (blanks around it allowed; no inf or nan).
// Throws ConversionError: "'abc' is not a valid floating point value".
double strtofloat(const std::string& text);

// "%lg": six significant digits.
std::string fmtlg(double v);

// "%d".
std::string fmtd(long long v);

// A value that is whole and fits 64 bits is written in full ("1499999"); any other with "%lg".
// Used for sample numbers and counts.
std::string fmtcount(double v);

}  // namespace strings
