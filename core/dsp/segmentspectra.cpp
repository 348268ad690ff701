/*
 * Splits a run of segments into contiguous shares, one per thread, and sums the squared amplitudes
 * of each bin. Each share has its own reader, buffers and sums; a block of samples is read, then
 * each segment in it is windowed, transformed in place and added. The threads have in common the
 * stop flag, the counter of segments done and the progress callback, so the sums need no lock.
 * After the joins the shares are merged in segment order, and roots are taken only when amplitudes
 * are asked for.
 */
#include "core/dsp/segmentspectra.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "core/dsp/amplitudes.h"
#include "core/dsp/hartley.h"
#include "core/dsp/windowshape.h"
#include "core/wav/samplereader.h"

namespace {

// Samples read at once, about: the segments that lie whole in them are transformed from memory.
constexpr std::int64_t blocksamples = std::int64_t{1} << 17;

// A share of fewer segments than this is not worth a thread of its own.
constexpr std::int64_t minshare = 256;

// One thread's work and its outcome. Only the thread that runs the share writes it, and the
// results are read after that thread is joined.
struct Share {
    std::int64_t from = 0, to = 0;  // segment numbers from .. to - 1
    SegmentSpectra spectra;
    StatsResult::End end = StatsResult::End::done;
    std::string why;
};

void runshare(const StatsSource& source, const SegmentRun& run, Share& share, const std::atomic<bool>& stop,
              std::atomic<std::int64_t>& done, const std::function<void(std::int64_t)>& progress)
{
    SampleReader in(source.bytespersample, source.dataoffset);
    if (!in.open(source.file, &share.why)) {
        share.end = StatsResult::End::notfound;
        return;
    }
    if (source.identity.size >= 0 && in.identity() != source.identity) {
        share.end = StatsResult::End::changed;
        return;
    }
    const int n = run.n;
    const std::int64_t shift = run.shift;
    // Segments per block: as many as start within blocksamples, at least one.
    const std::int64_t per = std::max<std::int64_t>(1, blocksamples / shift);
    // Neighbouring segments start shift samples apart, so a block of per segments ends n samples
    // after its last start: shift 128 and n 256 give 1024 segments and 1023 * 128 + 256 = 131200
    // samples.
    std::vector<std::int32_t> samples(static_cast<std::size_t>((per - 1) * shift + n));
    std::vector<double> buffer(static_cast<std::size_t>(n) + 8);
    // On a 64-byte boundary, where the transform is fastest.
    double* x = buffer.data();
    // The 8 spare entries cover the step to the boundary, at most 7 doubles: an address 16 bytes
    // past one moves on by 48 bytes, 6 doubles.
    x += (64 - reinterpret_cast<std::uintptr_t>(x) % 64) % 64 / sizeof(double);
    WindowWeights weights;
    const bool windowed = run.window >= 1 && run.window <= 3;
    const double* w = windowed ? weights.weights(run.window, n) : nullptr;
    for (std::int64_t j = share.from; j < share.to;) {
        if (stop) {
            share.end = StatsResult::End::stopped;
            return;
        }
        const std::int64_t k = std::min(per, share.to - j);
        const std::int64_t start = run.first + j * shift;
        const auto count = static_cast<std::size_t>((k - 1) * shift + n);
        in.readat(start, samples.data(), count, 0);  // past the end of the file: zeros, as every view reads
        for (std::int64_t i = 0; i < k; ++i) {
            const std::int32_t* s = samples.data() + i * shift;
            if (windowed) {
                for (int t = 0; t < n; ++t)
                    x[t] = w[t] * s[t];
            } else {
                for (int t = 0; t < n; ++t)
                    x[t] = s[t];
            }
            realspectrum(n, x);
            share.spectra.addspectrum(x, n);
        }
        j += k;
        // The atomic addition returns the new total, so no two blocks report the same number;
        // calls from different threads may still arrive out of order.
        const std::int64_t total = done += k;
        if (progress)
            progress(total);
    }
    // A short count from readat is not taken as a failure, since segments may run past the end of
    // the file; a read error is picked up here from the reader.
    if (in.error() != 0) {
        share.end = StatsResult::End::unreadable;
        share.why = std::strerror(in.error());
    } else if (source.identity.size >= 0 && in.identity() != source.identity) {
        share.end = StatsResult::End::changed;
    }
}

}  // namespace

// peak_ starts as a copy of power_, which relies on power_ being declared first in the class.
SegmentSpectra::SegmentSpectra(int h) : power_(static_cast<std::size_t>(std::max(h, 0)), 0.0), peak_(power_)
{
}

