#pragma once
// printf-style formatting into a string of any length: the one helper behind every log line and
// message of both programs.
#include <cstdarg>
#include <string>

namespace strings {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char* fmt, va_list ap);

}  // namespace strings
