#pragma once
// What the filter writes: the conversion of filtered values into samples, and the check that the
// output does not name the input. (Its header is wavheader.)
#include <cstdint>
#include <string>

// The integer whose low b bytes are written for the filtered value y: y clamped to -M..M
// (M = 127 for b = 1, otherwise 32767), 128 added for b = 1, truncated toward zero. So -0.7 in
// 16 bits is written 0 and -0.5 in 8 bits the byte 127. A value that is not a number is written as
// silence (0, or the byte 128).
int outputsample(double y, int b);

// The sample value of a written integer, read back the way the input is read: byte - 128 for b = 1.
int writtenvalue(int written, int b);

// Whether two file names denote the same file: the same text in any letter case, the same file on
// disk (also through links), or the same absolute path once ".", ".." and links are resolved,
// compared in any letter case.
bool samefile(const std::string& a, const std::string& b);
