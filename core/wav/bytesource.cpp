/*
 * Implements the two byte inputs, one over a stdio stream and one over a block of memory; both
 * report the end of the input as a short read.
 */
#include "core/wav/bytesource.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <sys/types.h>

bool FileSource::seek(std::uint64_t pos)
{
    if (pos > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return false;
    return fseeko(file_, static_cast<off_t>(pos), SEEK_SET) == 0;
}

std::size_t FileSource::read(void* dst, std::size_t n)
{
    errno = 0;
    const std::size_t got = std::fread(dst, 1, n, file_);
    // Only the first failure is kept, with EIO standing in when the system gave no number; a plain
    // end of file sets nothing.
    if (got < n && std::ferror(file_) && error_ == 0)
        error_ = errno != 0 ? errno : EIO;
    return got;
}

std::uint64_t FileSource::size() const
{
    struct stat st;
    if (::fstat(::fileno(file_), &st) != 0 || st.st_size < 0)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(st.st_size);
}

bool MemorySource::seek(std::uint64_t pos)
{
    pos_ = pos;
    return true;
}

std::size_t MemorySource::read(void* dst, std::size_t n)
{
    // Must come before the subtraction: with a position past the end, size_ - pos_ would wrap to a
    // huge count.
    if (pos_ >= size_)
        return 0;
    const std::size_t left = size_ - static_cast<std::size_t>(pos_);
    const std::size_t k = n < left ? n : left;
    if (k > 0)
        std::memcpy(dst, data_ + pos_, k);
    pos_ += k;
    return k;
}
