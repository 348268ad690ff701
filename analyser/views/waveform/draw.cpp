// plotwaveform: the waveform view drawn from the file at every repaint.
//
// The picture is the one polyline through every sample of the segment (white, copy mode, each
// segment drawn up to but excluding its end point). It is drawn from runs of consecutive samples
// that fall into the same pixel column: inside a column the polyline's segments are vertical, and
// together they cover exactly the rows from the run's highest to its lowest point, except the run's
// last point when it lies strictly beyond all the others (an end point that no segment starts from).
// The segments between columns are drawn as they are. The set of pixels, and so the image, is that of
// the plain polyline, while a column of a million samples costs one minimum and maximum.
//
// Once the summary of the signal is ready (analyser/signal/summary.h), a drawing whose columns hold
// many summary blocks each takes the extremes of a column's whole blocks from the summary and reads
// from the file only the blocks its edges cut, so each column still gets the exact extremes of its
// own samples.
#include "analyser/views/waveform/waveform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "analyser/model/log.h"
#include "analyser/model/state.h"
#include "analyser/signal/samples.h"
#include "analyser/views/band.h"
#include "analyser/views/framescales.h"
#include "analyser/views/plotframe.h"
#include "analyser/views/waveform/params.h"
#include "core/plot/devicemap.h"
#include "core/plot/minmaxsummary.h"
#include "core/plot/stretch.h"
#include "core/wav/samplerange.h"
#include "platform/canvas.h"

namespace {

// Samples are held as T: 16 bits for signals of 8 and 16 bits (half the bytes to move and fold),
// 32 bits for wider ones.
constexpr std::size_t blocklength = 16384;
template <class T> T block[blocklength];  // samples read from the file, one block at a time

// The segment's samples in order from the open signal; a sample that cannot be read (past the end
// of the file) is 0.
template <class T> class SampleStream {
public:
    explicit SampleStream(std::int64_t count) : left_(count) { }

    T next()
    {
        if (pos_ == len_)
            fill();
        return block<T>[pos_++];
    }

    // Reads m >= 1 samples: the first and the last, and the extremes of all but the last.
    void scan(std::int64_t m, std::int32_t& sfirst, std::int32_t& slast, std::int32_t& slo, std::int32_t& shi)
    {
        const T first = next();
        T lo = first, hi = first, last = first;
        for (std::int64_t k = 1; k < m;) {
            if (pos_ == len_)
                fill();
            const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(m - k, len_ - pos_));
            const T* b = block<T> + pos_;
            // The previous `last` is no longer the last; this chunk's last sample is kept apart.
            lo = std::min(lo, last);
            hi = std::max(hi, last);
            foldextremes(b, n - 1, lo, hi);
            last = b[n - 1];
            pos_ += n;
            k += static_cast<std::int64_t>(n);
        }
        sfirst = first, slast = last, slo = lo, shi = hi;
    }

private:
    void fill()
    {
        len_ = static_cast<std::size_t>(std::min<std::int64_t>(left_, blocklength));
        left_ -= static_cast<std::int64_t>(len_);
        readsamples(block<T>, len_, 0);
        pos_ = 0;
    }

    std::int64_t left_;
    std::size_t pos_ = 0, len_ = 0;
};

