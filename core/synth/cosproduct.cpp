#include "core/synth/cosproduct.h"

#include <bit>
#include <cmath>

#include "core/synth/synthesis.h"

namespace vobrin {

namespace {

// pi/2 in four parts; the first three have at most 27 significant bits, so their products with a
// quadrant count below 2^26 are exact, and the four sum to pi/2 within 2e-43.
constexpr double pio2a = 0x1.921fb54p+0;
constexpr double pio2b = 0x1.10b461p-30;
constexpr double pio2c = 0x1.a62633p-58;
constexpr double pio2d = 0x1.45c06e0e68948p-86;
constexpr double twooverpi = 0x1.45f306dc9c883p-1;
constexpr double roundshift = 0x1.8p52;  // adding and removing it rounds to the nearest integer

// The polynomials of cos and sin on [-pi/4, pi/4], as written in fdlibm.
double kernelcos(double r)
{
    const double z = r * r;
    const double p = z *
        (4.16666666666666019037e-02 +
         z *
             (-1.38888888888741095749e-03 +
              z *
                  (2.48015872894767294178e-05 +
                   z *
                       (-2.75573143513906633035e-07 +
                        z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
    return 1.0 - 0.5 * z + z * p;
}

double kernelsin(double r)
{
    const double z = r * r;
    const double p = -1.66666666666666324348e-01 +
        z *
            (8.33333333332248946124e-03 +
             z *
                 (-1.98412698298579493134e-04 +
                  z *
                      (2.75573137070700676789e-06 +
                       z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10))));
    return r + r * z * p;
}

}  // namespace

double quickcos(double x)
{
    const double n = (x * twooverpi + roundshift) - roundshift;
    // x - n * pio2a is exact (the two lie within a factor of two of each other, or n is 0); each
    // later step rounds once, on a value below 1.
    const double r = ((x - n * pio2a) - n * pio2b) - n * pio2c - n * pio2d;
    // Quadrants 0 and 2 take the cosine polynomial, 1 and 3 the sine; 1 and 2 negate. Chosen without
    // branches: the quadrants of successive samples follow no pattern a branch could learn.
    const auto q = static_cast<std::uint64_t>(static_cast<std::int64_t>(n));
    const double c = kernelcos(r), s = kernelsin(r);
    const std::uint64_t sine = 0 - (q & 1);            // all ones in quadrants 1 and 3
    const std::uint64_t negate = ((q + 1) & 2) << 62;  // the sign bit in quadrants 1 and 2
    const std::uint64_t v = (std::bit_cast<std::uint64_t>(s) & sine) | (std::bit_cast<std::uint64_t>(c) & ~sine);
    return std::bit_cast<double>(v ^ negate);
}

std::int16_t cos16(double x, double a)
{
    if (std::fabs(x) < quickcoslimit && std::fabs(a) < 4.0e9) {
        const double p = quickcos(x) * a;
        // The C library's cos lies within quickcoserror of the quick one too, so its product with a
        // lies within e of p (the roundings of the products are covered many times over). When both
        // ends of that span truncate to the same integer, so does the C library's product.
        const double e = std::fabs(a) * (2 * quickcoserror) + std::fabs(p) * 0x1p-50;
        const auto lo = static_cast<std::int64_t>(p - e);
        const auto hi = static_cast<std::int64_t>(p + e);
        if (lo == hi)
            return wrap16(lo);
    }
    return to16(std::cos(x) * a);
}

}  // namespace vobrin
