#pragma once
// What the filter writes: the conversion of filtered values into samples, and the check that the
// output does not name the input. (Its header is wavheader.)
#include <cstddef>
#include <cstdint>
#include <string>

// The integer whose low b bytes are written for the filtered value y: y clamped to -M..M, M the
// largest sample of b bytes (127, 32767, 8388607 or 2147483647 for b = 1 to 4, see samplemax), 128
// added for b = 1, truncated toward zero. So -0.7 in 16 bits is written 0 and -0.5 in 8 bits the
// byte 127. A value that is not a number is written as silence (0, or the byte 128).
int outputsample(double y, int b);

// The bytes written for y[0..n-1]: outputsample's integer of each, its low byte for b = 1, its three
// or four bytes little-endian for b = 3 or 4, its two bytes little-endian otherwise; b * n bytes in
// all (2 * n for a b outside 1..4).
void outputbytes(const double* y, std::size_t n, int b, std::uint8_t* out);

// The sample value of a written integer, read back the way the input is read: byte - 128 for b = 1.
int writtenvalue(int written, int b);

// Whether two file names denote the same file: the same text, the same file on disk (device and
// inode, also through links and other spellings), or for an output that does not exist yet the same
// name in the same folder once ".", ".." and links are resolved. Letter case counts, as it does for
// the system: "a.wav" and "A.wav" are two files unless the filesystem makes them one.
bool samefile(const std::string& a, const std::string& b);