// The segment's samples from the summary and the blocks that column edges cut. scan() takes the
// runs in order, as SampleStream does, with the same results.
template <class T> class SummaryStream {
public:
    static constexpr std::int64_t maxblock = 2048;  // the largest block of any summary (2^32 samples)

    SummaryStream(const MinMaxSummary& summary, std::int64_t first)
        : sum_(summary), size_(summary.blocksize()), pos_(first)
    {
    }

    void scan(std::int64_t m, std::int32_t& first, std::int32_t& last, std::int32_t& lo, std::int32_t& hi)
    {
        const std::int64_t p = pos_, e = p + m - 1;
        pos_ += m;
        first = sample(p);
        T flo = static_cast<T>(first), fhi = flo;
        if (m > 1) {
            // Every sample but the last: the whole blocks among them from the summary, the rest read.
            const std::int64_t q = e - 1;
            const std::int64_t ka = (p - 1 + size_ - 1) / size_;         // first block starting at or after p
            const std::int64_t kb = std::min(q / size_, sum_.blocks());  // blocks ending at or before q
            if (ka < kb) {
                fold(p, ka * size_, flo, fhi);
                // The summary's extremes are of the same samples, so they fit T.
                const MinMax x = sum_.extremes(ka, kb);
                flo = std::min(flo, static_cast<T>(x.lo));
                fhi = std::max(fhi, static_cast<T>(x.hi));
                fold(kb * size_ + 1, q, flo, fhi);
            } else {
                fold(p, q, flo, fhi);
            }
        }
        lo = flo, hi = fhi;
        last = sample(e);
    }

private:
    // Block k (samples k * size + 1 .. (k + 1) * size) in buffer_.
    void load(std::int64_t k)
    {
        if (k == loaded_)
            return;
        readsamplesat(k * size_ + 1, buffer_, static_cast<std::size_t>(size_), 0);
        loaded_ = k;
    }

    T sample(std::int64_t n)
    {
        load((n - 1) / size_);
        return buffer_[(n - 1) % size_];
    }

    // Folds the extremes of samples a .. b into lo and hi (nothing when b < a).
    void fold(std::int64_t a, std::int64_t b, T& lo, T& hi)
    {
        while (a <= b) {
            const std::int64_t k = (a - 1) / size_, off = (a - 1) % size_;
            load(k);
            const std::int64_t n = std::min(size_ - off, b - a + 1);
            foldextremes(buffer_ + off, static_cast<std::size_t>(n), lo, hi);
            a += n;
        }
    }

    const MinMaxSummary& sum_;
    std::int64_t size_;
    std::int64_t pos_;
    std::int64_t loaded_ = -1;
    T buffer_[maxblock];
};

// One run of consecutive points in the same column, as rows.
struct Run {
    int x = 0;
    int yfirst = 0, ylast = 0;
    int top = 0, bottom = 0;  // extremes of every point but the last
    std::int64_t count = 0;
};

class Tracer {
public:
    Tracer(plat::Canvas& c, const PlotMap& m) : c_(c), m_(m) { }

    int column(std::int64_t i) const { return mapvalue(static_cast<double>(i), m_.ax, m_.bx, m_.x0, m_.x1); }
    int row(double v) const { return mapvalue(v, m_.ay, m_.by, m_.y0, m_.y1); }

    // Draws a run: the segment from the previous run's last point, then the rows its own segments cover.
    void draw(const Run& r)
    {
        if (started_) {
            c_.moveTo(lastx_, lasty_);
            c_.lineTo(r.x, r.yfirst);
        }
        if (r.count >= 2) {
            int top = r.top, bottom = r.bottom;
            if (r.ylast < top)
                top = r.ylast + 1;
            else if (r.ylast > bottom)
                bottom = r.ylast - 1;
            c_.moveTo(r.x, top);
            c_.lineTo(r.x, bottom + 1);
        }
        started_ = true;
        lastx_ = r.x;
        lasty_ = r.ylast;
    }

    // Leaves the pen where the polyline ends.
    void finish() { c_.moveTo(lastx_, lasty_); }

private:
    plat::Canvas& c_;
    const PlotMap& m_;
    bool started_ = false;
    int lastx_ = 0, lasty_ = 0;
};

// Columns grow with the sample number (the plot area has a width, so ax > 0): the run of a column
// ends at the last sample still mapped to it, found by bisection, and only the run's extreme values
// need mapping, since the row mapping is monotonic too.
template <class Stream> void tracebycolumns(Tracer& t, Stream& in, std::int64_t first, std::int64_t last)
{
    for (std::int64_t i = first; i <= last;) {
        const int x = t.column(i);
        std::int64_t lo = i, hi = last;
        while (lo < hi) {
            const std::int64_t mid = lo + (hi - lo + 1) / 2;
            if (t.column(mid) <= x)
                lo = mid;
            else
                hi = mid - 1;
        }
        Run r;
        r.x = x;
        r.count = lo - i + 1;
        std::int32_t sfirst, slast, smin, smax;
        in.scan(r.count, sfirst, slast, smin, smax);
        r.yfirst = t.row(sfirst);
        r.ylast = t.row(slast);
        const int ya = t.row(smin), yb = t.row(smax);
        r.top = std::min(ya, yb);
        r.bottom = std::max(ya, yb);
        t.draw(r);
        i = lo + 1;
    }
    t.finish();
}

