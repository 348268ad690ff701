#pragma once
// The stretch of samples that a view draws: `first` (numbered from 1) and `span`, the steps from the
// first sample to the last, brought into a signal of `nsamples` samples.

// The corrections, in this order, each on the values as they stand after the one before and each
// written back at once: first below 1 becomes 1; span below 1 becomes 1; span above nsamples - 1
// becomes nsamples - 1; first + span above nsamples moves first to nsamples - span. Afterwards the
// stretch lies within samples 1 .. nsamples (nsamples >= 1, as a signal that was read has); a signal
// of one sample leaves span 0, a stretch of no steps.
//
// `first` and `span` are read with get() and written with set(v), so that values kept as text, which
// writing may round, are read back as they were written.
template <class First, class Span> void clampstretch(First&& first, Span&& span, double nsamples)
{
    if (first.get() < 1)
        first.set(1);
    if (span.get() < 1)
        span.set(1);
    if (span.get() > nsamples - 1)
        span.set(nsamples - 1);
    if (first.get() + span.get() > nsamples)
        first.set(nsamples - span.get());
}

// The same for plain values, corrected in place.
inline void clampstretch(double& first, double& span, double nsamples)
{
    struct Plain {
        double& value;
        double get() const { return value; }
        void set(double v) const { value = v; }
    };
    clampstretch(Plain{first}, Plain{span}, nsamples);
}
