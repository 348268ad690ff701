#pragma once
// The spectrum of a long stretch from all of its segments: the mean power of each bin over the
// segments (its root, so that a steady sine keeps the amplitude it has in one segment) and the
// largest amplitude of each bin (peak hold). The segments are those of a spectrogram: n samples from
// each start first, first + shift, ... up to last, each windowed, transformed and turned into
// amplitudes as the spectrum view turns its one segment (spectrumamplitudes).
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/dsp/stretchstats.h"

// The spectrum view's modes: the one segment at First sample, and the two over many segments.
enum class SpectrumMode {
    segment,   // one segment
    average,   // the root of the mean power over the segments
    peakhold,  // the largest amplitude over the segments
};

// The amplitudes of many segments of n samples, bin by bin (h = n / 2 bins, as spectrumamplitudes
// gives them).
class SegmentSpectra {
public:
    SegmentSpectra() = default;
    explicit SegmentSpectra(int h);

    // Adds the amplitudes amp[0 .. h-1] of one segment.
    void add(const double* amp);
    // Adds one segment from the output of realspectrum(n, x), n = 2 h: the amplitudes that
    // spectrumamplitudes would make of it, squared, without taking their roots.
    void addspectrum(const double* x, int n);
    // Adds the segments of another, of the same number of bins, as if they came next.
    void merge(const SegmentSpectra& other);

    int bins() const { return static_cast<int>(power_.size()); }
    std::int64_t segments() const { return count_; }

    // The amplitudes of the mode into out[0 .. h-1]: for average the root of the mean of the squared
    // amplitudes, for peak hold the largest amplitude; zeros while no segment was added. The mode
    // segment gives the average too (of however many segments were added).
    void amplitudes(SpectrumMode mode, double* out) const;

private:
    std::vector<double> power_;  // the sum of the squared amplitudes of each bin
    std::vector<double> peak_;   // the largest squared amplitude of each bin
    std::int64_t count_ = 0;
};

// The segments of a stretch as a spectrogram takes them.
struct SegmentRun {
    std::int64_t first = 1;  // the start of the first segment (samples from 1)
    std::int64_t last = 1;   // no segment starts after it
    int shift = 128;         // >= 1
    int n = 256;             // the FFT length: a power of two, 4 to 16384
    int window = 3;          // the window's choice (see core/dsp/windowshape.h)

    // (last - first) / shift + 1 segments; 0 when last comes before first.
    std::int64_t count() const;
};

struct SpectraResult {
    StatsResult::End end = StatsResult::End::done;  // as for the statistics: done, stopped, notfound, ...
    SegmentSpectra spectra;
    std::string why;
};

// The spectra of every segment of `run` in the file `source`, read in large blocks and shared out
// between `threads` threads (at least 1). A sample past the end of the file is 0, as in every view.
// `progress`, when given, is called from the threads with the number of segments done so far (of
// run.count()); `stop` is looked at between blocks. The result does not depend on threads except for
// the order in which the power sums are added (each bin's sum is rounded the same way within a
// share).
SpectraResult segmentspectra(const StatsSource& source, const SegmentRun& run, const std::atomic<bool>& stop,
                             const std::function<void(std::int64_t)>& progress = {}, int threads = 2);