// Traces samples first..last over `columns` pixel columns, held as T.
template <class T>
void trace(Tracer& t, const MinMaxSummary* summary, std::int64_t first, std::int64_t last, std::int64_t columns)
{
    // The summary pays where a column holds many of its blocks; a short stretch is read whole.
    if (summary && summary->blocksize() <= SummaryStream<T>::maxblock &&
        last - first + 1 >= 8 * summary->blocksize() * columns) {
        SummaryStream<T> in(*summary, first);
        tracebycolumns(t, in, first, last);
    } else {
        SampleStream<T> in(last - first + 1);
        tracebycolumns(t, in, first, last);
    }
}

}  // namespace

ViewDrawing drawwaveform(plat::Canvas& c, const SignalDesc& signal, WaveformParams& p, const WaveformDrawing& how)
{
    ViewDrawing d;
    clampstretch(CountValue{p.first}, CountValue{p.segments}, static_cast<double>(signal.nsamples));
    const double tymin = p.ymin, tymax = p.ymax;
    const double txmin = p.first, txdelta = p.segments;

    double xa = txmin, xb = txmin + txdelta;
    if (p.seconds) {
        xa = sampletime(txmin, signal.samplerate);
        xb = sampletime(txmin + txdelta, signal.samplerate);
    }
    std::optional<FrameScales> scales;
    if (p.scales)
        scales = FrameScales{
            timeticks(xa, xb, p.seconds),
            amplitudeticks(tymin, tymax, scalelinear, samplemax(signal.bytespersample), true, "sample value"),
            std::nullopt, 0};
    PlotMap m = framerect(c, scales, xa, xb, tymin, tymax);
    d.map = m;
    if (!hasplotarea(m)) {
        noplotarea(c, how.band);
        d.plotted = false;
        return d;
    }
    if (degeneraterange(tymin, tymax, scalelinear, m.y1 - m.y0)) {
        cannotplot(c, how.band, "vertical", tymin, tymax);
        d.plotted = false;
        return d;
    }
    if (txdelta < 1 || degeneraterange(xa, xb, scalelinear, m.x1 - m.x0)) {
        cannotplot(c, how.band, "horizontal", txmin, txmin + txdelta);
        d.plotted = false;
        return d;
    }
    m.ay = (m.y1 - m.y0) / (tymin - tymax);
    m.by = m.y1 - tymin * m.ay;
    m.ax = (m.x1 - m.x0) / txdelta;
    m.bx = m.x0 - txmin * m.ax;
    d.map = m;

    clearview(c, how.band);

    plotframe(c, signal.file, xa, xb, tymin, tymax, m.x0, m.x1, m.y0, m.y1, p.grid ? 1 : 0, scalelinear, scalelinear,
              scales ? &*scales : nullptr);

    if (how.frameonly) {
        d.plotted = false;  // not complete without its trace: keys wait for it
        return d;
    }
    if (!opensignal(signal))
        return d;
    SignalCloser closer;
    const auto first = static_cast<std::int64_t>(txmin);
    const auto last = first + static_cast<std::int64_t>(txdelta);
    seeksample(first);
    c.setPenColour(plat::clWhite);
    // The trace is laid onto the device pixels of the picture, the screen's full resolution (at
    // ratio 1 these are the logical pixels and the map is the view's map itself).
    plat::DeviceUnits device(c);
    const PlotMap dm = devicemap(m, c.ratio());
    Tracer t(c, dm);
    const std::int64_t columns = dm.x1 - dm.x0 + 1;
    if (signal.bytespersample <= 2)
        trace<std::int16_t>(t, how.summary, first, last, columns);
    else
        trace<std::int32_t>(t, how.summary, first, last, columns);
    d.plotted = true;
    return d;
}
