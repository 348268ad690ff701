/*
 * Turns filter parameters into biquad sections and the text of a filter file. designrefusal comes
 * first, since designfilter does not check its input. For each section designfilter picks a Q,
 * cookbook gives the normalised transfer function, section rewrites it in powers of z - 1 and
 * asfile passes it through text. filterfiletext writes the result in the layout parsefilterfile
 * reads, and cascaderesponse evaluates it at one frequency.
 */
#include "core/dsp/design.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double pi = 3.14159265358979323846;

struct Bilinear {
    double b0, b1, b2, a1, a2;  // normalised by a0
};

// q must be above 0 and freq strictly between 0 and rate / 2: alpha is then positive and a0 is
// above 0 for the division at the end.
Bilinear cookbook(DesignKind kind, double rate, double freq, double q, double gain)
{
    const double w0 = 2 * pi * freq / rate;
    const double cw = std::cos(w0), sw = std::sin(w0);
    const double alpha = sw / (2 * q);
    // The square root of the linear gain, which peak and the shelves apply twice: at 6 dB A is
    // about 1.41 and A * A about 2.
    const double A = std::pow(10.0, gain / 40);
    double b0 = 0, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (kind) {
    case DesignKind::lowpass:
        b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
        a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case DesignKind::highpass:
        b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
        a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case DesignKind::bandpass:  // constant 0 dB peak gain
        b0 = alpha, b1 = 0, b2 = -alpha;
        a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case DesignKind::notch:
        b0 = 1, b1 = -2 * cw, b2 = 1;
        a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case DesignKind::peak:
        // At the centre the gain is (alpha * A) / (alpha / A) = A * A; at 0 dB numerator and
        // denominator agree and the section changes nothing.
        b0 = 1 + alpha * A, b1 = -2 * cw, b2 = 1 - alpha * A;
        a0 = 1 + alpha / A, a1 = -2 * cw, a2 = 1 - alpha / A;
        break;
    case DesignKind::lowshelf: {
        // The gain is A * A at 0 Hz and 1 at half the rate; highshelf mirrors this by changing the
        // sign of cw and of the middle terms.
        const double r = 2 * std::sqrt(A) * alpha;
        b0 = A * ((A + 1) - (A - 1) * cw + r), b1 = 2 * A * ((A - 1) - (A + 1) * cw),
        b2 = A * ((A + 1) - (A - 1) * cw - r);
        a0 = (A + 1) + (A - 1) * cw + r, a1 = -2 * ((A - 1) + (A + 1) * cw), a2 = (A + 1) + (A - 1) * cw - r;
        break;
    }
    case DesignKind::highshelf: {
        const double r = 2 * std::sqrt(A) * alpha;
        b0 = A * ((A + 1) + (A - 1) * cw + r), b1 = -2 * A * ((A - 1) + (A + 1) * cw),
        b2 = A * ((A + 1) + (A - 1) * cw - r);
        a0 = (A + 1) - (A - 1) * cw + r, a1 = 2 * ((A - 1) - (A + 1) * cw), a2 = (A + 1) - (A - 1) * cw - r;
        break;
    }
    }
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

BiquadCoefficients section(const Bilinear& s)
{
    BiquadCoefficients k;
    // A low-pass at a quarter of the rate with Q 0.707 has b = 0.293, 0.586, 0.293, a1 = 0 and a2
    // = 0.172, hence F = 2, C = 1.172, H = -0.293, B = -1.172 and L = -1. The gain at 0 Hz is -L,
    // here 1.
    k.a = 1;
    k.f = 2 + s.a1;
    k.c = 1 + s.a1 + s.a2;
    k.h = -s.b0;
    k.b = -(2 * s.b0 + s.b1);
    // C is 0 only for a pole at z = 1, which no stable section of a frequency above 0 has.
    k.l = k.c != 0 ? -(s.b0 + s.b1 + s.b2) / k.c : 0;
    return k;
}

// Every coefficient as the file holds it: written with 17 digits and read back.
double asfile(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    // Adding 0.0 turns -0 into 0: a high-pass has b0 + b1 + b2 = 0, so its L would otherwise be
    // written as -0.
    return std::strtod(text, nullptr) + 0.0;
}

}  // namespace

