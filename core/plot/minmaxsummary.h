#pragma once
// The extremes of a long signal, kept at several resolutions so that the minimum and maximum of any
// stretch of whole blocks come from a few entries instead of from every sample.
//
// Level 0 holds the smallest and largest sample of each block of `blocksize()` consecutive samples,
// block k covering samples k * blocksize + 1 .. (k + 1) * blocksize (numbered from 1). Level l + 1
// holds the extremes of each run of `fanout` level-l entries. Only whole blocks are summarised: the
// samples after the last whole block are left to the caller. The block size grows with the signal so
// that level 0 never exceeds `maxblocks` entries: at most about 17 MiB for any signal of up to 2^32
// samples. Samples are signed values of up to 32 bits.
#include <cstddef>
#include <cstdint>
#include <vector>

struct MinMax {
    std::int32_t lo, hi;
};

class MinMaxSummary {
public:
    static constexpr std::int64_t minblocksize = 256;
    static constexpr std::int64_t maxblocks = std::int64_t{1} << 21;
    static constexpr int fanout = 16;

    // The smallest power of two from minblocksize on that keeps nsamples / blocksize <= maxblocks.
    static std::int64_t blocksizefor(std::int64_t nsamples);

    // An empty summary for a signal of nsamples samples (fed from sample 1 on).
    explicit MinMaxSummary(std::int64_t nsamples);

    std::int64_t blocksize() const { return blocksize_; }
    std::int64_t blocks() const { return blocks_; }
    // Samples the summary covers: those of its whole blocks, 1 .. blocks() * blocksize().
    std::int64_t covered() const { return blocks_ * blocksize_; }

    // Feeds the next n samples in order; samples past covered() are ignored.
    void add(const std::int32_t* s, std::size_t n);
    void add(const std::int16_t* s, std::size_t n);
    // Samples fed so far (at most covered()).
    std::int64_t fed() const { return fed_; }

    // Builds the upper levels once every covered sample has been fed; false (and nothing built)
    // before that.
    bool finish();
    bool finished() const { return finished_; }

    // The extremes of the level-0 blocks ka .. kb - 1 (0 <= ka < kb <= blocks(), after finish()).
    MinMax extremes(std::int64_t ka, std::int64_t kb) const;

    // Bytes held by the levels.
    std::size_t bytes() const;

private:
    template <class T> void addsamples(const T* s, std::size_t n);

    std::int64_t blocksize_, blocks_;
    std::int64_t fed_ = 0;
    MinMax current_{0, 0};  // extremes of the block being fed
    bool finished_ = false;
    std::vector<std::vector<MinMax>> levels_;
};

// Folds the extremes of s[0 .. n-1] into lo and hi, thirty-two samples at a time.
void foldextremes(const std::int32_t* s, std::size_t n, std::int32_t& lo, std::int32_t& hi);
// The same for 16-bit samples, sixteen at a time.
void foldextremes(const std::int16_t* s, std::size_t n, std::int16_t& lo, std::int16_t& hi);
