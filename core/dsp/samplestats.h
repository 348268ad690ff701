#pragma once
// Exact statistics of a stretch of integer samples: extremes, peak, mean (the DC offset), RMS, crest
// factor and the count of clipped samples, with the levels also in dBFS. The samples are fed in
// blocks of any size, in any number of accumulators that are then merged (one per thread), and the
// sums are integers: the result does not depend on how the stretch was cut, and no precision is lost
// over any stretch a WAV file can hold (up to 2^32 samples of up to 32 bits).
#include <cstddef>
#include <cstdint>
#include <string>

struct SampleStats {
    int bytespersample = 2;         // the sample size (1 to 4): its extremes count as clipped, full scale
    std::int64_t count = 0;         // samples fed
    std::int32_t min = 0;           // the smallest sample (0 while none was fed)
    std::int32_t max = 0;           // the largest sample (0 while none was fed)
    std::int64_t sum = 0;           // of the samples: |sum| < 2^63 for 2^32 samples of 32 bits
    unsigned __int128 squares = 0;  // of the squares of the samples, exact
    std::int64_t clipped = 0;       // samples at the sample size's smallest or largest value

    // The largest |x| (|-32768| is 32768); 0 without samples.
    double peak() const;
    // The mean of the samples, the DC offset; 0 without samples.
    double mean() const;
    // The root of the mean of the squares; 0 without samples.
    double rms() const;
    // peak / RMS; 0 when the RMS is 0 (silence, no samples).
    double crest() const;
    // The sample size's full scale, its largest value (127, 32767, 8388607, 2147483647), as the
    // spectrum's dBFS use it.
    double fullscale() const;
    // 20 log10(|x| / fullscale); -infinity for 0.
    double dbfs(double x) const;
};

class StatsAccumulator {
public:
    // Statistics of samples of `bytespersample` bytes (1 to 4; other sizes are taken as 4 for the
    // clipping levels and full scale).
    explicit StatsAccumulator(int bytespersample);

    // Feeds the next n samples. Values outside the sample size's range are taken as they are (and
    // summed exactly); only the clipping levels and full scale come from the sample size.
    void add(const std::int32_t* s, std::size_t n);
    void add(const std::int16_t* s, std::size_t n);

    // Adds the samples another accumulator of the same sample size was fed, as if they came next.
    void merge(const StatsAccumulator& other);

    const SampleStats& stats() const { return stats_; }

private:
    template <class T> void addsamples(const T* s, std::size_t n);
    SampleStats stats_;
    std::int32_t lowest_, highest_;  // the clipping levels
};

// The statistics as one line of the log, e.g.
//   "Statistics of samples 1 to 8000 (8000 samples, 1 s from 0 s): min -32768, max 32767, peak 32768
//   (0.0 dBFS), RMS 23170.3 (-3.0 dBFS), DC offset -0.5 (-96.3 dBFS), crest factor 1.414 (3.01 dB),
//   clipped 2"
// where `first` is the number of the first sample (from 1) and the times are counted from sample 1 at
// `rate` samples per second (left out when the rate is not above 0). A level of 0 is "-inf dBFS";
// the crest factor of silence is "none".
std::string statsline(const SampleStats& s, std::int64_t first, double rate);