bool designkind(const std::string& name, DesignKind& kind)
{
    // Names are compared with designkindname's, so a new kind needs an entry both here and in that
    // switch; kind is untouched when no name fits.
    for (DesignKind k : {DesignKind::lowpass, DesignKind::highpass, DesignKind::bandpass, DesignKind::notch,
                         DesignKind::peak, DesignKind::lowshelf, DesignKind::highshelf})
        if (name == designkindname(k)) {
            kind = k;
            return true;
        }
    return false;
}

const char* designkindname(DesignKind kind)
{
    switch (kind) {
    case DesignKind::lowpass: return "lowpass";
    case DesignKind::highpass: return "highpass";
    case DesignKind::bandpass: return "bandpass";
    case DesignKind::notch: return "notch";
    case DesignKind::peak: return "peak";
    case DesignKind::lowshelf: return "lowshelf";
    case DesignKind::highshelf: return "highshelf";
    }
    return "";
}

bool designhasgain(DesignKind kind)
{
    return kind == DesignKind::peak || kind == DesignKind::lowshelf || kind == DesignKind::highshelf;
}

std::string designrefusal(const DesignParams& p)
{
    char line[200];
    // isfinite is needed because a NaN would pass the comparisons; the rate is tested first, as it
    // limits the frequency.
    if (!std::isfinite(p.rate) || p.rate <= 0)
        return "the sampling rate must be a positive number of hertz";
    if (!std::isfinite(p.freq) || p.freq <= 0 || p.freq >= p.rate / 2) {
        std::snprintf(line, sizeof line, "the frequency must lie above 0 and below half the sampling rate (%g Hz)",
                      p.rate / 2);
        return line;
    }
    // 0 passes, since designfilter takes it as the default Q.
    if (!std::isfinite(p.q) || p.q < 0)
        return "Q must be a positive number";
    if (!std::isfinite(p.gain))
        return "the gain must be a number of decibels";
    if (p.sections < 1 || p.sections > BiquadCascade::maxsections) {
        std::snprintf(line, sizeof line, "the sections must number 1 to %d", BiquadCascade::maxsections);
        return line;
    }
    return "";
}

std::vector<BiquadCoefficients> designfilter(const DesignParams& p)
{
    std::vector<BiquadCoefficients> out;
    const bool butterworth = p.q == 0 && (p.kind == DesignKind::lowpass || p.kind == DesignKind::highpass);
    const int n = p.sections;
    // With n = 2 the Butterworth Qs are 0.541 and 1.307, whose product 0.707 is the 3 dB drop at
    // the frequency; two equal sections of Q 0.707 would drop 6 dB there.
    for (int k = 0; k < n; ++k) {
        // The poles of a Butterworth filter of order 2n in conjugate pairs: Q_k = 1 / (2 cos((2k + 1) pi / 4n)).
        const double q = butterworth ? 1 / (2 * std::cos((2 * k + 1) * pi / (4 * n)))
            : p.q > 0                ? p.q
                                     : 1 / std::sqrt(2.0);
        BiquadCoefficients s = section(cookbook(p.kind, p.rate, p.freq, q, p.gain));
        s = {asfile(s.a), asfile(s.c), asfile(s.f), asfile(s.l), asfile(s.b), asfile(s.h)};
        out.push_back(s);
    }
    return out;
}

std::string filterfiletext(double rate, const std::vector<BiquadCoefficients>& sections)
{
    char line[512];
    std::snprintf(line, sizeof line, "SR=%.17g\nBiquads %zu\n", rate, sections.size());
    std::string text = line;
    int j = 1;
    for (const BiquadCoefficients& s : sections) {
        // The blank after each '=' matters: a label runs to the next blank and would otherwise
        // swallow its number.
        std::snprintf(line, sizeof line, "A%d= %.17g C%d= %.17g F%d= %.17g L%d= %.17g B%d= %.17g H%d= %.17g\n", j, s.a,
                      j, s.c, j, s.f, j, s.l, j, s.b, j, s.h);
        text += line;
        ++j;
    }
    return text;
}

std::complex<double> cascaderesponse(const std::vector<BiquadCoefficients>& sections, double f, double rate)
{
    const std::complex<double> z = std::polar(1.0, 2 * pi * f / rate);
    const std::complex<double> w = z - 1.0;
    // Starting from 1 gives an empty cascade the response of a plain pass-through.
    std::complex<double> t = 1;
    for (const BiquadCoefficients& s : sections)
        t *= -(s.h * w * w + s.a * s.b * w + s.a * s.c * s.l) / (w * w + s.a * s.f * w + s.a * s.c);
    return t;
}
