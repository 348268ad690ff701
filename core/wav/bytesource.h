#pragma once
// Random-access byte input for the WAV chunk walk: an open file or a block of memory.
// Positions are 64-bit byte offsets from the start; a position past the end is allowed and
// simply has nothing to read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Moves to byte pos. False when the source cannot be positioned there.
    virtual bool seek(std::uint64_t pos) = 0;
    // Copies up to n bytes from the current position into dst and advances past them.
    // Returns the number of bytes copied: fewer than n at the end of the input or on a failure.
    virtual std::size_t read(void* dst, std::size_t n) = 0;
    // The number of bytes the input holds; the largest value when it cannot tell.
    virtual std::uint64_t size() const = 0;
    // The system's error number of the first read that failed (a read that would have waited, say),
    // 0 while every read has succeeded or only met the end.
    virtual int error() const { return 0; }
};

// A file opened by the caller for binary reading; the caller also closes it.
class FileSource : public ByteSource {
public:
    explicit FileSource(std::FILE* file) : file_(file) { }
    bool seek(std::uint64_t pos) override;
    std::size_t read(void* dst, std::size_t n) override;
    std::uint64_t size() const override;
    int error() const override { return error_; }

private:
    std::FILE* file_;
    int error_ = 0;
};

// Bytes in memory, not copied: they must outlive the source.
class MemorySource : public ByteSource {
public:
    MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) { }
    bool seek(std::uint64_t pos) override;
    std::size_t read(void* dst, std::size_t n) override;
    std::uint64_t size() const override { return size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::uint64_t pos_ = 0;  // may lie past the end
};
