#pragma once
// The synthesis spends most of its time in cosines, and only ever keeps the integer part of a
// cosine times an amplitude. cos16 finds that integer with a quick cosine whenever the quick value
// decides it beyond doubt, and asks the C library's cos otherwise, so that its result is always
// the one the C library's cos gives.
#include <cstdint>

namespace vobrin {

// Exactly to16(std::cos(x) * a): the product truncated toward zero, its low 16 bits as a signed
// value (see to16).
std::int16_t cos16(double x, double a);

// The quick cosine, for |x| below quickcoslimit: x reduced by pi/2 in four exact-product steps,
// then the sine or cosine polynomial of the quadrant. Its distance from the true cosine stays far
// below quickcoserror (a test measures it against the C library's cos).
double quickcos(double x);
inline constexpr double quickcoslimit = 1.0e8;  // the quadrant count stays below 2^26
inline constexpr double quickcoserror = 1.0e-12;

}  // namespace vobrin
