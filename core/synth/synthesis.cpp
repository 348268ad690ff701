#include "core/synth/synthesis.h"

#include <cmath>
#include <cstdlib>

#include "core/synth/cosproduct.h"

namespace vobrin {

// Largest rate whose byte rate (2 R) still fits the header's 32-bit field.
static constexpr double maxrate = 2147483647.0;

std::int64_t samplecount(const SynthParams& p)
{
    if (!(p.nsamples >= 1))
        return 0;
    if (p.nsamples >= static_cast<double>(maxsamples + 1))
        return maxsamples + 1;
    return static_cast<std::int64_t>(p.nsamples);
}

std::uint32_t samplingrate(const SynthParams& p)
{
    if (!(p.fs >= 1))
        return 0;
    if (p.fs >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(p.fs);
}

std::string refusal(const SynthParams& p)
{
    const std::int64_t n = samplecount(p);
    if (n < 2)
        return "Number of samples must be at least 2: no file written.";
    if (n > maxsamples)
        return "Number of samples too large for a WAV file (at most " + std::to_string(maxsamples) +
            "): no file written.";
    if (!(p.fs >= 1))  // below 1 the header's whole rate would be 0
        return "Sampling rate must be at least 1: no file written.";
    if (p.fs > maxrate)
        return "Sampling rate too large for a WAV file: no file written.";
    if (!(p.period >= 1))
        return "Period must be at least 1 sample: no file written.";
    return {};
}

std::int16_t wrap16(std::int64_t v)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(v) & 0xFFFF));
}

std::int16_t to16(double v)
{
    if (std::isnan(v))
        return 0;
    v = std::trunc(v);
    if (std::fabs(v) < 9.0e18)
        return wrap16(static_cast<std::int64_t>(v));
    // Beyond 64 bits: the remainder modulo 65536 is exact in double arithmetic.
    if (std::isinf(v))
        return 0;
    double r = std::fmod(v, 65536.0);
    return wrap16(static_cast<std::int64_t>(r));
}

std::uint32_t noisedraw(std::uint64_t& state)
{
    state = state * 22695477u + 1u;
    return static_cast<std::uint32_t>(state >> 32) & 0x7FFFFFFFu;
}

// S = L * N * 0.01 truncated toward zero, kept within 32 bits.
static std::int32_t stopindex(double limit, std::int64_t n)
{
    const double s = std::trunc(limit * static_cast<double>(n) * 0.01);
    if (!(s > -2147483648.0))
        return INT32_MIN;
    if (s > 2147483647.0)
        return INT32_MAX;
    return static_cast<std::int32_t>(s);
}

Synthesis::Synthesis(const SynthParams& p, GeneratorState& st)
    : st_(st), an_(p.noiseampl), absan_(static_cast<std::uint32_t>(std::abs(static_cast<int>(p.noiseampl)))), fs_(p.fs),
      stop_(stopindex(p.limit, samplecount(p))), correct_(p.correct)
{
    for (int k = 0; k < 3; ++k) {
        d_[k] = twopi * (p.end[k] - p.start[k]) / (p.nsamples - 1);
        w0_[k] = twopi * p.start[k] - d_[k];
        a_[k] = p.ampl[k];
    }
    for (int j = 0; j < 2; ++j) {
        om_[j] = twopi * p.trfreq[j];
        ph_[j] = p.trphase[j] * degree;
        ta_[j] = p.tramp[j];
    }
    // A period beyond any sample count acts as an endless one.
    period_ = p.period >= 4.0e18 ? static_cast<std::int64_t>(4.0e18) : static_cast<std::int64_t>(p.period);
    // Held without correction, a sweep keeps the term of the last sample that moved. When no sample
    // moves (S < 1) that is the term of sample 0, the base term: the file then does not depend on
    // what an earlier file left behind.
    for (int k = 0; k < 3; ++k)
        held_[k] = stop_ >= 1 ? d_[k] * 0.5 * static_cast<double>(stop_) + w0_[k] : d_[k] * 0.5 * 0 + w0_[k];
    if (stop_ < 1 && !correct_)
        for (int k = 0; k < 3; ++k)
            st_.w[k] = held_[k];
}

double Synthesis::term(int k, std::int64_t i) const
{
    if (i <= stop_)
        return d_[k] * 0.5 * static_cast<double>(i) + w0_[k];
    if (correct_)
        return stop_ * d_[k] + w0_[k];
    // Held: the term of sample S, or the base term when no sample moved.
    return held_[k];
}

void Synthesis::reached(std::int64_t i)
{
    for (int k = 0; k < 3; ++k)
        if (i <= stop_ || correct_ || stop_ >= 1)
            st_.w[k] = term(k, i);
}

void Synthesis::drawnoise(std::size_t n, std::uint32_t* draws)
{
    if (an_ == 0)
        return;
    std::uint64_t state = st_.noisestate;
    for (std::size_t k = 0; k < n; ++k)
        draws[k] = noisedraw(state);
    st_.noisestate = state;
}

void Synthesis::compute(std::int64_t first, std::size_t n, const std::uint32_t* draws, std::int16_t* out) const
{
    std::int64_t stretchfrom = 0, stretchto = 0;  // the tone stretch of the last sample: [from, to)
    int tone = 0;
    for (std::size_t s = 0; s < n; ++s) {
        const std::int64_t i = first + static_cast<std::int64_t>(s);
        const double t = static_cast<double>(i) / fs_;
        int sum = 0;  // five 16-bit values: no overflow
        for (int k = 0; k < 3; ++k)
            sum += cos16(term(k, i) * t, a_[k]);

        // The remainder of the drawn number (below 2^31) by An, whose sign the remainder ignores.
        const int m = an_ != 0 ? static_cast<int>(draws[s] % absan_) : 0;
        sum += wrap16(2 * m - an_);

        // Odd stretches carry tone 2; the division runs once a stretch.
        if (s == 0 || i >= stretchto) {
            const std::int64_t q = i / period_;
            stretchfrom = q * period_;
            stretchto = stretchfrom + period_;
            tone = static_cast<int>(q % 2);
        }
        sum += cos16(om_[tone] * t + ph_[tone], ta_[tone]);
        out[s] = wrap16(sum);
    }
}

std::int16_t Synthesis::sample(std::int64_t i)
{
    std::uint32_t draw = 0;
    drawnoise(1, &draw);
    std::int16_t s = 0;
    compute(i, 1, &draw, &s);
    reached(i);
    return s;
}

}  // namespace vobrin
