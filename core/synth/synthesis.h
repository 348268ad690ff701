#pragma once
// The test signal: three linear frequency sweeps, uniform noise and a tone that alternates between two
// frequencies every P samples, summed into 16-bit samples. Pure computation: no window, no file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/wav/wavheader.h"

namespace vobrin {

inline constexpr double twopi = 6.283185307179586;
inline constexpr double degree = 0.017453292519943295;  // pi / 180

// What the generator keeps from one written file to the next, for the whole run of the program (the
// program holds one, vobrin::generatorstate()).
struct GeneratorState {
    double w[3] = {0, 0, 0};       // angular terms of the three sweeps, updated sample by sample
    std::uint64_t noisestate = 1;  // noise generator; never reseeded
};

// The synthesis settings, as read from the window's fields.
struct SynthParams {
    double start[3] = {0, 5000, 4000};  // sweep start frequencies, Hz
    double end[3] = {5000, 1000, 0};    // sweep end frequencies, Hz
    int ampl[3] = {5000, 5000, 5000};   // sweep peak amplitudes A_k, sample units
    std::int16_t noiseampl = 1000;      // An: the field's integer reduced to its low 16 bits
    double trfreq[2] = {500, 1000};     // the two transition tones, Hz
    int tramp[2] = {5000, 5000};        // their amplitudes TA_j
    double trphase[2] = {0, 0};         // their phases, degrees
    double period = 10000;              // samples per tone, as typed (P is its integer part)
    double fs = 11025;                  // sampling rate, Hz
    double nsamples = 50000;            // Nf, as typed (N is its integer part)
    double limit = 100;                 // stop percentage L
    bool correct = false;               // "Correct stop": after the stop hold the frequency reached
};

// Largest sample count whose data size (2 N) and RIFF size (2 N + 36) fit the header's 32-bit fields.
inline constexpr std::int64_t maxsamples = maxwavsamples(2);

// N, the integer part of Nf; 0 when Nf is below 1, maxsamples + 1 when it is beyond the header's range.
std::int64_t samplecount(const SynthParams& p);

// R, the integer part of fs; 0 when fs is below 1, 0xFFFFFFFF when it is beyond 32 bits.
std::uint32_t samplingrate(const SynthParams& p);

// Why these settings cannot make a file, as one message line; empty when they can.
// Refused: N < 2 (the sweep step divides by Nf - 1), fs < 1 (the header holds the whole rate, which
// would be 0), P < 1 (the tone index divides by P), and counts or rates whose header fields would not
// fit 32 bits.
std::string refusal(const SynthParams& p);

// A real value truncated toward zero, then the low 16 bits of its two's complement as a signed value:
// 40000 -> -25536, -1.9 -> -1. No saturation. A NaN gives 0.
std::int16_t to16(double v);

// Sum of 16-bit values, wrapping modulo 65536.
std::int16_t wrap16(std::int64_t v);

// One draw of the noise generator: state <- state * 22695477 + 1 (mod 2^64); the result is the
// state's upper 32 bits with the top bit cleared, 0 .. 2^31 - 1. From state 1 the first draw is 0.
std::uint32_t noisedraw(std::uint64_t& state);

// The samples of one file, produced in order. Construct only with settings that refusal() accepts.
class Synthesis {
public:
    Synthesis(const SynthParams& p, GeneratorState& st);

    // Sample i (1-based); call for i = 1, 2, ... N in turn: the sweep terms and the noise state advance.
    std::int16_t sample(std::int64_t i);

    // The same in three steps, so that two threads can share the work of a long file: draw the noise
    // numbers of the next n samples in turn (none when An is 0); compute samples first ..
    // first + n - 1 from the numbers drawn for them (the values sample() gives; it reads nothing but
    // the settings, so stretches may be computed at once on several threads); and, once sample i is
    // the last one made, leave the sweep terms as sample() leaves them.
    void drawnoise(std::size_t n, std::uint32_t* draws);
    void compute(std::int64_t first, std::size_t n, const std::uint32_t* draws, std::int16_t* out) const;
    void reached(std::int64_t i);

private:
    // The angular term of sweep k at sample i.
    double term(int k, std::int64_t i) const;

    GeneratorState& st_;
    double d_[3], w0_[3];   // sweep step per sample and base term
    double held_[3];        // term after the stop without correction: that of sample S, or the base
    double a_[3];           // sweep amplitudes
    std::int16_t an_;       // noise amplitude
    std::uint32_t absan_;   // its magnitude
    double om_[2], ph_[2];  // tone angular frequencies and phases (radians)
    double ta_[2];          // tone amplitudes
    std::int64_t period_;   // P
    double fs_;
    std::int32_t stop_;  // S: the last sample whose sweeps still move
    bool correct_;
};

}  // namespace vobrin