void SegmentSpectra::add(const double* amp)
{
    const std::size_t h = power_.size();
    for (std::size_t k = 0; k < h; ++k) {
        const double p = amp[k] * amp[k];
        power_[k] += p;
        peak_[k] = std::max(peak_[k], p);
    }
    ++count_;
}

void SegmentSpectra::addspectrum(const double* x, int n)
{
    const std::size_t h = power_.size();
    // Without bins nothing is counted either, so the object still passes for empty in merge.
    if (h == 0)
        return;
    // Bin 0: the mean, x[0] / n; bin k: the magnitude over n / 2 (see spectrumamplitudes).
    const double mean = x[0] / n;
    power_[0] += mean * mean;
    peak_[0] = std::max(peak_[0], mean * mean);
    // This is (2 / n) squared, applied to the squared magnitude. A sine of amplitude 1 centred on
    // a bin has magnitude 128 for n = 256, and 16384 * 4 / 65536 = 1.
    const double scale = 4.0 / (static_cast<double>(n) * n);
    for (std::size_t k = 1; k < h; ++k) {
        const double re = x[k], im = x[static_cast<std::size_t>(n) - k];
        const double p = (re * re + im * im) * scale;
        power_[k] += p;
        peak_[k] = std::max(peak_[k], p);
    }
    ++count_;
}

void SegmentSpectra::merge(const SegmentSpectra& other)
{
    if (other.count_ == 0)
        return;
    // An empty object takes over the other's bin count along with its sums, so a
    // default-constructed one can be merged into.
    if (count_ == 0) {
        *this = other;
        return;
    }
    for (std::size_t k = 0; k < power_.size() && k < other.power_.size(); ++k) {
        power_[k] += other.power_[k];
        peak_[k] = std::max(peak_[k], other.peak_[k]);
    }
    count_ += other.count_;
}

void SegmentSpectra::amplitudes(SpectrumMode mode, double* out) const
{
    const std::size_t h = power_.size();
    if (count_ == 0) {
        std::fill(out, out + h, 0.0);
        return;
    }
    if (mode == SpectrumMode::peakhold) {
        for (std::size_t k = 0; k < h; ++k)
            out[k] = std::sqrt(peak_[k]);
        return;
    }
    // Powers are averaged before the root: amplitudes 3 and 4 in two segments give sqrt(25 / 2),
    // about 3.54, where peak hold gives 4.
    const auto c = static_cast<double>(count_);
    for (std::size_t k = 0; k < h; ++k)
        out[k] = std::sqrt(power_[k] / c);
}

std::int64_t SegmentRun::count() const
{
    // The division drops the remainder: first 1, last 1000 and shift 128 give 999 / 128 + 1 = 8
    // segments, the last starting at 897.
    return last < first || shift < 1 ? 0 : (last - first) / shift + 1;
}

SpectraResult segmentspectra(const StatsSource& source, const SegmentRun& run, const std::atomic<bool>& stop,
                             const std::function<void(std::int64_t)>& progress, int threads)
{
    const std::int64_t total = run.count();
    // At least 1, so that the clamp's bounds stay in order and an empty run still has one share,
    // which opens and checks the file.
    const std::int64_t most = std::max<std::int64_t>(1, total / minshare);
    const auto parts = static_cast<std::size_t>(std::clamp<std::int64_t>(threads, 1, most));
    std::vector<Share> shares(parts);
    for (std::size_t k = 0; k < parts; ++k) {
        const auto p = static_cast<std::int64_t>(parts), i = static_cast<std::int64_t>(k);
        // Each share ends where the next begins, whatever the rounding: 1000 segments in 3 shares
        // are 0 to 332, 333 to 665 and 666 to 999.
        shares[k].from = total * i / p;
        shares[k].to = total * (i + 1) / p;
        shares[k].spectra = SegmentSpectra(run.n / 2);
    }
    std::atomic<std::int64_t> done{0};
    std::vector<std::thread> helpers;
    for (std::size_t k = 1; k < parts; ++k)
        helpers.emplace_back([&, k] { runshare(source, run, shares[k], stop, done, progress); });
    runshare(source, run, shares[0], stop, done, progress);
    for (std::thread& t : helpers)
        t.join();

    SpectraResult r;
    r.spectra = SegmentSpectra(run.n / 2);
    for (const Share& s : shares) {
        // Shares that ended early are merged too, so the spectra hold what was added before a
        // stop; the reason kept is that of the first such share in segment order.
        r.spectra.merge(s.spectra);
        if (r.end == StatsResult::End::done && s.end != StatsResult::End::done) {
            r.end = s.end;
            r.why = s.why;
        }
    }
    return r;
}
