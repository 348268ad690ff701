#pragma once
// Sequential reading of samples from a WAV file whose layout is already known (from the chunk walk):
// positioning at a 1-based sample number and reading consecutive samples as signed values of their
// own range (8 bits: -128..127, 16: -32768..32767, 24: -8388608..8388607, 32: the whole int32 range),
// held in 32 bits. Reads go through a block buffer; the values are those of reading the file one
// sample at a time.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/io/openpolicy.h"

// Converts m 24-bit little-endian samples at `from` into s, as the reader does: with `shuffle`, four
// samples at a time by a byte shuffle wherever this processor has one (SSSE3 on x86-64, any ARM64),
// else, and for the last few, from 64-bit words. Both ways give the same values; for the tests.
void decode24(const std::uint8_t* from, std::size_t m, std::int32_t* s, bool shuffle);
// Whether this processor has the byte shuffle that decode24 uses.
bool canshuffle24();

class SampleReader {
public:
    // bytespersample 1: unsigned bytes with 128 as zero; 2, 3 and 4: signed little-endian values of
    // 16, 24 and 32 bits. Any other size reads nothing (every read fails) but still steps by that many
    // bytes.
    SampleReader(std::uint16_t bytespersample = 0, std::uint32_t dataoffset = 0);

    // Closes any open file and takes a new layout (the block buffer is kept for the next file).
    void reset(std::uint16_t bytespersample, std::uint32_t dataoffset);

    // Opens the file for binary reading (closing any file open before) and positions at sample 1.
    // False, with the reason in `why` when given, when it cannot be opened or is not a regular file
    // (see fileio::openregular: a folder, a pipe, a device or a kernel pseudo-file is refused at once,
    // without waiting on it).
    bool open(const std::string& name, std::string* why = nullptr);
    bool isopen() const { return file_ != nullptr; }

    // Positions at sample n (1-based): byte dataoffset + bytespersample * (n - 1), in 64 bits.
    // n may be 0 or negative; samples that would start before byte 0 read as failures, like those
    // past the end of the file.
    void seek(std::int64_t n);

    // Reads the sample at the current position into s and steps to the next one. False, with s
    // unchanged, when no whole sample lies there (past the end, before the start, file not open or
    // an unsupported sample size); the position still steps by one sample.
    bool read(std::int32_t& s);

    // Reads the next n samples into s[0..n-1]: the values of n calls of read(), with `missing` for
    // each call that would fail. Samples lying whole in the loaded block are converted in one pass.
    // Returns how many were read.
    std::size_t read(std::int32_t* s, std::size_t n, std::int32_t missing);
    // The same as 16-bit values, for 8- and 16-bit samples (the waveform's fast path: half the bytes
    // to move and fold). With wider samples every value is `missing` and 0 are read.
    std::size_t read(std::int16_t* s, std::size_t n, std::int16_t missing);

    // Reads the `count` samples from sample n on into s: the values of `count` calls of read() after
    // seek(n), with `missing` for each call that would fail. They come straight from the file, as one
    // read of just their bytes, without loading a block and without moving the position: for short
    // stretches far apart. Returns how many were read.
    std::size_t readat(std::int64_t n, std::int32_t* s, std::size_t count, std::int32_t missing);
    // The same as 16-bit values, for 8- and 16-bit samples; with wider ones every value is `missing`.
    std::size_t readat(std::int64_t n, std::int16_t* s, std::size_t count, std::int16_t missing);

    // What one thread needs of its own to read from a reader that several threads share: the bytes
    // of a read, and the system's error number of the first read that failed (0 while none did).
    struct Scratch {
        std::vector<std::uint8_t> bytes;
        int error = 0;
    };
    // readat for several threads at once: it changes nothing of the reader (the bytes go through
    // `scratch`, a failed read's error number into scratch.error, and pread uses no file position),
    // so threads with a scratch each may call it together while the file stays open.
    std::size_t readat(std::int64_t n, std::int32_t* s, std::size_t count, std::int32_t missing,
                       Scratch& scratch) const;
    // Takes the error of a scratch's failed read as the reader's own (see error()), unless one is
    // already there.
    void keeperror(const Scratch& scratch)
    {
        if (error_ == 0)
            error_ = scratch.error;
    }

    // Reads the next samples into s[0..n-1] up to the first one that cannot be read, and returns how
    // many were read: the values of calls of read() until one fails. After a failure the position
    // stands behind the sample that failed, as read() leaves it.
    std::size_t readrun(std::int32_t* s, std::size_t n);

    void close();

    // What the open file is (device, inode, size, modification time); size -1 when none is open.
    fileio::FileIdentity identity() const { return fileio::identity(file_.get()); }

    // The system's error number of the first read of this file that failed rather than met the end
    // (a read that would have waited, say); 0 while there is none.
    int error() const { return error_; }

private:
    bool usable() const { return bytespersample_ >= 1 && bytespersample_ <= 4; }
    bool fill(std::int64_t at);
    template <class T> std::size_t readblock(T* s, std::size_t n, T missing);
    template <class T>
    std::size_t readspan(std::int64_t n, T* s, std::size_t count, T missing, std::vector<std::uint8_t>& bytes,
                         int& error) const;
    template <class T> std::size_t convert(T* s, std::size_t n);

    std::uint16_t bytespersample_;
    std::uint32_t dataoffset_;
    fileio::File file_;
    std::vector<std::uint8_t> buffer_;  // file bytes from bufstart_, buflen_ of them
    std::vector<std::uint8_t> span_;    // the bytes of one readat
    std::int64_t bufstart_ = 0;
    std::size_t buflen_ = 0;
    bool bufend_ = false;        // the buffer reaches the end of the file
    std::int64_t position_ = 0;  // byte position of the next sample; may be negative
    int error_ = 0;              // errno of the first failed read of the open file
};
